// Messages, alliances and the clipboard text of the move.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "moveentry/messages.h"
#include "support/test_support.h"

namespace torvinel::moveentry {
namespace {

namespace fs = std::filesystem;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;

TEST(TweetLines, LinesOfAMessage) {
    struct Case {
        std::vector<std::string> text;
        std::string recipient;
        std::vector<std::string> lines;
    };
    // Lines after the first carry a leading &. Blank lines at the end are dropped, but one in the
    // middle is kept as a single blank. A first line that itself begins with & gets a blank in
    // front, so that it cannot be taken for a continuation. A line starting with a tab or byte
    // 0x81 shrinks to one blank, losing the letter after it. The literals are split after \xDC
    // because a hex escape would otherwise swallow the following "be".
    const std::vector<Case> cases = {
        {{"l1", "l2", "l3"}, "alle", {"Tweet:alle:l1", "Tweet:alle:&l2", "Tweet:alle:&l3"}},
        {{"l1", "", "l3", "", ""}, "alle", {"Tweet:alle:l1", "Tweet:alle:& ", "Tweet:alle:&l3"}},
        {{"l1", " ", "  "}, "Anna", {"Tweet:Anna:l1"}},
        {{"\xDC" "ber den Fluss", "\x84" "Hallo\x93"}, "Anna",  // Über…, „Hallo“
         {"Tweet:Anna:\xDC" "ber den Fluss", "Tweet:Anna:&\x84" "Hallo\x93"}},
        {{"\tx", "\x81y", "z"}, "alle", {"Tweet:alle: ", "Tweet:alle:& ", "Tweet:alle:&z"}},
        {{"&x", "&y"}, "alle", {"Tweet:alle: &x", "Tweet:alle:&&y"}},
        {{"J\xF6rg"}, "J\xF6rg Ohm", {"Tweet:J\xF6rg Ohm:J\xF6rg"}},
    };
    for (const Case& c : cases) {
        const TweetLines t = tweetLines(c.text, c.recipient);
        EXPECT_EQ(t.refusal, "") << c.text[0];
        EXPECT_EQ(t.lines, c.lines) << c.text[0];
    }
}

TEST(TweetLines, ALongLineGoesOnInLinesOfAtMost140) {
    std::string words;
    for (int i = 0; words.size() < 300; ++i) words += (i ? " wort" : "wort") + std::to_string(i);
    const std::string solid(300, 'x');
    for (const std::string& line : {words, solid}) {
        const TweetLines t = tweetLines({"kurz", line, "ende"}, "alle");
        ASSERT_EQ(t.refusal, "");
        // At least three pieces are needed for 300 characters, because the 12 characters of
        // "Tweet:alle:&" leave room for 128 per line. The short lines before and after make it
        // five.
        ASSERT_GE(t.lines.size(), 5u);
        EXPECT_EQ(t.lines.front(), "Tweet:alle:kurz");
        EXPECT_EQ(t.lines.back(), "Tweet:alle:&ende");
        std::string joined;
        // Puts the middle pieces back together, without the first and last line, to show that
        // splitting loses no text.
        for (std::size_t i = 1; i + 1 < t.lines.size(); ++i) {
            EXPECT_LE(t.lines[i].size(), 140u);
            // Has to stop the test on failure, since the substr(12) below relies on the prefix
            // being there.
            ASSERT_TRUE(t.lines[i].starts_with("Tweet:alle:&")) << t.lines[i];
            // Words are cut at a blank, which the continuation drops; a line without blanks hard.
            if (!joined.empty() && line == words) joined += ' ';
            joined += t.lines[i].substr(12);
        }
        EXPECT_EQ(joined, line);
    }
    // A first line that long goes on the same way.
    const TweetLines first = tweetLines({solid}, "Anna");
    // The first line has no &, so it holds 129 characters against 128 in the next: 129 + 128 + 43
    // = 300.
    ASSERT_EQ(first.lines.size(), 3u);
    EXPECT_EQ(first.lines[0], "Tweet:Anna:" + std::string(129, 'x'));
    EXPECT_EQ(first.lines[1], "Tweet:Anna:&" + std::string(128, 'x'));
    EXPECT_EQ(first.lines[2], "Tweet:Anna:&" + std::string(43, 'x'));
}

TEST(TweetLines, RefusedMessages) {
    struct Case {
        std::vector<std::string> text;
        std::string recipient;
        std::string says;  // UTF-8
    };
    // A colon separates the fields of a Tweet line, so a recipient containing one is refused.
    // Messages with no lines and messages of nothing but blank lines get the same answer.
    const std::vector<Case> cases = {
        {{"hallo"}, "", "Wähle einen Mitspieler aus der Liste !"},
        {{"hallo"}, "A:B", "Doppelpunkt"},
        {{"", " ", ""}, "alle", "leer"},
        {{}, "alle", "leer"},
        {std::vector<std::string>(11, "zeile"), "alle", "höchstens 10 Zeilen"},
        {{"hallo"}, std::string(81, 'n'), "länger als 80"},
    };
    for (const Case& c : cases) {
        const TweetLines t = tweetLines(c.text, c.recipient);
        // The label is the expected refusal and not text[0], because one case has no lines at all.
        EXPECT_THAT(t.lines, IsEmpty()) << c.says;
        EXPECT_THAT(toUtf8(t.refusal), HasSubstr(c.says));
    }
    // Ten lines are still accepted, which pins the limit from the other side.
    EXPECT_THAT(tweetLines(std::vector<std::string>(10, "zeile"), "alle").lines, ::testing::SizeIs(10));
}

TEST(Alliances, TheSameAllyTwiceIsWrittenOnce) {
    test::ScratchDir dir;
    const DataFolder folder(dir.path());
    AllyList allies;
    allies.count = 1;
    allies.names[0] = "Bert";
    // Bert stands in the list but not in the file, so his AlreadyAlly below can only come from the
    // list. Both refused entries must leave the file untouched.
    EXPECT_EQ(enterAlly(allies, "J\xF6rg", folder, "zug02_01.txt"), AllyChange::Written);
    EXPECT_EQ(enterAlly(allies, "J\xF6rg", folder, "zug02_01.txt"), AllyChange::AlreadyAlly);
    EXPECT_EQ(enterAlly(allies, "Bert", folder, "zug02_01.txt"), AllyChange::AlreadyAlly);
    EXPECT_EQ(allies.count, 2);
    EXPECT_EQ(allies.names[1].view(), "J\xF6rg");
    EXPECT_EQ(removeAlly(allies, "Bert", folder, "zug02_01.txt"), AllyChange::Written);
    EXPECT_EQ(allies.count, 1);
    // Removal closes the gap: the later name moves down to index 0, keeping the first count
    // entries in use.
    EXPECT_EQ(allies.names[0].view(), "J\xF6rg");
    // Changes are appended in order, and removing an ally writes a Bund- line of its own instead
    // of deleting an earlier one.
    EXPECT_EQ(dir.read("zug02_01.txt"), "Bund+:J\xF6rg\r\nBund-:Bert\r\n");
}

TEST(Alliances, AFailedWriteLeavesTheListAsItWas) {
    test::ScratchDir dir;
    const DataFolder folder(dir.path());
    // A directory under the move file's name makes opening it for writing fail. The list may
    // therefore change only if the write succeeded, or memory and file would disagree.
    fs::create_directory(dir / "zug02_01.txt");
    AllyList allies;
    allies.count = 1;
    allies.names[0] = "Bert";
    EXPECT_EQ(enterAlly(allies, "Anna", folder, "zug02_01.txt"), AllyChange::Failed);
    EXPECT_EQ(removeAlly(allies, "Bert", folder, "zug02_01.txt"), AllyChange::Failed);
    EXPECT_EQ(allies.count, 1);
    EXPECT_EQ(allies.names[0].view(), "Bert");
}

TEST(ClipboardText, TheMoveLineForLineWithItsHeader) {
    test::ScratchDir dir;
    const DataFolder folder(dir.path());
    // The file name holds the round first and then the player, while the call passes player 3
    // before round 4. The line endings are mixed on purpose: both kinds must come out as a plain
    // \n.
    dir.write("zug04_03.txt", "ab002,alle,o\r\nBund+:J\xF6rg\r\nTweet:alle:hallo\n");
    const ClipboardText c = clipboardText("Nebelsee", "Br\xE4ngal", 3, 4, folder);
    EXPECT_EQ(c.refusal, "");
    EXPECT_EQ(toUtf8(c.text),
              "----------\n"
              "Spiel : Nebelsee\n"
              "Spielername : Brängal\n"
              "Spielernummer : 3\n"
              "Runde : 4\n"
              "----------\n"
              "Dateiname : zug04_03.txt\n"
              "----------\n"
              "ab002,alle,o\n"
              "Bund+:Jörg\n"
              "Tweet:alle:hallo\n"
              "----------\n");

    // A full move of 200 lines of 140 characters comes whole.
    std::string move;
    for (int i = 0; i < 200; ++i) move += std::string(140, static_cast<char>('a' + i % 26)) + "\r\n";
    dir.write("zug04_03.txt", move);
    const ClipboardText full = clipboardText("Nebelsee", "Anna", 3, 4, folder);
    // Each line shrinks from 142 to 141 bytes as \r\n becomes \n. The other 133 bytes are 122 for
    // the header with its rules and 11 for the closing rule.
    EXPECT_EQ(full.text.size(), 200u * 141u + 133u);
    EXPECT_THAT(full.text, HasSubstr(std::string(140, 'r') + "\n"));
    // The last line has index 199, and 199 % 26 = 17 gives 'r', so this shows that the end of the
    // move was not cut off.
    EXPECT_TRUE(full.text.ends_with(std::string(140, 'r') + "\n----------\n"));
}

// The missing file is reported through the refusal, and the text stays empty instead of holding a
// header without a move.
TEST(ClipboardText, WithoutAMoveFileThereIsNothingToCopy) {
    test::ScratchDir dir;
    const ClipboardText c = clipboardText("Nebelsee", "Anna", 3, 4, DataFolder(dir.path()));
    EXPECT_EQ(c.text, "");
    EXPECT_EQ(c.refusal, "Du hast noch keinen Zug erstellt !");
}

}  // namespace
}  // namespace torvinel::moveentry
