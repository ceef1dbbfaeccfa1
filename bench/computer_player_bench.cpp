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
#include "evaluation/computer_player.h"
#include "bench_game.h"
#include "setup/new_game.h"
#include "state/move_files.h"
#include "state/round_file.h"

namespace torvinel {
namespace {

namespace fs = std::filesystem;

// Round 0 of the largest game, written into its folder.
struct Game : bench::BenchGame {
    Game() { writeRoundFile(*state, game, notices); }

    void removeMoveFiles(int round) const {
        for (int p = 0; p <= state->playerCount; ++p) fs::remove(folder.path() / moveFileName(round, p));
    }

    // Gives every realm `clans` more clans, as a realm has them after some rounds, and the
    // stone and wood to found settlements.
    void crowd(int clans) {
        fillClans(clans + 1);
        for (int p = 1; p <= state->playerCount; ++p) {
            state->player(p).stone = 5;
            state->player(p).wood = 5;
        }
    }

    // Puts `count` settlements of the given extent on dry fields, each listing the fields of
    // the 5 x 5 block around its centre, owned in turn by the realms.
    void settle(int count, int extent) {
        for (int s = 1; s <= count; ++s) {
            FieldXY centre;
            do centre = random.field(state->mapWidth - 4, state->mapHeight - 4);
            while (state->surface(centre.x + 2, centre.y + 2) == 'w');
            centre.x += 2;
            centre.y += 2;
            state->settlementCount = s;
            SettlementRecord& r = state->settlement(s);
            r = SettlementRecord::fromTemplate();
            r.setPosition(formatCoord(centre));
            r.setOwner(1 + (s - 1) % state->playerCount);
            r.setExtent(extent);
            state->surface[centre] = 'l';
            int slot = 0;
            for (int dx = -2; dx <= 2; ++dx)
                for (int dy = -2; dy <= 2; ++dy) {
                    if ((dx == 0 && dy == 0) || slot >= extent - 1) continue;
                    r.setField(++slot, formatCoord(centre.x + dx, centre.y + dy));
                    if (state->surface(centre.x + dx, centre.y + dy) != 'w') state->surface(centre.x + dx, centre.y + dy) = 'd';
                }
        }
    }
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

// 200 clans per realm on an island with 150 settlements of extent 24: every clan search
// asks which settlement covers a field.
void BM_ComputerMovesSettled(benchmark::State& run) {
    Game g;
    g.crowd(199);
    g.settle(150, 24);
    generateAll(g, run);
}
BENCHMARK(BM_ComputerMovesSettled)->Unit(benchmark::kMillisecond);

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
