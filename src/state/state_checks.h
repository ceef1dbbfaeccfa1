#pragma once
// Checks that a game state keeps the promises every round must keep: clans alive and on
// the map, tables within their capacities, rain clouds on the map, a known wind. For long
// runs of many rounds and for tests; an evaluation never needs it.

#include <string>
#include <vector>

#include "state/data_folder.h"
#include "state/game_state.h"

namespace torvinel {

// One line per broken promise; empty when the state is sound. Clans must have 5 to 9999
// people (smaller ones are removed by the round's clean-up).
std::vector<std::string> stateProblems(const GameState& state);

// Writes the state's round file into scratch and reads it back: clans, settlements, stocks,
// map and weather must come back as they were, and writing the read state again must give
// the same file. One line per difference (at most ten); empty when all is the same.
std::vector<std::string> roundFileProblems(const GameState& state, const DataFolder& scratch);

}  // namespace torvinel
