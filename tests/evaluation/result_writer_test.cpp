/*
 * Builds a small island game in memory, has the result file of one player written into a scratch
 * folder, reads it back and checks it. The path through the tests is the same: smallGame supplies
 * the state, buildView prepares it for the reader, writeResultFile writes the file named after
 * round and player, and lines and section cut the text into parts to compare. Player 0 is the game
 * master, who sees the whole map. One test compares the complete file with a stored fixture, the
 * others look at single sections. The last one needs no file and asks resultSymbol directly.
 */
#include "evaluation/result_writer.h"

#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "evaluation/player_view.h"
#include "state/round_file.h"
#include "support/test_support.h"

namespace torvinel {
namespace {

using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::Not;

// Starts from the template because only four values are set here; the rest, such as the elf
// stones, keep what the template holds until a caller sets them.
ClanRecord clanRecord(std::string_view field, int people, char stance, std::string_view name) {
    ClanRecord c = ClanRecord::fromTemplate();
    c.setPosition(field);
    c.setPeople(people);
    c.setStance(stance);
    c.setName(name);
    return c;
}

// The lines of a file (CR LF ends).
std::vector<std::string> lines(const std::string& text) {
    std::vector<std::string> out;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find("\r\n", start);
        // A last line without CR LF is kept too: end becomes the text size, and end + 2 then ends
        // the loop. "a\r\nb" and "a\r\nb\r\n" both give "a", "b", while an empty line in between
        // stays as an empty string.
        if (end == std::string::npos) end = text.size();
        out.push_back(text.substr(start, end - start));
        start = end + 2;
    }
    return out;
}

// The lines after a title up to the next line beginning with "----".
std::vector<std::string> section(const std::vector<std::string>& file, std::string_view title) {
    std::vector<std::string> out;
    for (std::size_t i = 0; i < file.size(); ++i) {
        // The whole line must match, so a title that merely starts the same, such as step 1
        // against step 10, is not taken.
        if (file[i] != title) continue;
        for (std::size_t j = i + 1; j < file.size() && !file[j].starts_with("----"); ++j) out.push_back(file[j]);
        return out;
    }
    // An empty section and a missing title both return an empty vector; the recorded failure tells
    // them apart, so a check for emptiness cannot pass on a title that was never written.
    ADD_FAILURE() << "no section " << title;
    return out;
}

// The hand-made game of tests/fixtures/result (see its README).
std::unique_ptr<GameState> smallGame() {
    auto s = test::makeState(6, 3, 2);
    s->round = 1;
    s->gameName = "Probe";
    const char* const surface[] = {"l.aw..", "d.f..W", ".x...."};
    const char* const heights[] = {"abcdef", "ghijkl", "mnopqr"};
    for (int y = 1; y <= 3; ++y)
        for (int x = 1; x <= 6; ++x) {
            // Map fields count from 1, the rows and their characters from 0.
            s->surface(x, y) = surface[y - 1][x - 1];
            s->height(x, y) = heights[y - 1][x - 1];
        }
    // Replaces the '.' of the first row, giving settlement 2 at ae001 its own surface.
    s->surface(5, 1) = 'c';
    s->fertility(2, 1) = '2';
    s->fertility(3, 1) = '3';
    s->fertility(4, 2) = '1';
    s->fertility(1, 3) = '4';
    s->fertility(2, 3) = '1';
    s->underlay(1, 3) = 'j';
    // Ownership is set by hand and does not follow from the clans: Adler stands on (2, 2), which
    // belongs to nobody.
    s->influence(1, 1) = s->influence(2, 1) = s->influence(6, 2) = 1;
    s->influence(3, 2) = s->influence(4, 2) = s->influence(5, 1) = 2;
    s->rainClouds[1] = s->rainClouds[2] = "af003";

    PlayerState& anna = s->player(1);
    anna.playerName = "Anna";
    anna.realmName = "Reich 1";
    anna.realName = "Anne Muster";
    anna.victoryCondition = 3;
    anna.allies = "01";
    anna.clanCount = 2;
    anna.clans[1] = clanRecord("ab002", 300, 'a', "Adler");
    anna.clans[1].setElfStones(1);
    // A second clan on a different field, later than Adler in number but earlier in field order.
    anna.clans[2] = clanRecord("aa001", 50, 'v', "Eule");
    anna.stepClanCount = 2;
    // The first index is the clan, the second the step. In step 1 Adler still stood on aa002, one
    // field left of its final position.
    anna.stepClans[1][1] = clanRecord("aa002", 300, 'a', "Adler");
    anna.stepClans[2][1].text = std::string(42, ' ');  // Eule did not exist in step 1
    // Copied only after the elf stone was set, so the snapshot of step 2 equals the final clan in
    // full. Steps from 3 on get no snapshot.
    anna.stepClans[1][2] = anna.clans[1];
    anna.stepClans[2][2] = anna.clans[2];
    anna.fights.append("Kampf auf ad002");
    anna.wonFights = 2;
    anna.food = 2000;
    anna.wood = 8;
    anna.stone = 4;
    anna.fertilizer = 10;
    anna.gold = 1;
    anna.foodGain = 100;
    anna.foodUse = 50;
    anna.artefactCount = 1;
    anna.artefacts[0] = "Krone des Nebels";
    anna.messages.append("Willkommen");
    anna.messages.append("Runde 1");
    anna.powerScore = 5;
    anna.fameScore = 2;
    anna.propertyScore = 20;
    // The sum of the three parts, 5 + 2 + 20. The scores are entered directly, without
    // computeScores, and the average of 20 lies midway between 13 and 27.
    anna.score = 27;
    s->averageScore = 20;
    s->lowestScore = 13;
    s->highestScore = 27;
    s->zatText = "31.12.2026 19:00:00";

    PlayerState& bert = s->player(2);
    bert.playerName = "Bert";
    bert.realmName = "Reich 2";
    bert.realName = "-";
    bert.victoryCondition = 3;
    bert.clanCount = 1;
    bert.clans[1] = clanRecord("ad002", 120, 'v', "Bert");
    bert.stepClanCount = 1;
    bert.stepClans[1][1] = bert.stepClans[1][2] = bert.clans[1];

    s->settlementCount = 2;
    for (int i : {1, 2}) {
        SettlementRecord& r = s->settlement(i);
        r = SettlementRecord::fromTemplate();
        r.setPosition(i == 1 ? "aa001" : "ae001");
        r.setOwner(i);
        // Extent 7 makes the centre at aa001 show as '2' in the symbol rows.
        r.setExtent(i == 1 ? 7 : 1);
        r.setMaxFarmPercent(50);
        r.setWeaponPercent(50);
        r.setName(i == 1 ? "Adlerhorst" : "Baerental");
    }
    // Order preparation gave the second line as sent to Adler; the others carried no orders.
    s->sentLineClans[1][1] = 1;
    return s;
}

TEST(ResultFile, SmallGameByteForByte) {
    test::ScratchDir dir;
    // The writer reads both: the log of round 1 and the orders given in round 0. With both present
    // no notice may appear.
    for (const char* name : {"aktio001.dat", "zug00_01.txt"})
        dir.write(name, test::readFile(test::fixture(std::string("result/") + name)));
    auto s = smallGame();
    DataFolder game(dir.path());
    // A fixed seed keeps random draws the same in each run, which a comparison byte for byte
    // needs.
    Random random(1);
    RecordingNotices notices;
    buildView(*s, 1, random);
    ASSERT_TRUE(writeResultFile(*s, 1, game, random, notices));
    EXPECT_TRUE(notices.entries.empty());
    EXPECT_EQ(s->currentStep, 0);
    const std::string expected = test::readFile(test::fixture("result/res01_01.dat"));
    const std::string written = dir.read("res01_01.dat");
    EXPECT_EQ(written, expected);
    // On a mismatch, the first line that differs.
    auto a = lines(written), b = lines(expected);
    // Stops at the shorter file. If one is merely longer, or only line ends differ, the comparison
    // of the whole texts above is what reports it.
    for (std::size_t i = 0; i < std::min(a.size(), b.size()); ++i)
        if (a[i] != b[i]) {
            ADD_FAILURE() << "line " << i + 1 << ": '" << a[i] << "' instead of '" << b[i] << "'";
            break;
        }
}

TEST(ResultFile, TheGameMastersFileShowsTheWholeIslandAndNothingOfAnyRealm) {
    test::ScratchDir dir;
    auto s = smallGame();
    // Both realms get large clans, and the new one shares ab002 with Adler, so that the sums per
    // field fill all four digits.
    s->player(2).clans[1].setPeople(6000);
    s->player(2).clanCount = 2;
    s->player(2).clans[2] = clanRecord("ab002", 6000, 'a', "Riese");
    DataFolder game(dir.path());
    Random random(1);
    RecordingNotices notices;
    buildView(*s, 0, random);
    ASSERT_TRUE(writeResultFile(*s, 0, game, random, notices));
    const auto file = lines(dir.read("res01_00.dat"));
    // The heading names no player here, unlike the "von Anna (Spieler Nr.1)" of a player's file.
    EXPECT_EQ(file[0], "         Zirizazid , Runde 1");
    EXPECT_THAT(section(file, "----Name"), ElementsAre("<Spielleiter>"));
    EXPECT_THAT(section(file, "----Reichname"), ElementsAre("<gesamte Karte>"));
    EXPECT_THAT(section(file, "----Symbole"), ElementsAre("2tpwcq", "dyfsqw", "vsqqqq"));
    EXPECT_THAT(section(file, "----Hoehe"), ElementsAre("abcdef", "gh jkl", "mnopqr"));
    // A '*' marks a field of nobody, 'b' realm 1 and 'c' realm 2. On ab002 the people of both
    // realms are added, 300 + 6000 = 6300, and the blank at the end stands where a stance would
    // be.
    EXPECT_THAT(section(file, "----Einfluss"), ElementsAre("bb**c*", "**cc*b", "******"));
    // Every realm's people, with no stance; nobody is foreign to the game master.
    EXPECT_THAT(section(file, "----eigene Bewohner"), ElementsAre("aa001  50 ", "ab0026300 ", "ad0026000 "));
    EXPECT_THAT(section(file, "----fremde Bewohner"), ElementsAre());
    for (const char* count : {"----Sippen", "----Siedlungen", "----Verbuendete", "----Kaempfe", "----Kontakte",
                              "----Artefakte", "----Mitteilungen", "----Nahrungs-Vorrat", "----Punktzahl",
                              "----Siegpunkte", "----Punktedurchschnitt", "----maximale Punkte"})
        EXPECT_THAT(section(file, count), ElementsAre("0")) << count;
    // The title is written even when nothing follows it.
    EXPECT_THAT(section(file, "----Zuege und Aktionen"), ElementsAre());
    EXPECT_THAT(section(file, "----ZAT"), ElementsAre("31.12.2026 19:00:00"));
}

// A round file gives an empty snapshot back as 42 blanks, and a clan created after a step
// has none: such clans are left out of that step, not put on a field "     ".
TEST(ResultFile, StepsShowOnlyClansThatExistedThen) {
    test::ScratchDir dir;
    auto s = smallGame();
    DataFolder game(dir.path());
    RecordingNotices notices;
    ASSERT_TRUE(writeRoundFile(*s, game, notices));
    ASSERT_TRUE(readRoundFile(*s, 1, game, notices));
    // Set again after the read, so that the test does not depend on the round file carrying this
    // value.
    s->sentLineClans[1][1] = 1;
    Random random(1);
    buildView(*s, 1, random);
    ASSERT_TRUE(writeResultFile(*s, 1, game, random, notices));
    const auto file = lines(dir.read("res01_01.dat"));
    EXPECT_THAT(section(file, "----Zwischenschritt eigene Bewohner 1"), ElementsAre("aa002 300a"));
    // Neither clan has a snapshot for step 3, so the section is empty although the realm has two
    // clans.
    EXPECT_THAT(section(file, "----Zwischenschritt eigene Bewohner 3"), ElementsAre());
    EXPECT_THAT(section(file, "----Zwischenschritt fremde Bewohner 24"), ElementsAre());
}

TEST(ResultFile, OrdersFromRoundOneOnAndAMissingLogLeavesTheirSectionEmpty) {
    test::ScratchDir dir;
    dir.write("zug00_01.txt", test::readFile(test::fixture("result/zug00_01.txt")));
    auto s = smallGame();
    DataFolder game(dir.path());
    Random random(1);
    RecordingNotices notices;
    buildView(*s, 1, random);
    ASSERT_TRUE(writeResultFile(*s, 1, game, random, notices));
    // The orders file is there, so the missing log accounts for the single notice, and the result
    // is still written.
    ASSERT_EQ(notices.entries.size(), 1u);
    EXPECT_EQ(notices.entries[0].text, "Datei 'aktio001.dat' konnte nicht zum Lesen geöffnet werden !"_cp);
    auto file = lines(dir.read("res01_01.dat"));
    EXPECT_THAT(section(file, "----Zuege und Aktionen"), ElementsAre());
    // The fights come from the player's state and not from the log: first their count, then the
    // entries.
    EXPECT_THAT(section(file, "----Kaempfe"), ElementsAre("1", "Kampf auf ad002"));

    // In round 0 there are no earlier orders to show, and the absent log is not even mentioned.
    s->round = 0;
    notices.entries.clear();
    buildView(*s, 1, random);
    ASSERT_TRUE(writeResultFile(*s, 1, game, random, notices));
    EXPECT_TRUE(notices.entries.empty());
    file = lines(dir.read("res00_01.dat"));
    EXPECT_THAT(section(file, "----Zuege und Aktionen"), ElementsAre());
    EXPECT_EQ(file[0], "         Zirizazid von Anna (Spieler Nr.1) , Runde 0");
}

TEST(ResultFile, AFileThatCannotBeWrittenIsReported) {
    test::ScratchDir dir;
    auto s = smallGame();
    // The folder is never created, so opening the output must fail.
    DataFolder game(dir.path() / "missing");
    Random random(1);
    RecordingNotices notices;
    buildView(*s, 2, random);
    EXPECT_FALSE(writeResultFile(*s, 2, game, random, notices));
    ASSERT_FALSE(notices.entries.empty());
    // Only the last notice is compared, as absent input files can be reported before it.
    EXPECT_EQ(notices.entries.back().text, "Datei 'res01_02.dat' konnte nicht zum Schreiben geöffnet werden !"_cp);
}

TEST(ResultFile, SettlementCentresShowTheirSize) {
    auto s = test::makeState(5, 1, 1);
    // 6 and 7 lie on either side of the first change of symbol, from '1' to '2'; 13 gives '3' and
    // 19 gives '4'.
    const int extents[] = {6, 7, 13, 19};
    for (int i = 0; i < 4; ++i) {
        s->surface(i + 1, 1) = 'l';
        SettlementRecord& r = s->settlement(i + 1);
        r = SettlementRecord::fromTemplate();
        r.setPosition(formatCoord(i + 1, 1));
        r.setExtent(extents[i]);
    }
    s->settlementCount = 4;
    s->surface(5, 1) = 'l';  // a centre without a settlement record
    // Set directly in place of buildView, making the whole map visible.
    s->visibleMap = s->surface;
    std::string row;
    for (int x = 1; x <= 5; ++x) row += resultSymbol(*s, x, 1);
    // The fifth centre has no record and falls back to the smallest symbol.
    EXPECT_EQ(row, "12341");
}

}  // namespace
}  // namespace torvinel

