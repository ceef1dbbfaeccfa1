#pragma once
// Small operations shared by order execution, the change of round and the game setup: the
// loss bookkeeping of a clan, the wrapped distance of magic and the settlement look-ups.

#include <optional>

#include "state/game_state.h"

namespace torvinel {

// lossPercent += trunc(losses × 100 / people) and people -= losses, when people > 0.
void applyLosses(GameState& state, int player, int clan, int losses);

// The distance of two fields on a map that wraps around in both directions: the smallest
// straight-line distance from (x1, y1) to (x2, y2) or to one of its copies a map's width or
// height away, in single precision. Magic ranges are measured this way.
float torusDistance(const GameState& state, int x1, int y1, int x2, int y2);

// The least square whose single-precision root is not below range. The root is monotonic,
// so sqrt(s) < range exactly when s < leastSquareReaching(range): a comparison instead of a
// root for each of many pairs.
float leastSquareReaching(float range);

// The settlement centred on (x, y), the highest number if several; 0 if none.
int settlementAt(const GameState& state, int x, int y);
// The first settlement whose centre or one of whose fields 1..extent is (x, y); 0 if none or
// off the map.
int settlementCovering(const GameState& state, int x, int y);
bool isSettlementGround(const GameState& state, int x, int y);
// The first settlement that lists (x, y) among its built fields 1..extent - 1; 0 if none.
int settlementWithField(const GameState& state, int x, int y);
// Whether a settlement may be built on (x, y) when settlement exclude is not counted.
bool siteIsFree(const GameState& state, int x, int y, int exclude);

// Marks one more field around the centre as settlement ground; the field, or nothing when
// none qualifies.
std::optional<FieldXY> growSettlement(GameState& state, int s);
void shrinkSettlement(GameState& state, int s);
void removeSettlement(GameState& state, int s);

}  // namespace torvinel
