// Any bytes as a player's move file: reading it and the phases that work on its lines
// (tweets, alliances, order preparation, the 24 steps with their spells) must neither crash
// nor leave the line table, the clans, the settlements, the deferred spells, the message lists
// or the map without their limits.
#include <stdlib.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>

#include "evaluation/evaluation.h"
#include "evaluation/phases.h"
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

    // Clans on the fields the seeds name, and ground of every kind around them, afresh for
    // every input since the steps change both.
    void setUpRound() {
        GameState& s = *state;
        const char* grounds = ".wbmf+ldxhk";
        for (int y = 1; y <= 5; ++y)
            for (int x = 1; x <= 5; ++x) {
                s.surface(x, y) = grounds[(x * 3 + y * 7) % 11];
                s.underlay(x, y) = ".fv.w"[(x + 2 * y) % 5];
                s.fertility(x, y) = static_cast<char>('0' + (x * y) % 6);
                s.magic(x, y) = '5';
                s.height(x, y) = static_cast<char>('a' + (x * 5 + y * 3) % 26);
            }
        s.settlementCount = 1;
        SettlementRecord& village = s.settlement(1);
        village = SettlementRecord::fromTemplate();
        village.setPosition("ac003");
        village.setOwner(2);
        village.setExtent(2);
        village.setField(1, "ad003");
        for (int p = 1; p <= s.playerCount; ++p) {
            PlayerState& pl = s.player(p);
            // Enough to build twice and use an artefact.
            pl.wood = 4;
            pl.stone = 2;
            pl.artefactCount = 1;
            pl.growthRate = 12;
            pl.clanCount = 0;
            for (const char* field : {"aa001", "ab002", "ac003", "ae005"}) {
                ClanRecord& clan = pl.clans[++pl.clanCount];
                clan = ClanRecord::fromTemplate();
                clan.setPosition(field);
                clan.setPeople(150 * pl.clanCount + 7 * p);
                clan.setJohoos(40 * pl.clanCount);
                // 25, 50, 75 and 99: from the second field on enough for every spell.
                clan.setMagicEnergy(25 * pl.clanCount);
                clan.setElfStones(pl.clanCount);
                clan.setStepsLeft(24);
            }
        }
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
    f.setUpRound();
    prepareOrders(ctx);
    runActions(ctx);

    if (state.settlementCount < 0 || state.settlementCount > kMaxSettlements) __builtin_trap();
    for (int s = 1; s <= state.settlementCount; ++s)
        if (state.settlement(s).text().size() != SettlementRecord::kLength) __builtin_trap();
    for (int p = 0; p <= state.playerCount; ++p)
        for (const auto& line : state.moveLines[p])
            if (line.size() > kMoveLineLength) __builtin_trap();
    if (state.magicOrderCount < 0 || state.magicOrderCount > kMaxMagicOrders) __builtin_trap();
    for (int y = 1; y <= state.mapHeight; ++y)
        for (int x = 1; x <= state.mapWidth; ++x)
            if (state.height(x, y) < 'a' || state.height(x, y) > 'z') __builtin_trap();
    for (int p = 1; p <= state.playerCount; ++p) {
        const PlayerState& pl = state.player(p);
        if (pl.allies.size() > kMaxPlayers || pl.tweetCounter > 1) __builtin_trap();
        if (pl.clanCount > kMaxClans) __builtin_trap();
        if (pl.messages.count > kMaxMessages || pl.wood < 0 || pl.stone < 0 || pl.artefactCount < 0) __builtin_trap();
        for (int c = 1; c <= pl.clanCount; ++c)
            if (!state.onMap(parseCoord(pl.clans[c].position())) || pl.clans[c].text.size() != ClanRecord::kLength)
                __builtin_trap();
    }
    return 0;
}
