// The exchange's way to the result files of round 0 (a new game, a join): the same writer
// that the evaluation's last phase uses.
#include "exchange/round_zero.h"

#include "evaluation/result_files.h"
#include "setup/game_start.h"

namespace torvinel::exchange {

bool writeRoundZero(EvaluationContext& ctx, const NewGameParams& params) { return startNewGame(ctx, params); }

bool writeRoundResult(EvaluationContext& ctx, int position) { return writePlayerResultFile(ctx, position); }

}  // namespace torvinel::exchange
