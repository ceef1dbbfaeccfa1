// Reading a player's result file on the client: sections, defaults, names learned from the
// reports of earlier rounds, and damaged files.
#include <gtest/gtest.h>

#include <chrono>
#include <climits>
#include <filesystem>
#include <memory>
#include <string>

#include "state/result_reader.h"
#include "support/test_support.h"

namespace torvinel {
namespace {
namespace fs = std::filesystem;
using namespace std::string_literals;

// Lines joined with CR LF, as the game master writes them.
std::string crlf(std::initializer_list<std::string_view> lines) {
    std::string out;
    // The last line gets its CR LF too, so a file made this way ends with a complete line.
    for (std::string_view line : lines) {
        out += line;
        out += "\r\n";
    }
    return out;
}

// A game folder holding a copy of the hand-made results of player 1, rounds 0-2 (and the
// game master's of round 2).
class ResultReader : public ::testing::Test {
protected:
    ResultReader() {
        for (const auto& entry : fs::directory_iterator(test::fixture("result_history")))
            fs::copy_file(entry.path(), dir / entry.path().filename().string());
        // The map starts at 1 by 1 with no players, so the sizes and counts that the tests expect
        // must come from the file or from the reader's defaults.
        state = test::makeState(1, 1, 0);
    }

    // The latest round is passed separately from the round asked for, because it decides whether
    // the ZAT is taken. Calls within one test share the cache and add to the same notices.
    bool read(int round, int player, int latest) {
        return readResultFile(*state, allies, round, player, latest, folder, notices, &cache);
    }

    test::ScratchDir dir;
    // Initialised from dir, so it must stay declared after it.
    DataFolder folder{dir.path()};
    std::unique_ptr<GameState> state;
    AllyList allies;
    RecordingNotices notices;
    ResultCache cache;
};

TEST_F(ResultReader, ReadsTheRealmOfOneRound) {
    ASSERT_TRUE(read(2, 1, 2));
    EXPECT_TRUE(notices.entries.empty());
    const GameState& s = *state;
    // The reader's own realm is kept as player 0, whatever its number in the game; entries 1 and
    // up hold the real names of the numbered players.
    const PlayerState& own = s.player(0);
    EXPECT_EQ(s.gameName, "Nebelsee");
    EXPECT_EQ(s.mapWidth, 6);
    EXPECT_EQ(s.mapHeight, 4);
    EXPECT_EQ(own.playerName, "Aldo");
    EXPECT_EQ(own.realmName, "Grünwald"_cp);
    EXPECT_EQ(s.playerCount, 3);
    EXPECT_EQ(s.player(1).realName, "Anna Alt");
    EXPECT_EQ(s.player(3).realName, "Cora Craß"_cp);
    EXPECT_EQ(own.victoryCondition, 2);

    // '*' is the reader's own realm, a blank no one, a letter 'a' + the player.
    EXPECT_EQ(s.influence(1, 1), 1);
    EXPECT_EQ(s.influence(2, 1), 2);
    EXPECT_EQ(s.influence(3, 1), 0);
    EXPECT_EQ(s.influence(4, 3), 2);

    ASSERT_EQ(own.clanCount, 2);
    // Clans, settlements, allies and messages count from 0 on this side, unlike in the game
    // master's state, where they start at 1.
    EXPECT_EQ(own.clans[0].name(), "Wolfsrudel");
    EXPECT_EQ(own.clans[0].people(), 120);
    EXPECT_EQ(own.clans[0].stance(), 'a');
    EXPECT_EQ(own.clans[1].name(), "Bärenclan"_cp);
    EXPECT_EQ(own.clans[1].position(), "ab003");
    ASSERT_EQ(s.settlementCount, 1);
    EXPECT_EQ(s.settlement(0).name(), "Grünau"_cp);
    EXPECT_EQ(s.settlement(0).extent(), 7);
    EXPECT_EQ(s.settlement(0).owner(), 1);
    ASSERT_EQ(allies.count, 1);
    EXPECT_EQ(allies.names[0], "Bert");

    EXPECT_EQ(own.wonFights, 1);
    EXPECT_EQ(own.food, 1200);
    EXPECT_EQ(own.johoos, 40);
    EXPECT_EQ(own.gems, 2);
    EXPECT_EQ(own.foodGain, 80);
    EXPECT_EQ(own.fertilizerGain, 1);
    EXPECT_EQ(own.foodUse, 60);
    EXPECT_EQ(own.stoneUse, 5);
    // The sight range is not read but worked out from the 40 Johoos: 3 + 0.32 = 3.32.
    EXPECT_DOUBLE_EQ(own.sightRange, 3 + 0.008 * 40);
    ASSERT_EQ(own.artefactCount, 1);
    EXPECT_EQ(own.artefacts[0], "Amulett der Weisheit");
    ASSERT_EQ(own.messages.count, 2);
    EXPECT_EQ(own.messages.entries[0], "Bert grüßt euch."_cp);
    EXPECT_EQ(own.messages.entries[1], "Die Ernte war gut.");
    EXPECT_EQ(own.powerScore, 11);
    EXPECT_EQ(own.fameScore, 12);
    EXPECT_EQ(own.propertyScore, 13);
    EXPECT_EQ(own.score, 36);
    EXPECT_EQ(own.victoryPoints, 1);
    EXPECT_EQ(s.averageScore, 30);
    EXPECT_EQ(s.lowestScore, 10);
    EXPECT_EQ(s.highestScore, 50);
    EXPECT_EQ(s.zatText, "17.12.2026 20:00");
    EXPECT_EQ(s.currentStep, 0);
}

TEST_F(ResultReader, TakesTheZatOnlyFromTheLatestRound) {
    state->zatText = "vorher";
    // Round 1 is not the latest here, so the old text stays. The next call names round 1 as the
    // latest, and the date is taken.
    ASSERT_TRUE(read(1, 1, 2));
    EXPECT_EQ(state->zatText, "vorher");
    ASSERT_TRUE(read(1, 1, 1));
    EXPECT_EQ(state->zatText, "16.12.2026 20:00");
}

TEST_F(ResultReader, TheGameMastersFileMarksFieldsWithoutInfluence) {
    // A read goes through the earlier rounds as well and fails if one of their files is missing.
    // The game master's file exists for round 2 only, so it is copied to the other two.
    for (const char* earlier : {"res00_00.dat", "res01_00.dat"}) fs::copy_file(dir / "res02_00.dat", dir / earlier);
    ASSERT_TRUE(read(2, 0, 2));
    EXPECT_EQ(state->player(0).playerName, "<Spielleiter>");
    // '*' stands for the player asked for. That is number 0 here, which is also the value for no
    // influence.
    EXPECT_EQ(state->influence(1, 1), 0);
    EXPECT_EQ(state->influence(2, 1), 1);
    EXPECT_EQ(state->influence(4, 3), 2);
    EXPECT_EQ(state->player(0).clanCount, 0);
}

TEST_F(ResultReader, MissingSectionsGiveTheirDefaultsOrKeepTheValueFromBefore) {
    // Each field gets a value that differs from the default, so the checks can tell a default that
    // was set from a value that was left alone.
    state->gameName = "alt";
    state->playerCount = 5;
    state->player(0).victoryCondition = 6;
    state->player(0).playerName = "alt";
    state->player(4).realName = "alt";
    state->player(0).clanCount = 3;
    state->player(0).food = 77;
    state->settlementCount = 4;
    state->averageScore = 9;
    state->player(0).johoos = 100;
    // The file has its heading line and no section at all. As it is for round 0, no earlier file
    // is needed.
    dir.write("res00_02.dat", crlf({"         Zirizazid von X (Spieler Nr.2) , Runde 0"}));
    ASSERT_TRUE(readResultFile(*state, allies, 0, 2, 0, folder, notices, nullptr));

    EXPECT_EQ(state->mapWidth, 52);
    EXPECT_EQ(state->mapHeight, 40);
    EXPECT_EQ(state->playerCount, 12);
    EXPECT_EQ(state->gameName, "");
    EXPECT_EQ(state->player(0).playerName, "");
    EXPECT_EQ(state->player(4).realName, "");
    EXPECT_EQ(state->player(0).victoryCondition, 3);
    EXPECT_EQ(state->averageScore, 0);
    // No default named: the values from before stay.
    EXPECT_EQ(state->player(0).clanCount, 3);
    EXPECT_EQ(state->player(0).food, 77);
    EXPECT_EQ(state->settlementCount, 4);
    // The sight range always follows the Johoos.
    EXPECT_DOUBLE_EQ(state->player(0).sightRange, 3.8);
}

// Every file the game master writes holds every section; the check names those a file lacks.
TEST_F(ResultReader, TheCheckNamesTheSectionsAFileLacks) {
    ResultFileCheck check;
    ASSERT_TRUE(readResultFile(*state, allies, 2, 1, 2, folder, notices, &cache, &check));
    EXPECT_TRUE(check.opened);
    EXPECT_TRUE(check.missingSections.empty()) << check.missingSections.front();

    std::string text = dir.read("res02_01.dat");
    // Cuts the file just before this title, so that it and the three sections after it are gone.
    dir.write("res02_01.dat", text.substr(0, text.find("----Punktedurchschnitt")));
    readResultFile(*state, allies, 2, 1, 2, folder, notices, &cache, &check);
    EXPECT_TRUE(check.opened);
    const std::vector<std::string> cut = {"----Punktedurchschnitt", "----minimale Punkte", "----maximale Punkte",
                                          "----ZAT"};
    // The titles are expected in the order in which a complete file has them.
    EXPECT_EQ(check.missingSections, cut);

    dir.write("res02_01.dat", crlf({"         Zirizazid von Aldo (Spieler Nr.1) , Runde 2"}));
    readResultFile(*state, allies, 2, 1, 2, folder, notices, &cache, &check);
    ASSERT_FALSE(check.missingSections.empty());
    // The same check object is used again, so its list must start afresh with each call; otherwise
    // the titles of the previous one would stand in front.
    EXPECT_EQ(check.missingSections.front(), "----Partie");

    fs::remove(dir / "res02_01.dat");
    EXPECT_FALSE(readResultFile(*state, allies, 2, 1, 2, folder, notices, &cache, &check));
    EXPECT_FALSE(check.opened);
}

TEST_F(ResultReader, TheLastOfTwoTitlesWinsInAnyLetterCase) {
    // The last title wins even where its section is shorter: nothing is filled in from an earlier
    // section of the same name.
    dir.write("res00_03.dat", crlf({"----Partie", "Erste", "----Mitteilungen", "1", "alt", "----PARTIE", "Zweite",
                                    "----mitteilungen", "2", "neu", "neuer", "----Dimension des Spielfelds", "7"}));
    ASSERT_TRUE(readResultFile(*state, allies, 0, 3, 0, folder, notices, nullptr));
    EXPECT_EQ(state->gameName, "Zweite");
    ASSERT_EQ(state->player(0).messages.count, 2);
    EXPECT_EQ(state->player(0).messages.entries[1], "neuer");
    // Only the width is there: the height keeps its default.
    EXPECT_EQ(state->mapWidth, 7);
    EXPECT_EQ(state->mapHeight, 40);
}

TEST_F(ResultReader, LearnsTheNamesOfRealmsFromReportsOfEveryRound) {
    // Round 0 mentions Nordmark, round 1 Felsenvolk, round 2 Zorro.
    ASSERT_TRUE(read(2, 1, 2));
    // Names go into the first empty slot in the order of the rounds. A slot therefore says nothing
    // about which number the realm has in the game.
    EXPECT_EQ(state->player(1).playerName, "Nordmark");
    EXPECT_EQ(state->player(2).playerName, "Felsenvolk");
    EXPECT_EQ(state->player(3).playerName, "Zorro");

    // A name already held is not taken twice; when no slot is empty, the name is dropped.
    for (int p = 1; p <= kMaxPlayers; ++p) state->player(p).playerName.clear();
    // With slots 2 and 3 taken, Nordmark gets slot 1, Felsenvolk is already known, and Zorro finds
    // no room among the three players.
    state->player(2).playerName = "Felsenvolk";
    state->player(3).playerName = "Hans";
    ASSERT_TRUE(read(2, 1, 2));
    EXPECT_EQ(state->player(1).playerName, "Nordmark");
    EXPECT_EQ(state->player(2).playerName, "Felsenvolk");
    EXPECT_EQ(state->player(3).playerName, "Hans");
    EXPECT_EQ(state->player(4).playerName, "");  // beyond the three players of the game
}

TEST(ResultNames, FindsTheThreePatterns) {
    struct Case {
        // A view is enough here, as the lines are string literals.
        std::string_view line;
        std::vector<std::string> names;
    };
    // A name lies between a fixed opening and a fixed end: "Kampf gegen " up to " (", "Kontakt mit
    // " up to " /", and "steht " up to " mit". If the end is missing there is no name; if nothing
    // lies between, the name is empty. Letter case counts, and one line can give several names.
    const Case cases[] = {
        {"Kampf gegen Zorro (ab003): verloren", {"Zorro"}},
        {"Kampf gegen Die Roten Reiter (ab003)", {"Die Roten Reiter"}},
        {"Kontakt mit Felsenvolk / ac002", {"Felsenvolk"}},
        {"Bei ab002 steht Nordmark mit 300 Leuten.", {"Nordmark"}},
        {"Kampf gegen Zorro ohne Klammer", {}},
        {"Kampf gegen Ali (a) und Kampf gegen Bea (b)", {"Ali", "Bea"}},
        {"Kampf gegen  (ab001)", {""}},
        {"kampf gegen Klein (ab001)", {}},
    };
    for (const Case& c : cases) EXPECT_EQ(namesInLine(c.line), c.names) << c.line;
}

TEST_F(ResultReader, AMissingFileIsReportedAndSkipped) {
    fs::remove(dir / "res01_01.dat");
    // False means that some file was missing, not that nothing was read: rounds 0 and 2 are still
    // used, and Zorro moves up to slot 2.
    EXPECT_FALSE(read(2, 1, 2));
    ASSERT_EQ(notices.entries.size(), 1u);
    EXPECT_EQ(notices.entries[0].text, "Resultfile res01_01.dat kann nicht geoeffnet werden !");
    EXPECT_EQ(notices.entries[0].kind, NoticeKind::Warning);
    EXPECT_EQ(state->gameName, "Nebelsee");
    EXPECT_EQ(state->player(1).playerName, "Nordmark");
    EXPECT_EQ(state->player(2).playerName, "Zorro");

    // The asked round itself: its sections are skipped, the name search still runs.
    notices.entries.clear();
    EXPECT_FALSE(read(3, 1, 3));
    ASSERT_FALSE(notices.entries.empty());
    // Round 1 is still missing too and may add a notice of its own, so the test checks just the
    // first one, which is for the round asked for.
    EXPECT_EQ(notices.entries[0].text, "Resultfile res03_01.dat kann nicht geoeffnet werden !");
    EXPECT_EQ(state->gameName, "Nebelsee");
}

TEST_F(ResultReader, ReadsAgainOnlyFilesThatChanged) {
    ASSERT_TRUE(read(2, 1, 2));
    // One file each for rounds 0, 1 and 2. The counter runs on over the calls, so an unchanged 3
    // after the second read means that no file was opened again.
    EXPECT_EQ(cache.filesRead(), 3);
    ASSERT_TRUE(read(2, 1, 2));
    EXPECT_EQ(cache.filesRead(), 3);

    // A changed earlier file is read again, and what it says now counts.
    std::string text = dir.read("res00_01.dat");
    // Both names have eight letters, so the size of the file stays the same.
    text.replace(text.find("Nordmark"), 8, "Suedmark");
    dir.write("res00_01.dat", text);
    // With an equal size the time has to show the change, and two writes in quick succession could
    // carry the same time; five seconds make the difference certain.
    fs::last_write_time(dir / "res00_01.dat", fs::last_write_time(dir / "res00_01.dat") + std::chrono::seconds(5));
    // The three slots are full after the first read, and Suedmark would otherwise be dropped for
    // lack of an empty one.
    for (int p = 1; p <= kMaxPlayers; ++p) state->player(p).playerName.clear();
    ASSERT_TRUE(read(2, 1, 2));
    EXPECT_EQ(cache.filesRead(), 4);
    EXPECT_EQ(state->player(1).playerName, "Suedmark");
}

TEST_F(ResultReader, DamagedFilesAreReadWithoutHarm) {
    const std::string longLine(10000, 'x');
    // Sizes and counts are too large, negative or followed by letters, some lines are far longer
    // than their fields, and the last number does not fit an int.
    const std::string text = crlf({
        "----Dimension des Spielfelds", "999", "-4",
        "----Zahl der Spieler", "40",
        "----Sippen", "500", longLine, "ab001",
        "----Siedlungen", "-3",
        "----Verbuendete", "99", "a", "b",
        "----Artefakte", "7x",
        "----Mitteilungen", "2", longLine,
        "----Einfluss", "*{~a!" + longLine,
        "----Name", longLine,
        "----Johoos", "99999999999999999999",
    });
    dir.write("res00_04.dat", text);
    ASSERT_TRUE(readResultFile(*state, allies, 0, 4, 0, folder, notices, nullptr));
    // 999 is cut to the widest map and -4 raised to 0.
    EXPECT_EQ(state->mapWidth, kMaxWidth);
    EXPECT_EQ(state->mapHeight, 0);
    EXPECT_EQ(state->playerCount, kMaxPlayers);
    // Counts are limited to the lines that follow and to the tables.
    ASSERT_EQ(state->player(0).clanCount, 19);  // every line that follows
    // A clan line is brought to the record's length whether it is too long or, like "ab001", too
    // short.
    EXPECT_EQ(state->player(0).clans[0].text.size(), ClanRecord::kLength);
    EXPECT_EQ(state->settlementCount, 0);
    EXPECT_EQ(allies.count, kMaxAllies);
    // The digits at the front of "7x" count and the rest is ignored. As with the clans, the lines
    // taken run on past the following titles.
    EXPECT_EQ(state->player(0).artefactCount, 7);
    ASSERT_EQ(state->player(0).messages.count, 2);
    EXPECT_EQ(state->player(0).messages.entries[0].size(), kMessageLength);
    EXPECT_EQ(state->player(0).playerName.size(), kNameLength);
    EXPECT_EQ(state->player(0).johoos, INT_MAX);

    // Garbage, and a file of nothing but line ends.
    dir.write("res01_04.dat", "\0\xff\r\n----\r\n\r\n\n\n----Sippen"s);
    // A file without any usable section still counts as read, since success depends on the files
    // being there and not on what they contain.
    EXPECT_TRUE(readResultFile(*state, allies, 1, 4, 1, folder, notices, nullptr));
    dir.write("res02_04.dat", "");
    // Round 3 has no file, so the call fails; the empty file of round 2 just has to be survived on
    // the way.
    EXPECT_FALSE(readResultFile(*state, allies, 3, 4, 3, folder, notices, nullptr));
}

TEST_F(ResultReader, InfluenceCharactersThatNameNoPlayerCountAsNone) {
    dir.write("res00_05.dat", crlf({"----Dimension des Spielfelds", "5", "1", "----Einfluss", "*m{A"}));
    ASSERT_TRUE(readResultFile(*state, allies, 0, 5, 0, folder, notices, nullptr));
    // '*' becomes the number of the player asked for, here 5.
    EXPECT_EQ(state->influence(1, 1), 5);
    // 'm' - 'a' = 12, still a player's number; '{' comes right after 'z' and names nobody, nor
    // does a capital letter.
    EXPECT_EQ(state->influence(2, 1), 12);
    EXPECT_EQ(state->influence(3, 1), 0);
    EXPECT_EQ(state->influence(4, 1), 0);
    EXPECT_EQ(state->influence(5, 1), 0);  // beyond the short row
}

}  // namespace
}  // namespace torvinel
