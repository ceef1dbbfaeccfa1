// The evaluation of a full game: 130 x 100 fields, 12 realms of 200 clans each, every clan
// with a command line of 140 characters. Measures order preparation and the 24 steps, each
// alone and together, and the whole evaluation from the files.

#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <random>
#include <string>

#include "evaluation/evaluation.h"
#include "evaluation/folder_evaluation.h"
#include "evaluation/phases.h"
#include "bench_game.h"
#include "setup/new_game.h"
#include "state/move_files.h"
#include "state/round_file.h"

namespace torvinel {
namespace {

namespace fs = std::filesystem;

// A program of random steps with a few commands between them, filling the line.
std::string fullProgram(Random& random) {
    static const char* const kTokens[] = {"n", "s", "o", "w", "n", "s", "o", "w", "p", "bef:a", "acker:60", "baue"};
    std::string program;
    for (;;) {
        std::string token = kTokens[random.upTo(11)];
        if (11 + program.size() + token.size() + 1 > kMoveLineLength) break;
        program += token + ",";
    }
    program.pop_back();
    return program;
}

// Round 0 of a generated game whose realms have 200 clans each, on random dry fields, and a
// full command line for every clan; the evaluation start already done.
struct FullGame : bench::BenchGame {
    FullGame() {
        fillClans(kMaxClans);
        for (int p = 1; p <= state->playerCount; ++p) {
            const PlayerState& player = state->player(p);
            std::string moves;
            for (int c = 1; c <= kMaxClans; ++c) {
                std::string line = std::string(player.clans[c].position()) + ",alle," + fullProgram(random);
                state->moveLines[p][c - 1] = line;
                moves += line + "\r\n";
            }
            game.writeFile(moveFileName(0, p), moves);
        }
        writeRoundFile(*state, game, notices);
        initEvaluation(*state);
    }
};

FullGame& fullGame() {
    static FullGame g;
    return g;
}

// Runs phases on a fresh copy of the prepared game in every iteration.
template <typename Phases>
void onFullGameCopies(benchmark::State& run, Phases phases) {
    bench::onCopies(run, fullGame(), phases);
    run.counters["lines"] = 12.0 * kMaxClans;
}

void BM_PrepareOrders(benchmark::State& run) {
    onFullGameCopies(run, [](EvaluationContext& ctx) { prepareOrders(ctx); });
}
BENCHMARK(BM_PrepareOrders)->Unit(benchmark::kMillisecond);

void BM_PrepareOrdersAndRunActions(benchmark::State& run) {
    onFullGameCopies(run, [](EvaluationContext& ctx) {
        prepareOrders(ctx);
        runActions(ctx);
    });
}
BENCHMARK(BM_PrepareOrdersAndRunActions)->Unit(benchmark::kMillisecond);

// Every phase from reading round 0 and the twelve move files to writing round 1.
void BM_WholeEvaluation(benchmark::State& run) {
    FullGame& g = fullGame();
    auto work = std::make_unique<GameState>();
    for (auto _ : run) {
        work->round = 0;
        Random random(7);
        EvaluationContext ctx(*work, g.game, g.game, random, g.progress, g.notices);
        benchmark::DoNotOptimize(runEvaluation(ctx));
    }
}
BENCHMARK(BM_WholeEvaluation)->Unit(benchmark::kMillisecond);

// The same as the game master runs it: locked, every file staged and put into place at the
// end. The new round's files are removed between the runs, untimed, so each run is a first.
void BM_WholeEvaluationInFolder(benchmark::State& run) {
    FullGame& g = fullGame();
    auto work = std::make_unique<GameState>();
    for (auto _ : run) {
        run.PauseTiming();
        std::error_code ec;
        for (const std::string& name : {roundFileName(1), std::string("aktio001.dat")}) fs::remove(g.game.dir() / name, ec);
        run.ResumeTiming();
        work->round = 0;
        Random random(7);
        EvaluationContext ctx(*work, g.game, g.game, random, g.progress, g.notices);
        if (!evaluateRoundInFolder(ctx).evaluated) run.SkipWithError("the evaluation failed");
    }
}
BENCHMARK(BM_WholeEvaluationInFolder)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace torvinel
