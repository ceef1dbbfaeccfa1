// Phases whose rules are not built yet: present in the driver's table, doing nothing.
#include "evaluation/phases.h"

namespace torvinel {

void mergeClans(EvaluationContext&) {}
void updateClans(EvaluationContext&) {}
void sightForeignClans(EvaluationContext&) {}

}  // namespace torvinel
