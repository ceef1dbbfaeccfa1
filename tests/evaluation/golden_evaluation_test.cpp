// One round of a hand-made game, evaluated from its files: the action log and every clan
// after every step are compared with files worked out by hand (see the fixture's README).
#include <gmock/gmock.h>
#include <gtest/gtest.h>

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

TEST(GoldenEvaluation, TheRoundOfTheSmallGameGivesTheLogAndStepsWorkedOutByHand) {
    test::ScratchDir dir;
    test::ScratchDir lists;
    for (const char* name : {"runde000.dat", "zug00_01.txt", "zug00_02.txt"})
        fs::copy_file(test::fixture(std::string("golden/") + name), dir / name);

    auto state = std::make_unique<GameState>();
    state->round = 0;
    DataFolder game(dir.path());
    DataFolder listFolder(lists.path());
    Random random(12345);
    RecordingProgress progress;
    RecordingNotices notices;
    EvaluationContext ctx(*state, game, listFolder, random, progress, notices);
    ASSERT_TRUE(runEvaluation(ctx));

    EXPECT_EQ(dir.read("aktio001.dat"), test::readFile(test::fixture("golden/expected/aktio001.dat")));

    auto next = std::make_unique<GameState>();
    ASSERT_TRUE(readRoundFile(*next, 1, game, notices));
    EXPECT_EQ(stepTable(*next), test::readFile(test::fixture("golden/expected/steps.txt")));
    const MessageList& messages = next->player(1).messages;
    std::vector<std::string> texts;
    for (int i = 1; i <= messages.count; ++i) texts.push_back(messages.entries[i].str());
    EXPECT_THAT(texts, ::testing::Contains("'Adler' sind auf Feld ab004 in eine Falle geraten. Verluste : 19."));
}

}  // namespace
}  // namespace torvinel
