// The one place where the exchange writes result files of its own (a new game, a join).
// The evaluation's result phase writes them; once the result writer offers one position's
// file and round 0 as a whole, these two functions become calls of it.
#include "exchange/round_zero.h"

#include "evaluation/phases.h"
#include "state/round_file.h"

namespace torvinel::exchange {

bool writeRoundZero(EvaluationContext& ctx, const NewGameParams& params) {
    createNewGame(ctx.state, params, ctx.random, ctx.names);
    computeScores(ctx);
    if (!writeRoundFile(ctx.state, ctx.game, ctx.notices)) return false;
    writeRoundResults(ctx, 0, ctx.state.playerCount);
    return true;
}

void writeRoundResults(EvaluationContext& ctx, int /*first*/, int /*last*/) {
    // Every position's view, as after an evaluation; the caller keeps the ones it needs.
    writeResultFiles(ctx);
}

}  // namespace torvinel::exchange
