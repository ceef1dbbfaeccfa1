/*
 * Turns a direction token into a new clan position, charging the entered ground as pauses put into
 * the clan's order line. moveClan works out the target field, reads its ground through
 * effectiveSurface, applies cost and losses, then checks for a trap and stores the position last.
 * confuseOnField works from that stored position, so whether it tests the field left or the field
 * entered depends on when it is called.
 */
#include "evaluation/movement.h"

#include <algorithm>
#include <cmath>

#include <fmt/printf.h>

#include "evaluation/evaluation_helpers.h"

namespace torvinel {
namespace {

// Pauses for the ground entered.
constexpr int kForeignSettlementPauses = 3;
constexpr int kBridgePauses = 3;
constexpr int kWaterPauses = 9;
constexpr int kWallPauses = 39;
constexpr int kFirePauses = 25;  // the clan does nothing more this round
constexpr int kTrapPauses = 39;
constexpr int kPeopleBreakingWalls = 500;

bool isMark(char c) { return c == 'h' || c == 'k'; }

// Clamped, so the map lookups that use the result stay inside the map.
FieldXY clanField(const GameState& state, const ClanRecord& record) {
    return clampToMap(parseCoord(record.position()), state.mapWidth, state.mapHeight);
}

void walkIntoFire(ClanAction& a, const std::string& field) {
    ClanRecord& clan = a.record();
    const int people = clan.people();
    // The draw adds 0 to 20 points to a base of 20 per cent, cut to whole people: 101 people and a
    // draw of 50 give 30.3, so 30 die.
    const int losses = static_cast<int>(std::trunc(people * (a.phase.ctx.random.upTo(100) * 0.002 + 0.2)));
    applyLosses(a.state(), a.player, a.clan, losses);
    a.state().appendMessage(a.player, fmt::sprintf("'%s' sind auf %s in ein Feuer geraten. Verluste : %u",
                                                   clan.name(), field, losses));
    a.pause(kFirePauses);
}

void springTrap(ClanAction& a, FieldXY f, char ground, const std::string& field) {
    GameState& state = a.state();
    // The ground replaces the trap's 'f' in the underlay, so the trap springs once and the ground
    // can return when the 'h' mark is cleared. Saving 'f' here would arm it again.
    state.underlay[f] = ground == 'k' || ground == 'f' || ground == 'h' ? '.' : ground;
    state.surface[f] = 'h';
    ClanRecord& clan = a.record();
    // Between 10 and 50 people, but no more than the clan has: a clan of 8 loses 8.
    const int losses = std::min(a.phase.ctx.random.upTo(40) + 10, clan.people());
    applyLosses(state, a.player, a.clan, losses);
    state.magic[f] = '0';
    state.appendMessage(a.player, fmt::sprintf("'%s' sind auf Feld %s in eine Falle geraten. Verluste : %u.",
                                               clan.name(), field, losses));
    a.pause(kTrapPauses);
}

}  // namespace

char effectiveSurface(const GameState& state, int x, int y) {
    char c = state.surface(x, y);
    if (!isMark(c)) return c;
    c = state.underlay(x, y);
    return isMark(c) ? '+' : c;
}

bool isDirection(std::string_view word) { return word == "n" || word == "s" || word == "o" || word == "w"; }

void moveClan(ClanAction& a, char direction) {
    GameState& state = a.state();
    FieldXY f = clanField(state, a.record());
    // At the edge the clan stays, and its own field is entered again.
    switch (direction) {
        case 'o': if (f.x < state.mapWidth) ++f.x; break;
        case 'w': if (f.x > 1) --f.x; break;
        case 'n': if (f.y > 1) --f.y; break;
        case 's': if (f.y < state.mapHeight) ++f.y; break;
        default: break;
    }
    f = clampToMap(f, state.mapWidth, state.mapHeight);
    const std::string field = formatCoord(f);

    const char ground = effectiveSurface(state, f.x, f.y);
    switch (ground) {
        case 'l':
        case 'd': {
            const int s = settlementCovering(state, f.x, f.y);
            if (s != 0 && state.settlement(s).owner() != a.player) a.pause(kForeignSettlementPauses);
            break;
        }
        case '.': {
            // The digit is the price: '3' costs three pauses, while '0' and anything above '4'
            // cost none.
            const int fertility = state.fertility[f] - '0';
            if (fertility >= 1 && fertility <= 4) a.pause(fertility);
            break;
        }
        case 'b': a.pause(kBridgePauses); break;
        case 'w': a.pause(kWaterPauses); break;
        case 'm':
            a.pause(kWallPauses);
            // Exactly 500 people are enough. The clan still pays the full pauses; later ones find
            // open ground.
            if (a.record().people() >= kPeopleBreakingWalls) state.surface[f] = '.';
            break;
        case 'f': walkIntoFire(a, field); break;
        default: break;  // paths, quarries, gold, gems, 'x' and the rest cost nothing
    }
    // Comes on top of the ground's own cost: a trap under water asks for 9 and then 39 pauses.
    if (state.underlay[f] == 'f') springTrap(a, f, ground, field);
    a.record().setPosition(field);
}

void confuseOnField(ClanAction& a) {
    GameState& state = a.state();
    const FieldXY f = clanField(state, a.record());
    if (state.underlay[f] != 'v') return;
    state.appendMessage(a.player, fmt::sprintf("'%s' wurden auf dem Feld %s verwirrt.", a.record().name(),
                                               a.record().position()));
    static constexpr std::string_view kDirections[] = {"w", "o", "n", "s"};
    for (int i = 0; i < 10; ++i) {
        const int r = a.phase.ctx.random.upTo(4);
        // A draw of 4 adds nothing, so about 80 tokens are usual.
        if (r < 4) a.insertTokens(kDirections[r], 10);
    }
}

}  // namespace torvinel
