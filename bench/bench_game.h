#pragma once
// What the benchmarks share: a scratch game folder, and round 0 of a generated game of the
// largest size (130 x 100 fields, 12 realms).

#include <algorithm>
#include <filesystem>
#include <memory>
#include <random>
#include <string>
#include <utility>

#include <benchmark/benchmark.h>

#include "evaluation/evaluation_context.h"
#include "setup/new_game.h"
#include "state/game_state.h"
#include "state/name_lists.h"
#include "state/random.h"
#include "state/sinks.h"

namespace torvinel::bench {

// A game folder under the system's temporary folder, removed at the end.
class BenchFolder {
public:
    BenchFolder() {
        std::random_device rd;
        path_ = std::filesystem::temp_directory_path() / ("torvinel-bench-" + std::to_string(rd()));
        std::filesystem::create_directories(path_);
    }
    ~BenchFolder() {
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
    }
    BenchFolder(const BenchFolder&) = delete;
    BenchFolder& operator=(const BenchFolder&) = delete;
    const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path path_;
};

// A new game of the largest size with seed 7.
inline NewGameParams largestGameParams(std::string gameName) {
    NewGameParams params;
    params.gameName = std::move(gameName);
    params.playerCount = kMaxPlayers;
    params.mapWidth = kMaxWidth;
    params.mapHeight = kMaxHeight;
    params.zatMinutes = 1440;
    params.zatText = "24.12.2026 19:00:00";
    params.seed = 7;
    return params;
}

// Round 0 of a generated game of the largest size with seed 7, in memory; its folder is
// empty until a benchmark writes into it.
struct BenchGame {
    BenchGame() : game(folder.path()), names(game, random) {
        createNewGame(*state, largestGameParams("Bench"), random, names);
    }

    // Gives every realm clans of 300-999 people on random dry fields until it has `count`.
    void fillClans(int count) {
        for (int p = 1; p <= state->playerCount; ++p) {
            PlayerState& player = state->player(p);
            while (player.clanCount < std::min(count, kMaxClans)) {
                FieldXY f = random.field(state->mapWidth, state->mapHeight);
                if (state->surface[f] == 'w') continue;
                ClanRecord& c = player.clans[++player.clanCount];
                c = ClanRecord::fromTemplate();
                c.setPosition(formatCoord(f));
                c.setPeople(300 + random.upTo(699));
                c.setName("Bench");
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

// Runs `phases` on a fresh copy of the game's state in every iteration, with seed 7; the
// copying is not timed.
template <typename Phases>
void onCopies(benchmark::State& run, BenchGame& g, Phases phases) {
    auto work = std::make_unique<GameState>();
    for (auto _ : run) {
        run.PauseTiming();
        *work = *g.state;
        Random random(7);
        EvaluationContext ctx(*work, g.game, g.game, random, g.progress, g.notices);
        run.ResumeTiming();
        phases(ctx);
    }
}

}  // namespace torvinel::bench
