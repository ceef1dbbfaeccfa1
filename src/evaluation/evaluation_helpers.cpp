#include "evaluation/evaluation_helpers.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <string>

namespace torvinel {
namespace {

// The field a settlement record names, when it is a well-formed field of this map.
bool fieldOf(const GameState& state, std::string_view coord, FieldXY& out) {
    if (coord == SettlementRecord::kEmptyField) return false;
    out = parseCoord(coord);
    return state.onMap(out) && formatCoord(out) == coord;
}

// The ground of a field as the settlement rules see it: under a battle or sprung-trap mark,
// the symbol saved in the underlay.
char groundAt(const GameState& state, int x, int y) {
    char c = state.surface(x, y);
    return c == 'h' || c == 'k' ? state.underlay(x, y) : c;
}

bool otherCentreNear(const GameState& state, int s, int x, int y, int distance) {
    for (int t = 1; t <= std::min(state.settlementCount, kMaxSettlements); ++t) {
        FieldXY c;
        if (t == s || !fieldOf(state, state.settlement(t).position(), c)) continue;
        if (std::abs(c.x - x) <= distance && std::abs(c.y - y) <= distance) return true;
    }
    return false;
}

}  // namespace

void applyLosses(GameState& state, int player, int clan, int losses) {
    ClanRecord& c = state.clan(player, clan);
    int people = c.people();
    if (people <= 0) return;
    // Clamped before the conversion: the accessors clamp anyway, and huge losses must not overflow.
    double percent = std::clamp(losses * 100.0 / people, -1e6, 1e6);
    c.setLossPercent(c.lossPercent() + static_cast<int>(percent));
    c.setPeople(static_cast<int>(std::clamp(static_cast<long long>(people) - losses, -1LL, 100000LL)));
}

float torusDistance(const GameState& state, int x1, int y1, int x2, int y2) {
    float best = std::numeric_limits<float>::infinity();
    for (long long i = -1; i <= 1; ++i) {
        for (long long j = -1; j <= 1; ++j) {
            const float dx = static_cast<float>(x2 + i * state.mapWidth - x1);
            const float dy = static_cast<float>(y2 + j * state.mapHeight - y1);
            best = std::min(best, std::sqrt(dx * dx + dy * dy));
        }
    }
    return best;
}

float leastSquareReaching(float range) {
    if (!(range > 0.0f)) return 0.0f;  // no root is below such a range
    float t = range * range;
    while (t > 0.0f && std::sqrt(std::nextafter(t, 0.0f)) >= range) t = std::nextafter(t, 0.0f);
    while (std::sqrt(t) < range) t = std::nextafter(t, std::numeric_limits<float>::infinity());
    return t;
}

int settlementAt(const GameState& state, int x, int y) {
    // The index holds the fields of the largest map; anything else is asked of the table.
    if (!SettlementIndex::inside(x, y)) {
        std::string coord = formatCoord(x, y);
        for (int s = std::min(state.settlementCount, kMaxSettlements); s >= 1; --s)
            if (state.settlement(s).position() == coord) return s;
        return 0;
    }
    return state.settlements.index(state.settlementCount).centredLast(x, y);
}

int settlementCovering(const GameState& state, int x, int y) {
    if (!state.onMap(x, y)) return 0;
    return state.settlements.index(state.settlementCount).covering(x, y);
}

bool isSettlementGround(const GameState& state, int x, int y) { return settlementCovering(state, x, y) != 0; }

int settlementWithField(const GameState& state, int x, int y) {
    if (!state.onMap(x, y)) return 0;
    return state.settlements.index(state.settlementCount).listingBuilt(x, y);
}

bool siteIsFree(const GameState& state, int x, int y, int exclude) {
    if (!state.onMap(x, y)) return false;
    if (std::string_view("wWcgek").find(state.surface(x, y)) != std::string_view::npos) return false;
    const SettlementIndex& index = state.settlements.index(state.settlementCount);
    for (int i = x - 2; i <= x + 2; ++i) {
        for (int j = y - 2; j <= y + 2; ++j) {
            if (!state.onMap(i, j)) continue;
            // The second settlement naming a field differs from the first, so one of the two
            // is not the excluded one whenever both exist.
            const int first = index.namingFirst(i, j);
            if ((first != 0 && first != exclude) || index.namingSecond(i, j) != 0) return false;
        }
    }
    return true;
}

std::optional<FieldXY> growSettlement(GameState& state, int s) {
    SettlementRecord& r = state.settlement(s);
    FieldXY centre = parseCoord(r.position());
    for (int x = centre.x - 1; x <= centre.x + 1; ++x) {
        for (int y = centre.y - 1; y <= centre.y + 1; ++y) {
            if (!state.onMap(x, y)) continue;
            char ground = groundAt(state, x, y);
            if (ground == 'l' || ground == 'd' || ground == 'w') continue;
            if (otherCentreNear(state, s, x, y, 3)) continue;
            state.surface(x, y) = 'd';
            r.setExtent(r.extent() + 1);
            return FieldXY{x, y};
        }
    }
    return std::nullopt;
}

void shrinkSettlement(GameState& state, int s) {
    SettlementRecord& r = state.settlement(s);
    FieldXY centre = parseCoord(r.position());
    bool found = false;
    for (int x = centre.x - 1; x <= centre.x + 1 && !found; ++x) {
        for (int y = centre.y - 1; y <= centre.y + 1 && !found; ++y) {
            if (!state.onMap(x, y) || groundAt(state, x, y) != 'd') continue;
            state.surface(x, y) = '.';
            state.underlay(x, y) = '.';
            found = true;
        }
    }
    // The extent counts down even when no field was found nearby: moving a settlement
    // shrinks it to its centre and grows it again, and must not end up larger.
    r.setExtent(r.extent() - 1);
}

void removeSettlement(GameState& state, int s) {
    if (s < 1 || s > state.settlementCount) return;
    FieldXY centre = parseCoord(state.settlement(s).position());
    if (state.onMap(centre)) {
        if (state.surface[centre] == 'l') state.surface[centre] = '.';
        if (state.underlay[centre] == 'l') state.underlay[centre] = '.';
    }
    for (int t = s; t < std::min(state.settlementCount, kMaxSettlements); ++t) state.settlements[t] = state.settlements[t + 1];
    --state.settlementCount;
}

}  // namespace torvinel
