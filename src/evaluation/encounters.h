#pragma once
// Encounters: after the moves of every step, clans of different players on one field meet
// (food theft, flight, combat or contact), and settlements whose centre is held by one
// foreign player change hands.

#include "evaluation/evaluation_context.h"

namespace torvinel {

void resolveEncounters(EvaluationContext& ctx, int step);
void occupySettlements(EvaluationContext& ctx, int step);

// Where a clan flees to from field: one step away from whichever of a and b is not field (b
// when both are); away from field itself, that is the south-east neighbour. Kept on the map.
FieldXY fleeTarget(const GameState& state, FieldXY field, FieldXY a, FieldXY b);

// Leaves each of the clan's elf stones as an artefact on the first field without one, from
// the clan's field eastwards, then down the east edge (from the last row, once up). Past the
// south-east corner the search goes on from the north-west corner, row by row, so a stone is
// lost only when every field already holds an artefact. The clan keeps no stones.
void dropElfStones(GameState& state, int player, int clan);

}  // namespace torvinel
