// Keeping the clan tables tidy after the actions and after the change of round: own clans on
// one field merge into one, clans of fewer than 5 people vanish, and every realm learns which
// foreign clans its clans see.
#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

#include <fmt/printf.h>

#include "evaluation/encounters.h"
#include "evaluation/evaluation_helpers.h"
#include "evaluation/phases.h"

namespace torvinel {
namespace {

constexpr int kTidyPauseMs = 1000;
constexpr int kSmallestClan = 5;


// The people-weighted mean of two values, each product and quotient in single precision.
int weightedMean(int first, int firstPeople, int second, int secondPeople) {
    const float total = static_cast<float>(firstPeople + secondPeople);
    const float a = static_cast<float>(first) * static_cast<float>(firstPeople) / total;
    const float b = static_cast<float>(second) * static_cast<float>(secondPeople) / total;
    return static_cast<int>(std::trunc(a + b));
}

bool isBlank(std::string_view cameFrom) { return cameFrom.empty() || cameFrom[0] == ' '; }

// Clan j joins clan i: people, goods and elf stones add up, constitution and weapons are the
// people-weighted means; j is left empty for the next update to remove.
void merge(ClanRecord& into, ClanRecord& from) {
    const int a = into.people();
    const int b = from.people();
    if (a + b == 0) return;
    const int constitution = weightedMean(into.constitution(), a, from.constitution(), b);
    const int weapons = weightedMean(into.weapons(), a, from.weapons(), b);
    const int johoos = into.johoos() + from.johoos();
    const int supplies = into.supplies() + from.supplies();
    const int magicEnergy = into.magicEnergy() + from.magicEnergy();
    const int elfStones = into.elfStones() + from.elfStones();
    const std::string cameFrom(from.cameFrom(1));

    into.setPeople(a + b);
    into.setConstitution(constitution);
    into.setJohoos(johoos);
    into.setWeapons(weapons);
    into.setSupplies(supplies);
    into.setMagicEnergy(magicEnergy);
    into.setElfStones(elfStones);

    from.setPeople(0);
    from.setJohoos(0);
    from.setWeapons(0);
    from.setSupplies(0);
    from.setMagicEnergy(0);
    from.setElfStones(0);

    for (int k = 1; k <= 3; ++k)
        if (isBlank(into.cameFrom(k))) {
            into.setCameFrom(k, cameFrom);
            break;
        }
}

}  // namespace

void mergeClans(EvaluationContext& ctx) {
    ctx.progress.pause(kTidyPauseMs);
    GameState& state = ctx.state;
    for (int p = 1; p <= state.playerLimit(); ++p) {
        const int n = state.player(p).clanLimit();
        for (int i = 1; i < n; ++i)
            for (int j = i + 1; j <= n; ++j)
                if (state.clan(p, i).position() == state.clan(p, j).position())
                    merge(state.clan(p, i), state.clan(p, j));
    }
}

void updateClans(EvaluationContext& ctx) {
    ctx.progress.pause(kTidyPauseMs);
    GameState& state = ctx.state;
    for (int p = 1; p <= state.playerLimit(); ++p) {
        PlayerState& pl = state.player(p);
        const int n = state.player(p).clanLimit();
        // One pass keeps the remaining clans in order, as moving each tail down one slot would.
        int kept = 0;
        for (int c = 1; c <= n; ++c) {
            if (pl.clans[c].people() < kSmallestClan) {
                dropElfStones(state, p, c);
                continue;
            }
            if (++kept != c) pl.clans[kept] = pl.clans[c];
        }
        pl.clanCount = kept;
    }
}

void sightForeignClans(EvaluationContext& ctx) {
    GameState& state = ctx.state;
    const int players = state.playerLimit();
    std::vector<std::array<FieldXY, kMaxClans + 1>> fields(players + 1);
    for (int p = 1; p <= players; ++p)
        for (int c = 1; c <= state.player(p).clanLimit(); ++c) fields[p][c] = parseCoord(state.clan(p, c).position());
    for (int p = 1; p <= players; ++p) {
        const float reaching = leastSquareReaching(static_cast<float>(state.player(p).sightRange));
        for (int q = 1; q <= players; ++q) {
            if (q == p) continue;
            for (int r = 1; r <= state.player(q).clanLimit(); ++r) {
                const FieldXY f = fields[q][r];
                for (int s = 1; s <= state.player(p).clanLimit(); ++s) {
                    const FieldXY o = fields[p][s];
                    const float dx = static_cast<float>(o.x - f.x);
                    const float dy = static_cast<float>(o.y - f.y);
                    const float square = dx * dx + dy * dy;
                    // Clans on the same field do not report each other.
                    if (square > 0.0f && square < reaching) {
                        state.appendMessage(p, fmt::sprintf("Auf %s steht %s mit %d Leuten.", formatCoord(f),
                                                            state.player(q).playerName.view(), state.clan(q, r).people()));
                        break;
                    }
                }
            }
        }
    }
}

}  // namespace torvinel
