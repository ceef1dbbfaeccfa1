#pragma once
// Movement: a clan steps one field north, south, east or west and pays for the ground it
// enters with pause tokens; walls fall under 500 people, fire and traps cost people.

#include "evaluation/action_phase.h"

namespace torvinel {

// The ground a clan meets on a field: the surface, or under a sprung trap ('h') or a battle
// ('k') the symbol saved in the underlay; a mark found there again counts as a path.
char effectiveSurface(const GameState& state, int x, int y);

// True for the four direction words "n", "s", "o", "w".
bool isDirection(std::string_view word);

// Executes a direction word for the acting clan.
void moveClan(ClanAction& action, char direction);

// On a confusion field ('v' in the underlay) the clan is told so and gets up to 100 random
// direction tokens in front of its program; the token already taken still runs.
void confuseOnField(ClanAction& action);

}  // namespace torvinel
