#pragma once
// Encounters: after the moves of every step, clans of different players on one field meet
// (food theft, flight, combat or contact), and settlements whose centre is held by one
// foreign player change hands.

#include "evaluation/evaluation_context.h"

namespace torvinel {

void resolveEncounters(EvaluationContext& ctx, int step);
void occupySettlements(EvaluationContext& ctx, int step);

}  // namespace torvinel
