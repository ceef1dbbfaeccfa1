// The influence map of a full game: 130 x 100 fields, 12 realms of 200 clans each. The
// computation that visits only fields within reach against the literal one that compares
// every pair of land fields for every realm (about 2 * 10^9 distances); both give the same
// map, which the literal benchmark checks. And the result files of all positions.

#include <benchmark/benchmark.h>

#include <memory>

#include "bench_game.h"
#include "evaluation/player_view.h"
#include "evaluation/scores.h"
#include "evaluation/result_writer.h"
#include "support/influence_reference.h"

namespace torvinel {
namespace {

struct ScoredGame : bench::BenchGame {
    ScoredGame() {
        fillClans(kMaxClans);
        // Realms of different sight: some with many Johoos see and reach far.
        for (int p = 1; p <= state->playerCount; ++p) {
            state->player(p).johoos = (p % 4) * 150;
            state->player(p).recomputeSightRange();
        }
        fast = std::make_unique<GameState>(*state);
        computeInfluence(*fast);
    }
    std::unique_ptr<GameState> fast;
};

ScoredGame& scoredGame() {
    static ScoredGame g;
    return g;
}

void BM_InfluenceFast(benchmark::State& run) {
    ScoredGame& g = scoredGame();
    auto work = std::make_unique<GameState>(*g.state);
    for (auto _ : run) {
        computeInfluence(*work);
        benchmark::DoNotOptimize(work->influence);
    }
}
BENCHMARK(BM_InfluenceFast)->Unit(benchmark::kMillisecond);

void BM_InfluenceLiteral(benchmark::State& run) {
    ScoredGame& g = scoredGame();
    auto work = std::make_unique<GameState>(*g.state);
    for (auto _ : run) {
        test::computeInfluenceLiterally(*work);
        benchmark::DoNotOptimize(work->influence);
    }
    int differing = 0;
    for (int y = 1; y <= work->mapHeight; ++y)
        for (int x = 1; x <= work->mapWidth; ++x) differing += work->influence(x, y) != g.fast->influence(x, y);
    if (differing != 0) run.SkipWithError("the fast influence differs from the literal one");
    run.counters["differing_fields"] = differing;
}
BENCHMARK(BM_InfluenceLiteral)->Unit(benchmark::kMillisecond)->Iterations(1);

// Every position's result file of a full game, with the views of the 24 steps.
void BM_ResultFiles(benchmark::State& run) {
    ScoredGame& g = scoredGame();
    auto work = std::make_unique<GameState>(*g.fast);
    Random random(7);
    for (auto _ : run) {
        for (int p = 0; p <= work->playerCount; ++p) {
            buildView(*work, p, random);
            writeResultFile(*work, p, g.game, random, g.notices);
        }
    }
}
BENCHMARK(BM_ResultFiles)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace torvinel
