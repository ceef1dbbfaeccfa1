#pragma once
// Magic: spells cast with magie:code:field. Runs first in every step, in two passes per
// command line: the first takes the token and the energy, the second casts the spell.

#include <cstddef>
#include <string>
#include <string_view>

#include "evaluation/action_phase.h"

namespace torvinel {

// The spells by number, as their codewords are numbered.
enum Spell : int {
    kRecognise = 1,          // Erkennen: foreign clans on the target are named in the new round
    kFarSight = 2,           // Weitblick
    kConfusion = 3,          // Verwirrung
    kIllusion = 4,           // Illusion: phantom people in the players' views
    kTeleportSelf = 5,
    kLevelMountain = 6,      // Berg einebnen
    kRaiseMountain = 7,      // Berg erzeugen
    kTeleportOthers = 8,
    kEnergyBlast = 9,        // Energiestoß
    kCreateWater = 10,
    kDestroyWater = 11,
    kFireball = 12,
    kLowerFortification = 13,
    kRaiseFortification = 14,
    kLowerWeapons = 15,
    kRaiseWeapons = 16,
    kDestroyStructure = 17,  // Bauwerk zerstören: bridges and walls
    kConvertClan = 18,       // Sippe wandeln
};

// The magic energy a spell costs, which is also the number of steps it keeps its caster
// busy; 0 for a number that is no spell.
int spellCost(int spell);

// Spells whose effect comes later (new round, the players' views) and that are kept as
// entries of the state's magic orders until then.
bool isDeferredSpell(int spell);

// A deferred spell as the later phases read it, "%3dm%2d%s": caster, spell, target field.
std::string magicOrderEntry(int player, int spell, std::string_view target);

// The effect of a spell cast by a clan of player on the target named by the first five
// characters of target. The caster's field is the clan's position.
void castSpell(EvaluationContext& ctx, int player, int clan, int spell, std::string_view target);

void magicFirstPass(ActionPhase& phase, int player, OrderLine& line);
// lengthBefore: the line's length before the first pass, which decides whether the line is
// skipped.
void magicSecondPass(ActionPhase& phase, int player, OrderLine& line, std::size_t lengthBefore);

}  // namespace torvinel
