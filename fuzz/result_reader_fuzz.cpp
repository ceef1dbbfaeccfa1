// Feeds arbitrary bytes to the result file reader, as the sections of one round and as the
// digest the map and the name search use: it must never crash, never read or write beyond
// a table, and never leave a count larger than its table.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>

#include "state/result_reader.h"

namespace {

using namespace torvinel;

void require(bool condition) {
    if (!condition) std::abort();
}

void checkCapacities(const GameState& s, const AllyList& allies) {
    require(s.currentStep == 0);
    require(s.playerCount >= 0 && s.playerCount <= kMaxPlayers);
    require(s.mapWidth >= 0 && s.mapWidth <= kMaxWidth);
    require(s.mapHeight >= 0 && s.mapHeight <= kMaxHeight);
    require(s.settlementCount >= 0 && s.settlementCount <= kMaxSettlements);
    require(allies.count >= 0 && allies.count <= kMaxAllies);
    const PlayerState& own = s.players[0];
    require(own.clanCount >= 0 && own.clanCount <= kMaxClans);
    require(own.artefactCount >= 0 && own.artefactCount <= kMaxArtefacts);
    require(own.messages.count >= 0 && own.messages.count <= kMaxMessages);
    for (int y = 1; y <= s.mapHeight; ++y)
        for (int x = 1; x <= s.mapWidth; ++x) require(s.influence(x, y) >= 0 && s.influence(x, y) <= kMaxPlayers);
}

std::FILE* open(const std::uint8_t* data, std::size_t size) {
    return fmemopen(const_cast<std::uint8_t*>(data), size, "rb");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // The state is a few megabytes: made once and reused, as the client reuses its own.
    static const auto state = std::make_unique<GameState>();
    if (size == 0) return 0;  // fmemopen needs a buffer of at least one byte
    AllyList allies;
    if (std::FILE* file = open(data, size)) {
        LineReader lines(file, 1024);
        readResultSections(*state, allies, data[0] % (kMaxPlayers + 1), true, lines);
        state->currentStep = 0;
        checkCapacities(*state, allies);
    }
    if (std::FILE* file = open(data, size)) {
        LineReader lines(file, 1024);
        const ResultDigest digest = digestResultFile(lines);
        require(digest.symbolRows.size() <= kMaxHeight && digest.heightRows.size() <= kMaxHeight);
        for (const std::string& row : digest.symbolRows) require(row.size() <= kMaxWidth);
    }
    return 0;
}
