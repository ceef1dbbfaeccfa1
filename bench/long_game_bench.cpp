// Forty rounds of a game of the largest size (130 x 100 fields, 12 realms) played by the
// computer alone, each evaluated with a fixed seed, as `torvinel-gm new-game` and forty
// `torvinel-gm evaluate` would. After every evaluation the new round file is read back and
// checked for the promises every round keeps; the time of each evaluation is reported.
// The second benchmark measures the evaluation of round 40 alone, for profiling.

#include <benchmark/benchmark.h>

#include <chrono>
#include <ctime>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "bench_game.h"
#include "evaluation/evaluation.h"
#include "evaluation/phases.h"
#include "setup/new_game.h"
#include "state/move_files.h"
#include "state/round_file.h"
#include "state/state_checks.h"

namespace torvinel {
namespace {

constexpr int kRounds = 40;
constexpr std::uint32_t kFirstSeed = 1000;  // round r is evaluated with kFirstSeed + r

// Round 0 of a new game in `game`, as torvinel-gm new-game writes it.
void createGame(const DataFolder& game, const DataFolder& lists) {
    auto state = std::make_unique<GameState>();
    const NewGameParams params = bench::largestGameParams("Lang");
    Random random(params.seed);
    RecordingProgress progress;
    RecordingNotices notices;
    EvaluationContext ctx(*state, game, lists, random, progress, notices);
    createNewGame(*state, params, random, ctx.names);
    computeScores(ctx);
    writeRoundFile(*state, game, notices);
    writeResultFiles(ctx);
}

// Evaluates `round` of the game in `game` with its fixed seed.
bool evaluate(GameState& state, const DataFolder& game, const DataFolder& lists, int round) {
    RecordingProgress progress;
    RecordingNotices notices;
    Random random(kFirstSeed + round);
    state.round = round;
    EvaluationContext ctx(state, game, lists, random, progress, notices);
    return runEvaluation(ctx);
}

// What the new round file of `round` breaks; empty when every promise holds.
std::vector<std::string> check(int round, const DataFolder& game, const DataFolder& scratch) {
    auto state = std::make_unique<GameState>();
    RecordingNotices notices;
    if (!readRoundFile(*state, round, game, notices)) return {"the round file cannot be read"};
    state->round = round;
    std::vector<std::string> problems = stateProblems(*state);
    for (std::string& p : roundFileProblems(*state, scratch)) problems.push_back(std::move(p));
    return problems;
}

int clanCount(const GameState& state) {
    int clans = 0;
    for (int p = 1; p <= state.playerCount; ++p) clans += state.player(p).clanCount;
    return clans;
}

// A new game in `game` whose rounds before the last are evaluated; the state after them.
std::unique_ptr<GameState> playUpToLastRound(const DataFolder& game, const DataFolder& lists) {
    createGame(game, lists);
    auto state = std::make_unique<GameState>();
    for (int round = 0; round < kRounds; ++round) evaluate(*state, game, lists, round);
    return state;
}

// Wall-clock time and the process's processor time of each evaluation go to stderr; the
// counters give their means, the slowest round and the number of broken promises found.
void BM_FortyComputerRounds(benchmark::State& run) {
    using Clock = std::chrono::steady_clock;
    const DataFolder lists(TORVINEL_EXAMPLES);
    for (auto _ : run) {
        run.PauseTiming();
        bench::BenchFolder folder, scratchFolder;
        const DataFolder game(folder.path()), scratch(scratchFolder.path());
        createGame(game, lists);
        auto state = std::make_unique<GameState>();
        int problems = 0;
        double wall = 0, cpu = 0, slowest = 0;
        run.ResumeTiming();
        for (int round = 0; round < kRounds; ++round) {
            const auto start = Clock::now();
            const std::clock_t cpuStart = std::clock();
            if (!evaluate(*state, game, lists, round)) {
                run.SkipWithError("an evaluation failed");
                return;
            }
            const double cpuMs = 1000.0 * static_cast<double>(std::clock() - cpuStart) / CLOCKS_PER_SEC;
            const double wallMs = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
            wall += wallMs;
            cpu += cpuMs;
            slowest = std::max(slowest, wallMs);

            run.PauseTiming();
            const std::vector<std::string> found = check(round + 1, game, scratch);
            problems += static_cast<int>(found.size());
            std::fprintf(stderr, "round %2d: %7.1f ms (processor %6.1f ms), %3d clans, %d problems%s%s\n", round + 1,
                         wallMs, cpuMs, clanCount(*state), static_cast<int>(found.size()),
                         found.empty() ? "" : ", the first: ", found.empty() ? "" : found.front().c_str());
            run.ResumeTiming();
        }
        run.counters["problems"] = problems;
        run.counters["wall_ms_per_round"] = wall / kRounds;
        run.counters["cpu_ms_per_round"] = cpu / kRounds;
        run.counters["slowest_round_ms"] = slowest;
    }
}
BENCHMARK(BM_FortyComputerRounds)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

// The evaluation of round 40 of that game alone, computer moves included.
void BM_EvaluateRound40(benchmark::State& run) {
    const DataFolder lists(TORVINEL_EXAMPLES);
    bench::BenchFolder folder;
    const DataFolder game(folder.path());
    auto state = playUpToLastRound(game, lists);
    for (auto _ : run) {
        run.PauseTiming();
        // The computer's moves of round 40 are generated anew in every iteration.
        for (int p = 1; p <= kMaxPlayers; ++p) std::filesystem::remove(game.resolve(moveFileName(kRounds, p)));
        run.ResumeTiming();
        benchmark::DoNotOptimize(evaluate(*state, game, lists, kRounds));
    }
}
BENCHMARK(BM_EvaluateRound40)->Unit(benchmark::kMillisecond)->UseRealTime();

// The change of round alone on the state of round 40 after its actions.
void BM_NewRoundOfRound40(benchmark::State& run) {
    const DataFolder lists(TORVINEL_EXAMPLES);
    bench::BenchFolder folder;
    const DataFolder game(folder.path());
    auto state = playUpToLastRound(game, lists);
    RecordingNotices notices;
    readRoundFile(*state, kRounds, game, notices);
    auto work = std::make_unique<GameState>();
    RecordingProgress progress;
    for (auto _ : run) {
        run.PauseTiming();
        *work = *state;
        work->round = kRounds;
        Random random(kFirstSeed + kRounds);
        EvaluationContext ctx(*work, game, lists, random, progress, notices);
        run.ResumeTiming();
        newRound(ctx);
    }
}
BENCHMARK(BM_NewRoundOfRound40)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace torvinel
