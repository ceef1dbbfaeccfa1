// Phases whose rules are not built yet: present in the driver's table, doing nothing.
#include "evaluation/phases.h"

namespace torvinel {

void computeScores(EvaluationContext&) {}
void electChief(EvaluationContext&) {}
void showRanking(EvaluationContext&) {}
void advanceZat(EvaluationContext&) {}
void writeResultFiles(EvaluationContext&) {}

}  // namespace torvinel
