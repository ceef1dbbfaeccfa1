#pragma once
// The phases that other parts of the evaluation contribute to the driver's table. Each is
// defined in the file named for its topic.

#include "evaluation/evaluation_context.h"

namespace torvinel {

void prepareOrders(EvaluationContext& ctx);       // order preparation: lines become clan programs
void runActions(EvaluationContext& ctx);          // the 24 steps and the action log
void mergeClans(EvaluationContext& ctx);          // own clans on one field merge
void updateClans(EvaluationContext& ctx);         // small clans vanish
void newRound(EvaluationContext& ctx);            // economy and nature; raises round
void sightForeignClans(EvaluationContext& ctx);
void computeScores(EvaluationContext& ctx);
void electChief(EvaluationContext& ctx);
void showRanking(EvaluationContext& ctx);
void advanceZat(EvaluationContext& ctx);
void writeResultFiles(EvaluationContext& ctx);    // one result file per player

// Orders for a player who sent no move file, written to the move file of the round.
void generateComputerMove(EvaluationContext& ctx, int player);

}  // namespace torvinel
