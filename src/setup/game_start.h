#pragma once
// Starting a game: round 0 and the files every position begins with. The game master's
// command line and the desktop's new game dialog both call it.

#include "evaluation/evaluation_context.h"
#include "setup/new_game.h"

namespace torvinel {

// Builds round 0 (createNewGame, drawing names from ctx.names), computes the scores, and
// writes the round file and the result file of every position 0..playerCount into ctx.game.
// False when a file could not be written (the notice says which); the caller decides what
// to do with the files already written.
bool startNewGame(EvaluationContext& ctx, const NewGameParams& params);

}  // namespace torvinel
