#pragma once
// Orders for a realm whose player sent none: the computer founds settlements, sends clans to
// Johoo herds, quarries, gold and gems, sends settlers out of full settlements and moves the
// remaining clans towards dense forest. generateComputerMove itself is declared with the
// other phases (evaluation/phases.h); the driver calls it while loading the move files.

#include "evaluation/phases.h"

namespace torvinel {

// The searches for a dry field or a fertile neighbour redraw a random direction until one
// fits or the draw gives 0 (about one draw in a hundred). They are cut after this many draws
// so that no map, however wet or barren, can keep the generator busy; the cut is then
// treated as if the last draw had ended the search.
inline constexpr int kMaxDirectionRedraws = 10000;

// generateComputerMove with another cut for those searches (at least 1 draw).
void generateComputerMove(EvaluationContext& ctx, int player, int maxRedraws);

}  // namespace torvinel
