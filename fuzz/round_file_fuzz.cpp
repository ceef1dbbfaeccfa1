// Feeds arbitrary bytes to the round file reader: it must never crash, never read or write
// beyond a table, and never leave a count larger than its table.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>

#include "state/round_file.h"

namespace {

using namespace torvinel;

void require(bool condition) {
    if (!condition) std::abort();
}

void checkCapacities(const GameState& s) {
    require(s.currentStep == 0);
    require(s.playerCount >= 0 && s.playerCount <= kMaxPlayers);
    require(s.mapWidth >= 0 && s.mapWidth <= kMaxWidth);
    require(s.mapHeight >= 0 && s.mapHeight <= kMaxHeight);
    require(s.settlementCount >= 0 && s.settlementCount <= kMaxSettlements);
    require(s.magicOrderCount >= 0 && s.magicOrderCount <= kMaxMagicOrders);
    for (const PlayerState& pl : s.players) {
        require(pl.clanCount >= 0 && pl.clanCount <= kMaxClans);
        require(pl.stepClanCount >= 0 && pl.stepClanCount <= kMaxClans);
        require(pl.artefactCount >= 0 && pl.artefactCount <= kMaxArtefacts);
        for (const MessageList* list : {&pl.fights, &pl.contacts, &pl.messages})
            require(list->count >= 0 && list->count <= kMaxMessages);
    }
    for (int y = 1; y <= s.mapHeight; ++y)
        for (int x = 1; x <= s.mapWidth; ++x) require(s.influence(x, y) >= 0 && s.influence(x, y) <= kMaxPlayers);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // The state is a few megabytes: made once and reused, as the game master reuses his.
    static const auto state = std::make_unique<GameState>();
    if (size == 0) return 0;  // fmemopen needs a buffer of at least one byte
    std::FILE* file = fmemopen(const_cast<std::uint8_t*>(data), size, "rb");
    if (!file) return 0;
    LineReader lines(file, 200);
    readRoundFile(*state, lines);
    checkCapacities(*state);
    return 0;
}
