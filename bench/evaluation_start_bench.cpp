// The start of an evaluation on a full-size game: 130 x 100 fields, 12 realms of 200 clans,
// every move file at its 200 lines. Measures the clearing at the start and the two phases
// that work on the order lines (tweets, alliances).

#include <benchmark/benchmark.h>

#include <memory>

#include <fmt/format.h>

#include "evaluation/evaluation.h"
#include "state/game_state.h"

namespace torvinel {
namespace {

std::unique_ptr<GameState> fullGame() {
    auto state = std::make_unique<GameState>();
    resetState(*state);
    state->mapWidth = kMaxWidth;
    state->mapHeight = kMaxHeight;
    state->playerCount = kMaxPlayers;
    for (int y = 1; y <= kMaxHeight; ++y)
        for (int x = 1; x <= kMaxWidth; ++x)
            if ((x + y) % 7 == 0) {
                state->surface(x, y) = 'k';
                state->underlay(x, y) = 'q';
            }
    for (int p = 1; p <= kMaxPlayers; ++p) {
        PlayerState& pl = state->player(p);
        pl.playerName = fmt::format("Spieler{}", p);
        pl.allies = std::string(kMaxPlayers, '0');
        pl.clanCount = kMaxClans;
        for (int c = 1; c <= kMaxClans; ++c) {
            pl.clans[c] = ClanRecord::fromTemplate();
            pl.clans[c].setPosition(formatCoord(c % kMaxWidth + 1, p));
        }
        // A busy player: 100 tweets, 50 alliance lines, 50 orders.
        for (int i = 0; i < kMaxMoveLines; ++i) {
            int to = i % kMaxPlayers + 1;
            state->moveLines[p][i] = i < 100  ? fmt::format("Tweet:Spieler{}:Nachricht {} an dich", i % 3 ? to : 99, i)
                                     : i < 150 ? fmt::format("Bund{}:Spieler{}", i % 2 ? '+' : '-', to)
                                               : fmt::format("AA{:03d},0010,N,N,O,S", i % 100 + 1);
        }
    }
    return state;
}

void BM_InitEvaluation(benchmark::State& bs) {
    auto state = fullGame();
    for (auto _ : bs) {
        initEvaluation(*state);
        benchmark::DoNotOptimize(state->surface(1, 1));
    }
}
BENCHMARK(BM_InitEvaluation)->Unit(benchmark::kMillisecond);

// Each round starts from the same lines and empty message lists; the copy is measured too.
void BM_TweetsAndAlliances(benchmark::State& bs) {
    auto state = fullGame();
    auto lines = state->moveLines;
    DataFolder folder(".");
    Random random;
    RecordingProgress progress;
    RecordingNotices notices;
    EvaluationContext ctx(*state, folder, folder, random, progress, notices);
    for (auto _ : bs) {
        state->moveLines = lines;
        for (int p = 1; p <= kMaxPlayers; ++p) state->player(p).messages.clear();
        copyTweets(ctx);
        editAllies(ctx);
        benchmark::DoNotOptimize(state->player(1).messages.count);
    }
}
BENCHMARK(BM_TweetsAndAlliances)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace torvinel
