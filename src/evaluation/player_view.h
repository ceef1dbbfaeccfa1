#pragma once
// The view step of a result: the state reduced to what one player may see. It fills the view
// layers (visibleMap, ownPeople, ownStance, foreignPeople, cloudMarks) and changes nothing
// else.

#include "state/game_state.h"
#include "state/random.h"

namespace torvinel {

inline constexpr int kMaxViewPeople = 9999;

// The view of player 0 (the game master, who sees the whole island) or 1..playerCount. With
// currentStep s != 0, clans stand where the snapshot of step s puts them; a clan without a
// snapshot of that step is left out. Hidden scouts and illusions draw from random. Once the
// game is over every player sees the whole island.
void buildView(GameState& state, int player, Random& random);

// The spell number of an Illusion in the pending magic orders ("%3dm%2d%s").
inline constexpr int kIllusionSpell = 4;

}  // namespace torvinel
