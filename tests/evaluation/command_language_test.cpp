/*
 * Exercises the in-place text operations on an order line: a five-character field, a people field
 * and a comma-separated program. takeToken cuts the first token off the program, insertTokens puts
 * new ones in the same place, and clearProgram empties a clan's programs up to the end marker.
 * CommandLine is a view over the same text, so its changes show in the OrderLine beneath it.
 */
#include "evaluation/command_language.h"

#include <gtest/gtest.h>

#include "support/test_support.h"

namespace torvinel {
namespace {

struct TakeCase {
    std::string_view line;
    std::string_view word, first, second;
    std::string_view after;
};

TEST(TakeToken, SplitsTheFirstTokenAndRemovesItWithItsComma) {
    // The first two colons split a token and later ones stay in the last part, so
    // "rufe:ab001:hallo: wer da?" keeps its third colon inside second.
    const TakeCase cases[] = {
        {"00001,0040,n,s", "n", "", "", "00001,0040,s"},
        {"00001,0040,s", "s", "", "", "00001,0040,"},
        {"00001,0040,bef:a,n", "bef", "a", "", "00001,0040,n"},
        {"00001,0040,rufe:ab001:hallo: wer da?,n", "rufe", "ab001", "hallo: wer da?", "00001,0040,n"},
        {"00001,0040,bibedi babedi bu,p", "bibedi babedi bu", "", "", "00001,0040,p"},
        {"00001,0040,:x,n", "", "x", "", "00001,0040,n"},
        // An empty token is not consumed: the line stays blocked.
        {"00001,0040,,n", "", "", "", "00001,0040,,n"},
        {"00001,0040,", "", "", "", "00001,0040,"},
        {"00001,0040", "", "", "", "00001,0040"},
        {"", "", "", "", ""},
    };
    for (const TakeCase& c : cases) {
        OrderLine line(c.line);
        Token t = takeToken(line);
        EXPECT_EQ(t.word, c.word) << c.line;
        EXPECT_EQ(t.first, c.first) << c.line;
        EXPECT_EQ(t.second, c.second) << c.line;
        EXPECT_EQ(line.view(), c.after) << c.line;
    }
}

TEST(TakeToken, ATokenLongerThan40CharactersIsTakenWholeAndReadAsItsFirst40) {
    std::string text(50, 'x');
    text.replace(0, 17, "rufe:ab001:hallo ");
    OrderLine line("00001,0040," + text + ",n");
    Token t = takeToken(line);
    EXPECT_EQ(t.word, "rufe");
    EXPECT_EQ(t.first, "ab001");
    // The 40 characters read are "rufe:" (5), "ab001:" (6) and 29 of the message; the last 10 are
    // dropped, yet leave the line with the rest of the token.
    EXPECT_EQ(t.second, text.substr(11, 29));
    EXPECT_EQ(line.view(), "00001,0040,n");
}

TEST(InsertTokens, PutsCopiesInFrontSoTheLastInsertedRunsFirst) {
    OrderLine line("00001,0040,n");
    EXPECT_EQ(insertTokens(line, "MAUER", 1), 1);
    EXPECT_EQ(insertTokens(line, "p", 3), 3);
    EXPECT_EQ(line.view(), "00001,0040,p,p,p,MAUER,n");
    OrderLine empty("00001,0040,");
    insertTokens(empty, "w", 2);
    EXPECT_EQ(empty.view(), "00001,0040,w,w,");
}

TEST(InsertTokens, StopsAtTheFirstCopyThatWouldReach140Characters) {
    OrderLine line("00001,0040," + std::string(126, 'n'));  // 137 characters
    EXPECT_EQ(insertTokens(line, "p", 5), 1);                // 139 after the first, 141 would follow
    EXPECT_EQ(line.size(), 139u);
    EXPECT_EQ(insertTokens(line, "p", 1), 0);

    OrderLine full("00001,0040,n");
    EXPECT_EQ(insertTokens(full, "w", 100), 63);  // 12 + 2 * 63 = 138; one more would make 140
    EXPECT_EQ(full.size(), 138u);
}

TEST(TextPrimitives, WorkWithOneBasedPositionsAndNeverLeaveTheLine) {
    OrderLine t("abcdef");
    deleteChars(t, 2, 2);
    EXPECT_EQ(t.view(), "adef");
    // A count that runs past the end is cut to what is there, and a start beyond the end deletes
    // nothing.
    deleteChars(t, 3, 99);
    EXPECT_EQ(t.view(), "ad");
    deleteChars(t, 9, 1);
    EXPECT_EQ(t.view(), "ad");
    EXPECT_TRUE(insertText(t, "XY", 2));
    EXPECT_EQ(t.view(), "aXYd");
    EXPECT_TRUE(insertText(t, "!", 5));
    EXPECT_EQ(t.view(), "aXYd!");
    // The line holds 5 characters, so position 6 would still append; 7 would leave a gap and is
    // refused.
    EXPECT_FALSE(insertText(t, "?", 7));
    OrderLine full(std::string(139, 'a'));
    // 139 + 2 would make 141, and a refused insertion writes nothing, not even the part that might
    // fit.
    EXPECT_FALSE(insertText(full, "bc", 1));
    EXPECT_EQ(full.size(), 139u);
}

TEST(ClearProgram, EmptiesEveryLineOfTheClanAndNoOther) {
    auto state = test::makeState();
    MoveLines& lines = state->moveLines[1];
    lines[0] = "00002,0040,n,n,bef:a";
    lines[1] = "00003,0040,n";
    lines[2] = "00002,0010,s";
    lines[3] = kEndMarker;
    lines[4] = "00002,0010,s";  // beyond the end marker
    clearProgram(*state, 1, 2);
    EXPECT_EQ(lines[0].view(), "00002,0040,");
    EXPECT_EQ(lines[1].view(), "00003,0040,n");
    EXPECT_EQ(lines[2].view(), "00002,0010,");
    EXPECT_EQ(lines[4].view(), "00002,0010,s");
}

TEST(CommandLine, NamesThePartsBeforeAndAfterPreparation) {
    OrderLine text("ab012,0040,o,o,s");
    CommandLine line(text);
    EXPECT_EQ(line.field(), "ab012");
    EXPECT_EQ(line.peopleField(), "0040");
    EXPECT_EQ(line.program(), "o,o,s");
    line.setClanNumber(17);
    EXPECT_EQ(text.view(), "00017,0040,o,o,s");
    EXPECT_EQ(line.clanNumber(), 17);
    line.reject();
    EXPECT_EQ(line.clanNumber(), 0);
    OrderLine shortText("ab");
    CommandLine shortLine(shortText);
    EXPECT_FALSE(shortLine.hasProgram());
    // The text has just 2 characters, so rejecting must lengthen it to hold the full five-digit
    // zero.
    shortLine.reject();
    EXPECT_EQ(shortText.view(), "00000");
}

}  // namespace
}  // namespace torvinel
