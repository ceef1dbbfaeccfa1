#pragma once
// Magic: spells cast with magie:code:field. Runs first in every step, in two passes per
// command line: the first takes the token and the energy, the second casts the spell.

#include <cstddef>

#include "evaluation/action_phase.h"

namespace torvinel {

void magicFirstPass(ActionPhase& phase, int player, OrderLine& line);
// lengthBefore: the line's length before the first pass, which decides whether the line is
// skipped.
void magicSecondPass(ActionPhase& phase, int player, OrderLine& line, std::size_t lengthBefore);

}  // namespace torvinel
