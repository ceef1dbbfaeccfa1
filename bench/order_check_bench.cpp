// The order check of a full move: 200 lines of a realm with 200 clans on 130 x 100 fields,
// from reading the result file to the findings, against reading the result file alone (what
// torvinel-gm report does before printing). With TORVINEL_BENCH_GAME=DIR in the environment
// the game folder is also written to DIR, for timing the two commands as whole processes:
// `torvinel-gm check-move DIR --player 1` against `torvinel-gm report DIR --player 1`.
#include <cstdlib>
#include <stdexcept>
#include <filesystem>
#include <memory>

#include <benchmark/benchmark.h>
#include <fmt/format.h>

#include "bench_game.h"
#include "evaluation/order_check.h"
#include "evaluation/result_files.h"
#include "state/map_view.h"
#include "state/move_files.h"
#include "state/result_reader.h"
#include "state/round_file.h"

namespace {

using namespace torvinel;

constexpr int kPlayer = 1;

// Round 0 of the largest game with 200 clans per realm, the result file of player 1 and a
// move of 200 lines for it: whole clans walking and working, splits (refused: the realm
// has 200 clans), messages and alliances.
void writeGame(bench::BenchGame& g, const std::filesystem::path& dir) {
    const DataFolder folder(dir);
    if (!writeRoundFile(*g.state, folder, g.notices)) throw std::runtime_error("cannot write the round file");
    Random random(7);
    EvaluationContext ctx(*g.state, folder, folder, random, g.progress, g.notices);
    if (!writePlayerResultFile(ctx, kPlayer)) throw std::runtime_error("cannot write the result file");
    TextWriter move;
    const PlayerState& realm = g.state->player(kPlayer);
    for (int line = 0; line < kMaxMoveLines; ++line) {
        const std::string field(realm.clans[1 + line % realm.clanCount].position());
        switch (line % 10) {
            case 0: move.linef("Tweet:alle:Nachricht %d an alle", line); break;
            case 1: move.line("Bund+:Niemand"); break;
            case 2: move.linef("%s,0010,o,o,s,bef:a", field); break;
            default: move.linef("%s,alle,o,o,s,s,p,bef:a,n,n,w,w,p,p,rufe:%s:hallo,baue,mauer", field, field); break;
        }
    }
    if (!folder.writeFile(moveFileName(0, kPlayer), move.text())) throw std::runtime_error("cannot write the move");
}

struct CheckGame {
    CheckGame() {
        g.fillClans(kMaxClans);
        writeGame(g, g.folder.path());
        if (const char* keep = std::getenv("TORVINEL_BENCH_GAME")) {
            std::filesystem::create_directories(keep);
            writeGame(g, keep);
        }
    }
    bench::BenchGame g;
};

CheckGame& game() {
    static CheckGame instance;
    return instance;
}

// What check-move does: the result, the map of the round, the check of the move file.
void BM_CheckMove(benchmark::State& run) {
    CheckGame& c = game();
    std::size_t findings = 0;
    for (auto _ : run) {
        auto state = std::make_unique<GameState>();
        AllyList allies;
        RecordingNotices notices;
        ResultCache cache;
        readResultFile(*state, allies, 0, kPlayer, 0, c.g.game, notices, &cache);
        loadMapView(*state, 0, kPlayer, c.g.game, notices, &cache);
        auto found = checkMoveFile(*state, kPlayer, c.g.game, moveFileName(0, kPlayer));
        findings = found ? found->size() : 0;
        benchmark::DoNotOptimize(found);
    }
    run.counters["findings"] = static_cast<double>(findings);
}
BENCHMARK(BM_CheckMove)->Unit(benchmark::kMillisecond);

// What report does before printing: the result.
void BM_ReadResultAsReportDoes(benchmark::State& run) {
    CheckGame& c = game();
    for (auto _ : run) {
        auto state = std::make_unique<GameState>();
        AllyList allies;
        RecordingNotices notices;
        readResultFile(*state, allies, 0, kPlayer, 0, c.g.game, notices);
        benchmark::DoNotOptimize(state);
    }
}
BENCHMARK(BM_ReadResultAsReportDoes)->Unit(benchmark::kMillisecond);

// The check alone, on a result already read.
void BM_CheckOrdersOnly(benchmark::State& run) {
    CheckGame& c = game();
    auto state = std::make_unique<GameState>();
    AllyList allies;
    RecordingNotices notices;
    ResultCache cache;
    readResultFile(*state, allies, 0, kPlayer, 0, c.g.game, notices, &cache);
    loadMapView(*state, 0, kPlayer, c.g.game, notices, &cache);
    for (auto _ : run) {
        auto found = checkMoveFile(*state, kPlayer, c.g.game, moveFileName(0, kPlayer));
        benchmark::DoNotOptimize(found);
    }
}
BENCHMARK(BM_CheckOrdersOnly)->Unit(benchmark::kMillisecond);

}  // namespace
