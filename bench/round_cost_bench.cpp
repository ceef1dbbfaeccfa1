// What one round costs as a game grows old: a never-ending game of the largest size (130 x
// 100 fields, 12 realms, victory condition 6) played by the computer, each round r evaluated
// with seed 1000 + r through the folder's transaction as `torvinel-gm evaluate` does. The
// evaluation of round 40 and of round 119 (computer moves generated anew each time) should
// cost about the same, and so should reading the result file of round 40 and of round 120 as
// `torvinel-gm report` does (a fresh cache each time, as in a new process).
//
// The game is played once, in the order of the benchmarks, up to the round each needs (120
// rounds take a minute or two).

#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>

#include "bench_game.h"
#include "evaluation/folder_evaluation.h"
#include "setup/game_start.h"
#include "state/move_files.h"
#include "state/game_folder.h"
#include "state/result_reader.h"
#include "state/round_file.h"

namespace torvinel {
namespace {

namespace fs = std::filesystem;

constexpr std::uint32_t kFirstSeed = 1000;  // round r is evaluated with kFirstSeed + r

bool evaluateInFolder(const DataFolder& game, const DataFolder& lists, int round, bool replace) {
    auto state = std::make_unique<GameState>();
    state->round = round;
    Random random(kFirstSeed + round);
    RecordingProgress progress;
    RecordingNotices notices;
    EvaluationContext ctx(*state, game, lists, random, progress, notices);
    FolderEvaluationOptions options;
    options.replace = replace;
    return evaluateRoundInFolder(ctx, options).evaluated;
}

// The shared game, played on as far as a benchmark asks.
class LongGame {
public:
    LongGame() : lists_(TORVINEL_EXAMPLES) {}

    // The game holds the round file of `round`; false when it could not be played.
    bool playTo(int round) {
        const DataFolder game(dir());
        if (!game.exists(roundFileName(0)) && !create(game)) return false;
        int last = 0;
        while (game.exists(roundFileName(last + 1))) ++last;
        for (int r = last; r < round; ++r)
            if (!evaluateInFolder(game, lists_, r, false)) return false;
        return true;
    }

    const fs::path& dir() const { return folder_.path(); }
    const DataFolder& lists() const { return lists_; }

private:
    bool create(const DataFolder& game) {
        NewGameParams params = bench::largestGameParams("Lang");
        params.victoryCondition = 6;
        FolderTransaction transaction(game);
        Random random(params.seed);
        auto state = std::make_unique<GameState>();
        RecordingProgress progress;
        RecordingNotices notices;
        EvaluationContext ctx(*state, game, lists_, random, progress, notices);
        return transaction.ok() && startNewGame(ctx, params) && transaction.commit(roundFileName(0));
    }

    bench::BenchFolder folder_;
    DataFolder lists_;
};

LongGame& longGame() {
    static LongGame game;
    return game;
}

// Round `round` evaluated again with the computer's moves made anew; the later rounds must
// not exist yet, or they would be removed.
void evaluateAgain(benchmark::State& run, int round) {
    LongGame& long_ = longGame();
    if (!long_.playTo(round + 1)) {
        run.SkipWithError("the game could not be played");
        return;
    }
    const DataFolder game(long_.dir());
    if (game.exists(roundFileName(round + 2))) {
        run.SkipWithError("the game is older than this benchmark's round");
        return;
    }
    for (auto _ : run) {
        run.PauseTiming();
        for (int p = 1; p <= kMaxPlayers; ++p) fs::remove(game.resolve(moveFileName(round, p)));
        run.ResumeTiming();
        if (!evaluateInFolder(game, long_.lists(), round, true)) {
            run.SkipWithError("the evaluation failed");
            return;
        }
    }
    std::size_t files = 0;
    for ([[maybe_unused]] const auto& entry : fs::directory_iterator(long_.dir())) ++files;
    run.counters["files_in_folder"] = static_cast<double>(files);
}

void BM_EvaluateRound40OfLongGame(benchmark::State& run) { evaluateAgain(run, 40); }
BENCHMARK(BM_EvaluateRound40OfLongGame)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();

void BM_EvaluateRound119OfLongGame(benchmark::State& run) { evaluateAgain(run, 119); }
BENCHMARK(BM_EvaluateRound119OfLongGame)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();

// What `torvinel-gm report --player 1 --round R` reads: the result file of R and the names
// met in every earlier one, with a new cache as a new process has.
void BM_ReportOfLongGame(benchmark::State& run) {
    const int round = static_cast<int>(run.range(0));
    LongGame& long_ = longGame();
    if (!long_.playTo(std::max(round, 120))) {
        run.SkipWithError("the game could not be played");
        return;
    }
    const DataFolder game(long_.dir());
    auto state = std::make_unique<GameState>();
    for (auto _ : run) {
        ResultCache cache;
        AllyList allies;
        RecordingNotices notices;
        benchmark::DoNotOptimize(readResultFile(*state, allies, round, 1, round, game, notices, &cache));
    }
}
BENCHMARK(BM_ReportOfLongGame)->Arg(40)->Arg(120)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();

}  // namespace
}  // namespace torvinel
