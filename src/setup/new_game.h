#pragma once
// A new game: a random island and the starting state of every realm (round 0). One clan
// per player on the coast, evenly spread around the island, with starting stocks, two known
// spells and a welcome message.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "state/game_state.h"
#include "state/name_lists.h"
#include "state/random.h"

namespace torvinel {

inline constexpr int kMinPlayers = 2;
inline constexpr int kMinWidth = 26;
inline constexpr int kMinHeight = 20;
inline constexpr int kMinVictoryCondition = 1;
inline constexpr int kMaxVictoryCondition = 6;

struct NewGameParams {
    std::string gameName;      // Windows-1252, at most 80 characters
    int playerCount = 12;      // 2-12
    int mapWidth = 52;         // 26-130
    int mapHeight = 40;        // 20-100
    int zatMinutes = 10080;    // minutes between two evaluations
    std::string zatText;       // "dd.mm.yyyy hh:mm:00": when the first evaluation is due
    int victoryCondition = 3;  // 1-6, the same for every player
    // The generator is seeded with it before the island is drawn and again before the
    // realms are set up; a clock value gives a new island each second.
    std::uint32_t seed = 1;
};

// Empties the state and builds round 0 of a new game. Values outside the ranges above are
// limited to them. The names are drawn with names, which must draw from random.
void createNewGame(GameState& state, const NewGameParams& params, Random& random, NameLists& names);

// The ZAT text of the first evaluation: "%s %s:00" with the first 10 characters of the date
// ("dd.mm.yyyy") and the first 5 of the time ("hh:mm").
std::string firstZatText(std::string_view date, std::string_view time);

// ---- Pieces of createNewGame, open for tests.

// How many of each feature an island of width × height gets: hills and valleys one per
// hundred fields (rounded up); quarry, gold, gem and Johoo draws and artefacts as fractions
// of the fields (rounded down); magic fields per level 1-9 (slot 0 unused).
struct IslandCounts {
    int hills = 0;
    int valleys = 0;
    int quarryDraws = 0;
    int goldDraws = 0;
    int gemDraws = 0;
    int johooDraws = 0;
    int artefacts = 0;
    std::array<int, 10> magicFields{};
};
IslandCounts islandCounts(int width, int height);

// The fertility digit of a field of the given height (0-25): 4 in the lowlands, 0 on top.
int fertilityForHeight(int height);

// The start angle in degrees of players 1..players (slot 0 unused), from the first angle:
// 360/n degrees apart, for an even count first every other ray and then those between.
std::array<float, kMaxPlayers + 1> startAngles(int players, float firstAngle);

// The start field of a clan whose ray leaves the map centre at angleDegrees: the first field
// seen from the sea along the ray that is not water, quarry or gold. When the ray has no such
// field (the walk back leaves the map), the nearest such field to where the ray met the
// coast; when the island has none at all, the map centre.
FieldXY startField(const GameState& state, float angleDegrees);

// Draws random fields until one qualifies. After 20 draws per field of the map have missed,
// the map is scanned row by row from the last drawn field on, so a field the draws keep
// missing is still found; nothing when no field of the map qualifies.
template <typename Qualifies>
std::optional<FieldXY> drawQualifyingField(const GameState& state, Random& random, Qualifies qualifies) {
    const int fields = state.mapWidth * state.mapHeight;
    FieldXY f{1, 1};
    for (int draw = 0; draw < 20 * fields; ++draw) {
        f = random.field(state.mapWidth, state.mapHeight);
        if (qualifies(f)) return f;
    }
    int start = (f.y - 1) * state.mapWidth + (f.x - 1);
    for (int k = 0; k < fields; ++k) {
        int i = (start + k) % fields;
        FieldXY g{i % state.mapWidth + 1, i / state.mapWidth + 1};
        if (qualifies(g)) return g;
    }
    return std::nullopt;
}

// Lays up to count artefacts on random land fields without one; the number laid, less than
// count only when no such field is left.
int placeArtefacts(GameState& state, Random& random, int count);

}  // namespace torvinel
