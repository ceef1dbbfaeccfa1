#pragma once
// Routes for orders the program writes itself (the computer players): a cheap random search
// over monotone routes that keeps generated clans out of water, fire, walls and steep climbs.

#include <string>

#include "state/game_state.h"
#include "state/random.h"

namespace torvinel {

// The longest route findPath returns: 50 steps are 101 characters of "n,s,...".
inline constexpr int kMaxPathSteps = 50;

// The cost of stepping from (x1, y1) onto the neighbouring field (x2, y2): a value for the
// surface stepped onto plus 2 for every level of height between the two fields.
int stepCost(const GameState& state, int x1, int y1, int x2, int y2);

// Movement tokens "n", "s", "w", "o" joined by "," that lead from (x1, y1) to (x2, y2): the
// cheapest of 100 random monotone routes (the first found among equally cheap ones).
//
// A target more than 50 steps away gets the first 50 steps of the cheapest full route, so
// the clan still heads for it and the tokens stay within the 101 characters an order line
// has room for. Empty when the two fields are the same, when either lies off the map, or when
// every route tried costs 10000 or more.
std::string findPath(const GameState& state, Random& random, int x1, int y1, int x2, int y2);

}  // namespace torvinel
