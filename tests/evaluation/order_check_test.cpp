// The order check on a realm built by hand: the preparation's messages on their lines, and
// the warnings for what the evaluation drops without a word.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cerrno>
#include <string>
#include <vector>

#include "evaluation/order_check.h"
#include "support/test_support.h"

namespace torvinel {

// Findings in failure messages, readable.
void PrintTo(const OrderFinding& f, std::ostream* out) {
    *out << "line " << f.line << (f.kind == FindingKind::Refusal ? " refusal " : " warning ") << toUtf8(f.text);
}

namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;

// The realm of player 2 as its result file shows it: two clans on a 10 × 8 island, the
// names of the realms known.
class OrderCheck : public ::testing::Test {
protected:
    // The realm being checked lies in player(0), while players 1 to 3 supply only names. Player 2
    // therefore appears twice: its game name and clans under 0, its real name under 2.
    OrderCheck() : result(test::makeState(10, 8, 3)) {
        addClan("ab002", 200, 30, 5);
        addClan("ac004", 40, 0, 0);
        result->player(0).playerName = "Bert";
        result->player(1).playerName = "Anna";
        result->player(1).realName = "Anna Berg";
        result->player(2).realName = "Bert Kranz";
        result->player(3).realName = "Jörg Ohm"_cp;
    }

    // Clans of the own realm are stored from index 0 here, so the count is raised after the slot
    // is used. Johoos and magic are set apart from people because the transport orders are checked
    // against each of them.
    void addClan(std::string_view field, int people, int johoos, int magic) {
        PlayerState& own = result->player(0);
        ClanRecord& clan = own.clans[own.clanCount++];
        clan = ClanRecord::fromTemplate();
        clan.setPosition(field);
        clan.setPeople(people);
        clan.setJohoos(johoos);
        clan.setMagicEnergy(magic);
    }

    // Many tests call this repeatedly on one result and expect each call to start from the same
    // realm. Splits made by one list of lines must not carry over into the next.
    std::vector<OrderFinding> check(const std::vector<std::string>& lines) { return checkOrders(*result, 2, lines); }

    std::unique_ptr<GameState> result;
};

// The expected texts are written in UTF-8 and converted here, because findings carry their text in
// code page 1252. Without the conversion every text with an umlaut would compare unequal.
OrderFinding refusal(int line, std::string_view text) { return {line, FindingKind::Refusal, toCp1252(text)}; }

struct LineCase {
    std::string line;
    std::vector<std::string> refusals;  // UTF-8; empty: the line is accepted without a word
};

// The amounts probe the limits of the two clans: all 40 people of ac004 may be named, 41 may not.
// On ab002 with 30 johoos, 10 pass and 40 are refused, while 25 are there but are too many for 4
// people to carry. Of 5 magic, 9 cannot be taken, yet "alle" with 90 passes.
TEST_F(OrderCheck, EveryMessageOfThePreparationIsOnItsLine) {
    const std::vector<LineCase> cases = {
        {"ab002,alle,o,o,s", {}},
        {"AB002,0040,N,BEF:A", {}},  // read in lower case, as the evaluation does
        {"ab002,   a,o", {}},
        {"ac004,0040,p", {}},
        {"zz009,alle,o", {"Auf zz009 steht keine Sippe !"}},
        {"ab003,0010,o", {"Auf ab003 steht keine Sippe !"}},
        {"ac004,0041,o", {"Leute bewegen : auf ac004 stehen weniger als 41 Leute."}},
        {"ab002,zehn,o", {"Leute bewegen : auf ab002 ist 'zehn' keine gültige Zahl von Leuten."}},
        {"ab002,0040,johoo,o", {"Leute bewegen : auf ab002 stehen weniger als 40 Johoos."}},
        {"ab002,0010,johoo,o", {}},
        {"ab002,0040,trans:johoo:50,o", {"Johoos transportieren : auf ab002 stehen weniger als 50 Johoos."}},
        {"ab002,0004,trans:johoo:25,o", {"Auf ab002 : 4 Leute können nicht 25 Johoos transportieren."}},
        {"ab002,0040,trans:magie:9,o", {"Magie transportieren : auf ab002 hast du weniger als 9 Magie."}},
        {"ab002,alle,trans:magie:90,o", {}},  // a whole clan takes everything anyway
        {"", {"Auf  steht keine Sippe !"}},
    };
    for (const LineCase& c : cases) {
        std::vector<OrderFinding> expected;
        for (const std::string& text : c.refusals) expected.push_back(refusal(2, text));
        std::vector<OrderFinding> found;
        // The case stands second, behind an accepted line, so a finding with a fixed or wrongly
        // counted line number fails. Warnings are left out since this test is about refusals; the
        // tests further down compare the warnings.
        for (const OrderFinding& f : check({"ab002,0010,p", c.line}))
            if (f.kind == FindingKind::Refusal) found.push_back(f);
        EXPECT_EQ(found, expected) << c.line;
    }
}

TEST_F(OrderCheck, SplitsChangeTheClansTheLaterLinesSee) {
    // 150 of 200 split off; 50 are left for the later lines.
    EXPECT_THAT(check({"ab002,0150,o", "ab002,0100,o", "ab002,0051,o", "ab002,0050,o"}),
                ElementsAre(refusal(2, "Leute bewegen : auf ab002 stehen weniger als 100 Leute."),
                            refusal(3, "Leute bewegen : auf ab002 stehen weniger als 51 Leute.")));
}

TEST_F(OrderCheck, A200thClanCannotSplitOff) {
    PlayerState& own = result->player(0);
    while (own.clanCount < 199) addClan("ah008", 10, 0, 0);
    // With 199 clans present, the first line may still split off ten people and the second may
    // not. The third passes despite the full table, because "alle" moves the whole clan and needs
    // no new entry.
    EXPECT_THAT(check({"ab002,0010,o", "ab002,0010,o", "ab002,alle,o"}),
                ElementsAre(refusal(2, "Du hast zu viele Sippen !")));
}

TEST_F(OrderCheck, TweetsAlliancesAndCommentsAreNoCommandLines) {
    // Removed before the preparation, as the evaluation removes them; later lines keep their
    // numbers in the move as written.
    EXPECT_THAT(check({"<----autogenerierter Zug---->", "Tweet:Anna:Hallo", "Bund+:Anna", "bund-:Anna",
                       "Tweet:alle:&weiter", "zz001,alle,o"}),
                ElementsAre(refusal(6, "Auf zz001 steht keine Sippe !")));
    // Only "Tweet" in exactly this case is a message; "tweet:" is a command line.
    EXPECT_THAT(check({"tweet:Anna:Hallo"}), ElementsAre(refusal(1, "Auf tweet steht keine Sippe !")));
}

TEST_F(OrderCheck, WarnsAboutMessagesAndAlliancesThatReachNobody) {
    const std::vector<std::string> lines = {
        "Tweet:Anna:privat",            // a game name
        "Tweet:Jörg Ohm:privat"_cp,     // a real name
        "Tweet:alle:an alle",           // public on purpose
        "Tweet:anna:klein geschrieben",  // names are compared exactly: public
        "Tweet:Anna ohne Doppelpunkt",
        "Bund+:Anna",
        "Bund+:Bert",                   // the own name is a realm too
        "Bund-:Zorro",
        "Bund*:Anna",
        "Bund+:Anna Berg",              // alliances go by game names only
    };
    std::vector<std::pair<int, std::string>> found;
    for (const OrderFinding& f : check(lines)) {
        EXPECT_EQ(f.kind, FindingKind::Warning);
        found.emplace_back(f.line, toUtf8(f.text));
    }
    // The texts for unknown names stay conditional: a name that the result does not show may still
    // belong to a realm, so the check cannot say that the line has no effect.
    EXPECT_THAT(found,
                ElementsAre(std::pair(4, std::string("Kein Reich deines Ergebnisses heißt \"anna\": die Mitteilung "
                                                     "erhält das Reich dieses Namens, falls es eines gibt, sonst "
                                                     "geht sie an alle.")),
                            std::pair(5, std::string("Der Mitteilung fehlt der Doppelpunkt nach dem Empfänger: sie "
                                                     "wird nicht verschickt.")),
                            std::pair(8, std::string("Kein Reich deines Ergebnisses heißt \"Zorro\": die Zeile "
                                                     "ändert das Bündnis mit dem Reich dieses Namens, falls es "
                                                     "eines gibt, sonst nichts.")),
                            std::pair(9, std::string("Eine Bündniszeile beginnt mit \"Bund+:\" oder \"Bund-:\": "
                                                     "diese ändert nichts.")),
                            std::pair(10, std::string("Kein Reich deines Ergebnisses heißt \"Anna Berg\": die "
                                                      "Zeile ändert das Bündnis mit dem Reich dieses Namens, falls "
                                                      "es eines gibt, sonst nichts."))));
}

TEST_F(OrderCheck, WarnsAboutWhatTheLoadingCutsOff) {
    // 150 characters: the evaluation reads 140, so the line ends in the middle of a token.
    std::string longLine = "ab002,alle";
    while (longLine.size() < 150) longLine += ",o";
    // Five lines more than the 200 that are read, each harmless in itself, so that the findings
    // come only from the lines replaced below.
    std::vector<std::string> lines(205, "ab002,alle,p");
    lines[3] = longLine;
    lines[9] = "-----";
    auto findings = check(lines);
    ASSERT_EQ(findings.size(), 2u);
    EXPECT_EQ(findings[0].line, 4);
    EXPECT_THAT(findings[0].text, HasSubstr("150 Zeichen"));
    EXPECT_EQ(findings[1].line, 10);
    EXPECT_THAT(findings[1].text, HasSubstr("195 folgenden"));

    lines[9] = "ab002,alle,p";
    findings = check(lines);
    ASSERT_EQ(findings.size(), 2u);
    EXPECT_EQ(findings[1].line, 201);
    EXPECT_THAT(findings[1].text, HasSubstr("200 Zeilen"));
    EXPECT_THAT(findings[1].text, HasSubstr("(5 Zeilen)"));
    // A refused line past the 200th is never seen by the evaluation, nor by the check.
    lines[202] = "zz001,alle,o";
    EXPECT_EQ(check(lines).size(), 2u);
}

// Each line is checked alone and may give one warning at most, so a single mistake must not set
// off further findings. A count of two characters, as in "ab002,40,o", brings only the warning
// about its form and no refusal, unlike "zehn", which has four characters but is no number.
TEST_F(OrderCheck, WarnsAboutWordsNobodyExecutes) {
    struct Case {
        std::string line;
        std::string warning;  // UTF-8; empty: none
    };
    const std::vector<Case> cases = {
        {"ab002,alle,o,bef:a,vrate:+,acker:50,waffen:20,rufe:ab001:hallo,bund:1,pfad", ""},
        {"ab002,alle,zerst,falle,baue,bibedi babedi bu,verschiebe:o", ""},
        {"ab002,alle,nord", "Unbekannter Befehl \"nord\": er kostet einen Schritt und bewirkt nichts."},
        {"ab002,alle,o,,o", "Zwei Kommas hintereinander: ab hier kommt die Zeile nicht weiter."},
        {"ab002,alle,o,", ""},  // a comma at the end is harmless
        {"ab002,alle,o,johoo",
         "\"johoo\" gilt nur als erster Befehl einer Zeile, die Leute abteilt: hier kostet es einen Schritt und "
         "bewirkt nichts."},
        {"ab002,alle,rufe:ab001:eine sehr lange nachricht an alle nachbarn",
         "Der Befehl \"rufe:ab001:eine sehr lange nachricht an alle nachbarn\" ist länger als 40 Zeichen: der Rest "
         "fällt weg."},
        {"ab002,40,o", "Die Zahl der Leute hat vier Zeichen (\"0040\" oder \"alle\") und endet mit einem Komma."},
        // Codewords are never judged, whatever they look like.
        {"ab002,alle,magie:gibtsnicht:ab001,magie:" + std::string(60, 'x') + ":zz999", ""},
    };
    for (const Case& c : cases) {
        std::vector<std::string> warnings;
        for (const OrderFinding& f : check({c.line})) {
            // Refusals are not filtered out here: one would fail this check and also land among
            // the texts compared below.
            EXPECT_EQ(f.kind, FindingKind::Warning) << c.line;
            warnings.push_back(toUtf8(f.text));
        }
        if (c.warning.empty())
            EXPECT_THAT(warnings, IsEmpty()) << c.line;
        else
            EXPECT_THAT(warnings, ElementsAre(c.warning)) << c.line;
    }
}

// A costly order needs room in its own line for the pauses it adds, each taking two characters
// (",p"), and a line holds 140. In the second case the order takes 12 characters, the tail 110 and
// five more pauses 10, together 132. The 8 left hold 4 of the 9 pauses. The "pfad" line already
// has 139 characters, so not one pause fits.
TEST_F(OrderCheck, WarnsWhenPausesNoLongerFitIntoTheLine) {
    // Water east of ab002: entering it costs 9 pauses, 18 characters.
    result->surface(3, 2) = 'w';
    // Grows by two characters a turn and so ends at exactly 110, which is 55 pauses. The sums for
    // the cases depend on this length.
    std::string tail;
    while (tail.size() < 110) tail += ",p";
    struct Case {
        std::string line;
        std::string warning;
    };
    const std::vector<Case> cases = {
        {"ab002,alle,o" + tail, ""},                                // 11 + 110 + 18 < 140
        {"ab002,alle,o" + tail + ",p,p,p,p,p", "Nach \"o\" passen nur 4 von 9 Pausen"},
        {"ab002,alle,mauer" + tail, "Nach \"mauer\" passen nur 6 von 23 Pausen"},
        {"ab002,alle,falle" + tail + ",p,p,p,p,p,p,p", "Nach \"falle\" passt \"FALLE\" nicht mehr in die Zeile"},
        {"ab002,alle,pfad" + tail + ",p,p,p,p,p,p,p", "Nach \"pfad\" passen nur 0 von 8 Pausen"},
        {"ab002,alle,s" + tail + ",p,p,p,p,p", ""},  // open land without fertility
    };
    for (const Case& c : cases) {
        const auto findings = check({c.line});
        if (c.warning.empty()) {
            EXPECT_THAT(findings, IsEmpty()) << c.line;
        } else {
            // Must stop the test on a mismatch, because the next line reads findings[0], which an
            // empty list does not have.
            ASSERT_EQ(findings.size(), 1u) << c.line;
            EXPECT_THAT(toUtf8(findings[0].text), HasSubstr(c.warning)) << c.line;
        }
    }
}

TEST(OrderCheckFile, ReadsTheFileAsTheEvaluationDoesAndRefusesAMissingOne) {
    test::ScratchDir dir;
    auto result = test::makeState(10, 8, 2);
    // Mixes both kinds of line end and leaves the last line without one; each must still be read
    // as a separate, complete line. The file is then asked for in capitals, so the folder has to
    // find it whatever the case of its name.
    dir.write("zug03_01.txt", "zz001,alle,o\r\nTweet:alle:hallo\nzz002,alle,o");
    // Starts at a value that is neither success nor ENOENT, so the 0 expected below proves that
    // the call sets it.
    int error = -1;
    const auto findings = checkMoveFile(*result, 1, DataFolder(dir.path()), "ZUG03_01.TXT", &error);
    ASSERT_TRUE(findings);
    EXPECT_EQ(error, 0);
    EXPECT_THAT(*findings, ElementsAre(refusal(1, "Auf zz001 steht keine Sippe !"),
                                       refusal(3, "Auf zz002 steht keine Sippe !")));
    // A missing file gives no list at all, which differs from an empty list for a move without
    // findings. The reason is passed back through the error argument.
    EXPECT_FALSE(checkMoveFile(*result, 1, DataFolder(dir.path()), "zug04_01.txt", &error));
    EXPECT_EQ(error, ENOENT);
}

}  // namespace
}  // namespace torvinel
