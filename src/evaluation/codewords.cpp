#include "evaluation/codewords.h"

#include <array>

#include "state/text.h"

namespace torvinel {
namespace {

// Fixed for good: games in progress rely on them. Capital letters only, 14 of five and
// 4 of six letters, all different also when case is ignored.
constexpr std::array<std::string_view, kSpellCount + 1> kCodewords = {
    "",
    "ZUNKA",   // 1 Erkennen
    "BRAGO",   // 2 Weitblick
    "MORSK",   // 3 Verwirrung
    "FLIRN",   // 4 Illusion
    "TAKUR",   // 5 Teleport self
    "GROMBE",  // 6 Berg einebnen
    "HALDUR",  // 7 Berg erzeugen
    "QUERZ",   // 8 Teleport others
    "STRAXE",  // 9 Energiestoß
    "WOLMI",   // 10 Wasser erzeugen
    "DRUSK",   // 11 Wasser zerstören
    "FEKOR",   // 12 Feuerball
    "NIBEL",   // 13 Befestigung zerstören
    "RUNKA",   // 14 Befestigung erhöhen
    "GLIMZ",   // 15 Bewaffnung zerstören
    "KOBAL",   // 16 Bewaffnung erhöhen
    "URGOLD",  // 17 Bauwerk zerstören
    "VESKA",   // 18 Sippe wandeln
};

}  // namespace

std::string_view codeword(int n) { return n >= 1 && n <= kSpellCount ? kCodewords[n] : std::string_view{}; }

int spellNumber(std::string_view text) {
    for (int n = 1; n <= kSpellCount; ++n)
        if (equalsIgnoreCaseAscii(text, kCodewords[n])) return n;
    return 0;
}

}  // namespace torvinel
