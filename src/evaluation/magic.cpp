#include "evaluation/magic.h"

namespace torvinel {

// The spells are added with their own rules; until then magic tokens reach the other
// commands, which take their step and do nothing.
void magicFirstPass(ActionPhase&, int, OrderLine&) {}
void magicSecondPass(ActionPhase&, int, OrderLine&, std::size_t) {}

}  // namespace torvinel
