// One round of a hand-made game, evaluated from its files: the action log and every clan
// after every step are compared with files worked out by hand (see the fixture's README).
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "evaluation/evaluation.h"
#include "state/round_file.h"
#include "support/test_support.h"

namespace torvinel {
namespace {

namespace fs = std::filesystem;

std::string stepTable(const GameState& state) {
    std::string out;
    for (int step = 1; step <= kMaxSteps; ++step) {
        out += fmt::format("{:2d}:", step);
        const char* separator = " ";
        for (int p = 1; p <= state.playerCount; ++p)
            for (int c = 1; c <= state.player(p).stepClanCount; ++c) {
                const ClanRecord& clan = state.player(p).stepClans[c][step];
                out += fmt::format("{}{}/{} {} {}", separator, p, c, clan.position(), clan.people());
                separator = ", ";
            }
        out += "\n";
    }
    return out;
}

// A game folder holding the round 0 files of one fixture scene, evaluated with seed 12345.
struct EvaluatedScene {
    explicit EvaluatedScene(const std::string& scene) {
        for (const char* name : {"runde000.dat", "zug00_01.txt", "zug00_02.txt"})
            fs::copy_file(test::fixture(scene + name), dir / name);
        state->round = 0;
        EvaluationContext ctx(*state, game, listFolder, random, progress, notices);
        evaluated = runEvaluation(ctx);
        read = readRoundFile(*next, 1, game, notices);
    }

    std::vector<std::string> messages(int player) const {
        const MessageList& list = next->player(player).messages;
        std::vector<std::string> texts;
        for (int i = 1; i <= list.count; ++i) texts.push_back(list.entries[i].str());
        return texts;
    }

    test::ScratchDir dir;
    test::ScratchDir lists;
    DataFolder game{dir.path()};
    DataFolder listFolder{lists.path()};
    Random random{12345};
    RecordingProgress progress;
    RecordingNotices notices;
    std::unique_ptr<GameState> state = std::make_unique<GameState>();
    std::unique_ptr<GameState> next = std::make_unique<GameState>();  // round 1 as written
    bool evaluated = false;
    bool read = false;
};

// The lines of a file from the line title up to the line next (not included).
std::string section(const std::string& file, const std::string& title, const std::string& next) {
    const std::size_t start = file.find("\r\n" + title + "\r\n");
    const std::size_t end = file.find("\r\n" + next + "\r\n", start + 1);
    if (start == std::string::npos || end == std::string::npos) return "missing " + title;
    return file.substr(start + 2, end - start);
}

TEST(GoldenEvaluation, TheRoundOfTheSmallGameGivesTheLogAndStepsWorkedOutByHand) {
    EvaluatedScene scene("golden/");
    ASSERT_TRUE(scene.evaluated);
    EXPECT_EQ(scene.dir.read("aktio001.dat"), test::readFile(test::fixture("golden/expected/aktio001.dat")));
    ASSERT_TRUE(scene.read);
    EXPECT_EQ(stepTable(*scene.next), test::readFile(test::fixture("golden/expected/steps.txt")));
    EXPECT_THAT(scene.messages(1), ::testing::Contains("'Adler' sind auf Feld ab004 in eine Falle geraten. Verluste : 19."));
}

TEST(GoldenEvaluation, AFightOfTwoRealmsGivesTheLogReportsAndRoundWorkedOutByHand) {
    EvaluatedScene scene("golden/fight/");
    ASSERT_TRUE(scene.evaluated);
    EXPECT_EQ(scene.dir.read("aktio001.dat"), test::readFile(test::fixture("golden/fight/expected/aktio001.dat")));
    ASSERT_TRUE(scene.read);
    const GameState& next = *scene.next;
    EXPECT_EQ(stepTable(next), test::readFile(test::fixture("golden/fight/expected/steps.txt")));

    // The sections of the round file that the actions decide (the founding's farmland aside,
    // the change of round leaves them alone).
    const std::string round = scene.dir.read("runde001.dat");
    const std::string wonFights = "Gewonnene K\xe4mpfe :";
    EXPECT_EQ(section(round, "Feld 1 :", "Feld 2 :") + section(round, "Magie :", "Hoehe :") +
                  section(round, "Holz-Vorrat :", "Stein-Vorrat :") +
                  section(round, "Stein-Vorrat :", "D\xfcnger-Vorrat :") +
                  section(round, "Holz-Verbrauch :", "Stein-Verbrauch :") +
                  section(round, "Stein-Verbrauch :", "D\xfcnger-Verbrauch :") +
                  section(round, "Siedlungen :", "magische Befehle :") +
                  section(round, "Kaempfe :", "Kontakte :") + section(round, "Kontakte :", wonFights) +
                  section(round, wonFights, "TweetCounter :"),
              test::readFile(test::fixture("golden/fight/expected/sections.txt")));

    // Adler is gone from the table, Baer keeps the loot and its losses.
    ASSERT_EQ(next.player(1).clanCount, 2);
    EXPECT_EQ(next.clan(1, 1).name(), "Eule");
    EXPECT_EQ(next.clan(1, 2).name(), "Fuchs");
    ASSERT_EQ(next.player(2).clanCount, 2);
    EXPECT_EQ(next.clan(2, 1).name(), "Baer");
    EXPECT_EQ(next.clan(2, 1).position(), "ae003");
    EXPECT_EQ(next.clan(2, 1).supplies(), 60);
    EXPECT_EQ(next.clan(2, 1).lossPercent(), 66);
    // Adler's two elf stones spill past the artefact already lying on ae003.
    EXPECT_EQ(next.artefactField(6, 3), 's');
    EXPECT_EQ(next.artefactField(7, 3), 's');
    EXPECT_EQ(next.underlay(5, 3), '.');

    // The tweets' separators come first, then what the steps told each realm.
    const std::string separator = "__________________________";
    auto firstFour = [](std::vector<std::string> texts) {
        texts.resize(std::min<std::size_t>(texts.size(), 4));
        return texts;
    };
    // Fuchs founds its settlement in step 1 before the clans of that step meet.
    auto firstFive = [](std::vector<std::string> texts) {
        texts.resize(std::min<std::size_t>(texts.size(), 5));
        return texts;
    };
    EXPECT_THAT(firstFive(scene.messages(1)),
                ::testing::ElementsAre(separator, " ", "Auf ab006 wurde eine neue Siedlung gegr\xfcndet.",
                                       "ag005 : Kontakt mit Bert",
                                       "ae003, 3. Schritt : Kampf gegen Bert (-200) : (-200, total)"));
    EXPECT_THAT(firstFour(scene.messages(2)),
                ::testing::ElementsAre(separator, " ", "ag005 : Kontakt mit Anna",
                                       "ae003, 3. Schritt : Kampf gegen Anna (-200) : (-200, +50 Vorrat)"));
    // The change of round farms three fields around the new settlement and harvests 3 x 12.
    EXPECT_THAT(scene.messages(1), ::testing::Contains("Nahrungs-Ernte : 36"));
    // Sighting after the change of round: each realm sees the other's clan 2.83 fields away.
    EXPECT_THAT(scene.messages(1), ::testing::Contains(::testing::MatchesRegex("Auf ae003 steht Bert mit [0-9]+ Leuten\\.")));
    EXPECT_THAT(scene.messages(2), ::testing::Contains(::testing::MatchesRegex("Auf ag005 steht Anna mit [0-9]+ Leuten\\.")));
}

}  // namespace
}  // namespace torvinel
