#pragma once
// The last phase of an evaluation, and of a new game: every player's result file of the round.

#include "evaluation/evaluation_context.h"

namespace torvinel {

// For player 0 (the game master) to playerCount: reads the round file of ctx.state.round
// afresh, reduces it to the player's view and writes the player's result file. The scores'
// average, lowest and highest value are taken from the state as the score phase left them.
// False when the round file could not be read or a result file could not be written (the
// other players' files are still written).
bool writeAllResultFiles(EvaluationContext& ctx);

// The same for one player only (0 to playerCount of the round file). False when the round
// file could not be read, the player is not one of its positions, or the file could not be
// written.
bool writePlayerResultFile(EvaluationContext& ctx, int player);

}  // namespace torvinel
