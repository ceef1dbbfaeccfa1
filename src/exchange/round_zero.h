#pragma once
// Round 0 of a game as files: the round file and the positions' result files.

#include "evaluation/evaluation_context.h"
#include "setup/new_game.h"

namespace torvinel::exchange {

// Creates the island into ctx.state and writes round 0 with every position's result file
// into ctx.game. False when a file could not be written.
bool writeRoundZero(EvaluationContext& ctx, const NewGameParams& params);

// Writes one position's result file of the state's round from its round file in ctx.game.
// False when the round file could not be read, holds no such position, or the result file
// could not be written.
bool writeRoundResult(EvaluationContext& ctx, int position);

}  // namespace torvinel::exchange
