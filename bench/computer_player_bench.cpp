// The computer players on a full-size island: 130 x 100 fields, 12 realms, none of which
// sent orders. Measures the orders of all twelve, the whole evaluation of round 0 that
// generates them, and the route search they lean on.

#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <random>
#include <string>

#include "evaluation/evaluation.h"
#include "evaluation/path_finding.h"
#include "setup/computer_player.h"
#include "bench_folder.h"
#include "setup/new_game.h"
#include "state/move_files.h"
#include "state/round_file.h"

namespace torvinel {
namespace {

using bench::BenchFolder;

namespace fs = std::filesystem;

// Round 0 of a generated 130 x 100 game of 12 realms, written into its folder.
struct Game {
    Game() : game(folder.path()), names(game, random) {
        NewGameParams params;
        params.gameName = "Bench";
        params.playerCount = 12;
        params.mapWidth = 130;
        params.mapHeight = 100;
        params.zatMinutes = 1440;
        params.zatText = "24.12.2026 19:00:00";
        params.seed = 7;
        createNewGame(*state, params, random, names);
        writeRoundFile(*state, game, notices);
    }

    void removeMoveFiles(int round) const {
        for (int p = 0; p <= state->playerCount; ++p) fs::remove(folder.path() / moveFileName(round, p));
    }

    // Gives every realm `clans` more clans of 300-999 people on random dry fields, as a realm
    // has them after some rounds.
    void crowd(int clans) {
        for (int p = 1; p <= state->playerCount; ++p) {
            PlayerState& player = state->player(p);
            player.stone = 5;
            player.wood = 5;
            while (player.clanCount < std::min(clans + 1, kMaxClans)) {
                FieldXY f = random.field(state->mapWidth, state->mapHeight);
                if (state->surface[f] == 'w') continue;
                ClanRecord& c = player.clans[++player.clanCount];
                c = ClanRecord::fromTemplate();
                c.setPosition(formatCoord(f));
                c.setPeople(300 + random.upTo(699));
            }
        }
    }

    BenchFolder folder;
    DataFolder game;
    Random random{7};
    NameLists names;
    RecordingNotices notices;
    RecordingProgress progress;
    std::unique_ptr<GameState> state = std::make_unique<GameState>();
};

void generateAll(Game& g, benchmark::State& run) {
    for (auto _ : run) {
        run.PauseTiming();
        g.removeMoveFiles(g.state->round);
        run.ResumeTiming();
        EvaluationContext ctx(*g.state, g.game, g.game, g.random, g.progress, g.notices);
        for (int p = 1; p <= g.state->playerCount; ++p) generateComputerMove(ctx, p);
    }
}

// The orders of all twelve realms of a new game: one clan each.
void BM_ComputerMovesNewGame(benchmark::State& run) {
    Game g;
    generateAll(g, run);
}
BENCHMARK(BM_ComputerMovesNewGame)->Unit(benchmark::kMillisecond);

// The same with many clans per realm, as later in a game.
void BM_ComputerMovesCrowded(benchmark::State& run) {
    Game g;
    g.crowd(static_cast<int>(run.range(0)));
    generateAll(g, run);
    run.counters["clans"] = static_cast<double>(12 * run.range(0));
}
BENCHMARK(BM_ComputerMovesCrowded)->Arg(20)->Arg(100)->Unit(benchmark::kMillisecond);

// The whole evaluation of round 0 with twelve computer players, files included.
void BM_EvaluateRoundZero(benchmark::State& run) {
    Game g;
    for (auto _ : run) {
        run.PauseTiming();
        g.removeMoveFiles(0);
        g.state->round = 0;
        run.ResumeTiming();
        EvaluationContext ctx(*g.state, g.game, g.game, g.random, g.progress, g.notices);
        g.random.seed(7);
        benchmark::DoNotOptimize(runEvaluation(ctx));
    }
}
BENCHMARK(BM_EvaluateRoundZero)->Unit(benchmark::kMillisecond);

// One route of five steps, as the computer players ask for Johoos and mines.
void BM_FindPathFiveSteps(benchmark::State& run) {
    Game g;
    for (auto _ : run) benchmark::DoNotOptimize(findPath(*g.state, g.random, 60, 50, 63, 52));
}
BENCHMARK(BM_FindPathFiveSteps);

}  // namespace
}  // namespace torvinel
