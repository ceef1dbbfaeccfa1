#include "evaluation/encounters.h"

namespace torvinel {

// The meeting rules are added with their own issue; until then clans pass each other.
void resolveEncounters(EvaluationContext&, int) {}
void occupySettlements(EvaluationContext&, int) {}

}  // namespace torvinel
