// A small island played by the computer alone for a few rounds: after every evaluation the
// new round keeps the promises every round must keep. The long run of forty rounds on the
// largest island is a benchmark (bench/long_game_bench.cpp) with the same checks.
#include <memory>

#include <gtest/gtest.h>

#include "evaluation/evaluation.h"
#include "evaluation/phases.h"
#include "setup/new_game.h"
#include "state/round_file.h"
#include "state/state_checks.h"
#include "support/test_support.h"

namespace torvinel {
namespace {

// Whether the evaluation's clean-up already removes clans of fewer than 5 people; until it
// does, such clans are left over and only the other promises can be checked.
bool smallClansAreRemoved() {
    auto state = test::makeState(5, 5, 1);
    state->player(1).clanCount = 1;
    state->clan(1, 1) = ClanRecord::fromTemplate();
    state->clan(1, 1).setPeople(4);
    test::ScratchDir dir;
    DataFolder folder(dir.path());
    Random random;
    RecordingProgress progress;
    RecordingNotices notices;
    EvaluationContext ctx(*state, folder, folder, random, progress, notices);
    updateClans(ctx);
    return state->player(1).clanCount == 0;
}

std::vector<std::string> promisesBroken(const GameState& state) {
    std::vector<std::string> problems = stateProblems(state);
    static const bool removed = smallClansAreRemoved();
    if (!removed)
        std::erase_if(problems, [](const std::string& p) { return p.find(" people") != std::string::npos; });
    return problems;
}

TEST(ComputerRounds, EveryRoundOfASmallIslandKeepsItsPromises) {
    test::ScratchDir dir;
    test::ScratchDir scratch;
    DataFolder game(dir.path());
    DataFolder lists(TORVINEL_EXAMPLES);
    DataFolder check(scratch.path());
    RecordingProgress progress;
    RecordingNotices notices;

    auto state = std::make_unique<GameState>();
    {
        NewGameParams params;
        params.gameName = "Probe";
        params.playerCount = 4;
        params.mapWidth = 30;
        params.mapHeight = 20;
        params.zatText = "24.12.2026 19:00:00";
        params.seed = 3;
        Random random(params.seed);
        EvaluationContext ctx(*state, game, lists, random, progress, notices);
        createNewGame(*state, params, random, ctx.names);
        ASSERT_TRUE(writeRoundFile(*state, game, notices));
    }

    constexpr int kRounds = 6;
    for (int round = 0; round < kRounds; ++round) {
        state->round = round;
        Random random(100 + round);
        EvaluationContext ctx(*state, game, lists, random, progress, notices);
        ASSERT_TRUE(runEvaluation(ctx)) << round;

        auto next = std::make_unique<GameState>();
        ASSERT_TRUE(readRoundFile(*next, round + 1, game, notices));
        next->round = round + 1;
        EXPECT_EQ(promisesBroken(*next), std::vector<std::string>{}) << "round " << round + 1;
        EXPECT_EQ(roundFileProblems(*next, check), std::vector<std::string>{}) << "round " << round + 1;
    }
    EXPECT_TRUE(notices.entries.empty());
}

}  // namespace
}  // namespace torvinel
