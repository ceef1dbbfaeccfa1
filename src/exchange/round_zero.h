#pragma once
// Round 0 of a game as files: the round file and every position's result file.

#include "evaluation/evaluation_context.h"
#include "setup/new_game.h"

namespace torvinel::exchange {

// Creates the island into ctx.state and writes round 0 with every position's result file
// into ctx.game. False when a file could not be written.
bool writeRoundZero(EvaluationContext& ctx, const NewGameParams& params);

// Writes every position's result file of the state's round from its round file in ctx.game.
// False when the round file could not be read or a result file could not be written.
bool writeRoundResults(EvaluationContext& ctx);

}  // namespace torvinel::exchange
