#pragma once
// The evaluation ("Auswertung"): turns round n into round n + 1 in a fixed table of phases.

#include <string_view>

#include "evaluation/evaluation_context.h"

namespace torvinel {

// Runs every phase in order on the round ctx.state.round names. The caller seeds ctx.random
// (from the clock, or with a fixed seed to repeat a run). False when the round file could
// not be loaded (nothing is written then) or the new round file could not be saved.
bool runEvaluation(EvaluationContext& ctx);

// The driver's own phases.
void initEvaluation(GameState& state);
void copyTweets(EvaluationContext& ctx);
void editAllies(EvaluationContext& ctx);

// Phase 2: every player's move file into moveLines, generating orders for players without one.
void loadAllMoveFiles(EvaluationContext& ctx);

}  // namespace torvinel
