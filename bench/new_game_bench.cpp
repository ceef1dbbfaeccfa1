// Creating the largest island: 130 × 100 fields, 12 players.

#include <filesystem>
#include <memory>

#include <benchmark/benchmark.h>

#include "setup/new_game.h"

namespace {

// Times createNewGame on the largest settings, refilling one heap-allocated GameState and raising
// the seed by one on each pass, so that successive passes do not repeat the same island.
void BM_CreateNewGameLargestIsland(benchmark::State& run) {
    using namespace torvinel;
    auto state = std::make_unique<GameState>();
    // An empty folder of name lists: clans are called "Dummy".
    const auto listDir = std::filesystem::temp_directory_path() / "torvinel-bench-empty-lists";
    std::filesystem::create_directories(listDir);
    DataFolder lists(listDir);
    Random random;
    NameLists names(lists, random);
    NewGameParams params;
    params.gameName = "Bench";
    params.playerCount = kMaxPlayers;
    params.mapWidth = kMaxWidth;
    params.mapHeight = kMaxHeight;
    params.zatText = "24.12.2026 19:00:00";
    std::uint32_t seed = 1;
    for (auto _ : run) {
        params.seed = seed++;
        createNewGame(*state, params, random, names);
        benchmark::DoNotOptimize(state->player(1).clans[1]);
    }
    // remove takes away a folder only when it is empty and throws otherwise, so name lists put
    // there would end the run here.
    std::filesystem::remove(listDir);
}
BENCHMARK(BM_CreateNewGameLargestIsland)->Unit(benchmark::kMillisecond);

}  // namespace
