// Any bytes as a player's move file: reading it and the phases that work on its lines
// (tweets, alliances) must neither crash nor leave the line table without its limits.
#include <stdlib.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>

#include "evaluation/evaluation.h"
#include "state/move_files.h"

namespace {

using namespace torvinel;

struct Fixture {
    Fixture() {
        std::string pattern = (std::filesystem::temp_directory_path() / "torvinel-fuzz-XXXXXX").string();
        if (!::mkdtemp(pattern.data())) std::abort();
        dir = pattern;
        folder = std::make_unique<DataFolder>(dir);
        state = std::make_unique<GameState>();
        resetState(*state);
        state->mapWidth = state->mapHeight = 5;
        state->playerCount = 3;
        const char* names[] = {"", "Anna", "Bert", "Cora"};
        for (int p = 1; p <= 3; ++p) state->player(p).playerName = names[p];
        state->player(1).realName = "Anna Real";
    }
    ~Fixture() {
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
    }

    std::filesystem::path dir;
    std::unique_ptr<DataFolder> folder;
    std::unique_ptr<GameState> state;
    Random random;
    RecordingProgress progress;
    RecordingNotices notices;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static Fixture f;
    GameState& state = *f.state;
    for (int p = 1; p <= state.playerCount; ++p) {
        PlayerState& pl = state.player(p);
        pl.messages.clear();
        pl.allies = "000";
        pl.tweetCounter = 0;
    }

    const std::string name = "zug00_01.txt";
    if (std::FILE* file = std::fopen((f.dir / name).c_str(), "wb")) {
        std::fwrite(data, 1, size, file);
        std::fclose(file);
    }
    // The same file as the game master's and as a player's: the game master's tweets are
    // delivered, a player's lines are also edited.
    readMoveFile(*f.folder, name, state.moveLines[0]);
    readMoveFile(*f.folder, name, state.moveLines[1]);
    readMoveFile(*f.folder, "zug00_02.txt", state.moveLines[2]);
    state.moveLines[3] = state.moveLines[1];

    EvaluationContext ctx(state, *f.folder, *f.folder, f.random, f.progress, f.notices);
    copyTweets(ctx);
    editAllies(ctx);

    for (int p = 0; p <= state.playerCount; ++p)
        for (const auto& line : state.moveLines[p])
            if (line.size() > kMoveLineLength) __builtin_trap();
    for (int p = 1; p <= state.playerCount; ++p)
        if (state.player(p).allies.size() > kMaxPlayers || state.player(p).tweetCounter > 1) __builtin_trap();
    return 0;
}
