/*
 * Runs the steps of a game start in order on the one state held in ctx.
 */
#include "setup/game_start.h"

#include "evaluation/result_files.h"
#include "evaluation/scores.h"
#include "state/round_file.h"

namespace torvinel {

bool startNewGame(EvaluationContext& ctx, const NewGameParams& params) {
    createNewGame(ctx.state, params, ctx.random, ctx.names);
    computeScores(ctx.state);
    // When this fails, the result files are not attempted.
    if (!writeRoundFile(ctx.state, ctx.game, ctx.notices)) return false;
    return writeAllResultFiles(ctx);
}

}  // namespace torvinel
