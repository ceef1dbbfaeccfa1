// The view step: what one player may see of the island after the round.
#include "evaluation/player_view.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "evaluation/scores.h"

namespace torvinel {
namespace {


// Whether the clan stands on the map in the step being viewed, and where. A snapshot of a
// clan that did not exist yet is empty, or blank where the round file padded it.
bool clanField(const GameState& state, int p, int c, FieldXY& f) {
    const std::string_view position = state.clanPosition(p, c);
    if (position.find_first_not_of(' ') == std::string_view::npos) return false;
    f = parseCoord(position);
    return state.onMap(f);
}

void addPeople(int& cell, int people) { cell = std::min(cell + std::max(people, 0), kMaxViewPeople); }

void markClouds(GameState& state) {
    state.cloudMarks.fill(' ');
    if (state.round <= 0) return;
    for (int k = 1; k <= 2; ++k) {
        const FieldXY cloud = parseCoord(state.rainClouds[k]);
        // The 3 × 3 block and the two fields beyond it in each axis direction.
        for (int dx = -2; dx <= 2; ++dx)
            for (int dy = -2; dy <= 2; ++dy)
                if (std::abs(dx * dy) < 2)
                    state.cloudMarks[clampToMap({cloud.x + dx, cloud.y + dy}, state.mapWidth, state.mapHeight)] = 'r';
    }
}

// In a step view the slots are those of the snapshots: clans merged away after the actions
// are shown where they stood, and the live slots, renumbered since, are not looked at.
void markElfStones(GameState& state) {
    for (int q = 1; q <= state.playerLimit(); ++q) {
        for (int c = 1; c <= state.clanLimitAtCurrentStep(q); ++c) {
            FieldXY f;
            if (state.clanElfStones(q, c) > 0 && clanField(state, q, c, f)) state.visibleMap[f] = 'y';
        }
    }
}

void fullView(GameState& state) {
    state.visibleMap = state.surface;
    for (int q = 1; q <= state.playerLimit(); ++q) {
        for (int c = 1; c <= state.clanLimitAtCurrentStep(q); ++c) {
            FieldXY f;
            if (clanField(state, q, c, f)) addPeople(state.ownPeople[f], state.clanPeople(q, c));
        }
    }
    markElfStones(state);
}

// Every field closer to (x, y) than range shows its surface.
void uncover(GameState& state, FieldXY at, double range) {
    if (!(range > 0)) return;
    const int span = std::max(state.mapWidth, state.mapHeight);
    const int k = range >= span ? span : static_cast<int>(range);
    auto within = [range](int dx, int dy) { return std::sqrt(static_cast<double>(dx * dx + dy * dy)) < range; };
    // The test grows with |dx|, so each row is one run of fields: its half width is found
    // from the edge inwards instead of testing every field (views are built 25 times for
    // every player and clan).
    for (int j = std::max(1, at.y - k); j <= std::min(state.mapHeight, at.y + k); ++j) {
        const int dy = at.y - j;
        int half = k;
        while (half >= 0 && !within(half, dy)) --half;
        const int from = std::max(1, at.x - half), to = std::min(state.mapWidth, at.x + half);
        for (int i = from; i <= to; ++i) state.visibleMap(i, j) = state.surface(i, j);
    }
}

void playerView(GameState& state, int p, Random& random) {
    const int n = state.playerLimit();
    const double range = 3 + 0.008 * state.player(p).johoos;
    for (int c = 1; c <= state.clanLimitAtCurrentStep(p); ++c) {
        FieldXY f;
        if (!clanField(state, p, c, f)) continue;
        addPeople(state.ownPeople[f], state.clanPeople(p, c));
        state.ownStance[f] = state.clanStance(p, c);
        uncover(state, f, range);
    }

    for (int q = 1; q <= n; ++q) {
        if (q == p) continue;
        for (int c = 1; c <= state.clanLimitAtCurrentStep(q); ++c) {
            FieldXY f;
            if (!clanField(state, q, c, f) || state.visibleMap[f] == ' ') continue;
            const int people = state.clanPeople(q, c);
            // Small scouting parties are seen only now and then.
            if (state.clanStance(q, c) == 's' && people <= 10 && random.upTo(100) >= 10) continue;
            addPeople(state.foreignPeople[f], people);
        }
    }

    for (int i = 1; i <= std::min(state.magicOrderCount, kMaxMagicOrders); ++i) {
        const std::string_view order = state.magicOrders[i];
        if (leadingInt(order.substr(std::min<std::size_t>(4, order.size()), 2)) != kIllusionSpell) continue;
        if (order.size() < 11) continue;
        const FieldXY target = parseCoord(order.substr(6, 5));
        if (!state.onMap(target) || state.visibleMap[target] == ' ') continue;
        addPeople(state.foreignPeople[target], random.upTo(2000) + 100);
    }

    // Each field on its own, so one pass: wild Johoos where the field is seen, then fires,
    // battles, sprung traps and rain, which are seen from everywhere.
    const int w = state.mapWidth, h = state.mapHeight;
    for (int x = 1; x <= w; ++x) {
        for (int y = 1; y <= h; ++y) {
            if (state.visibleMap(x, y) != ' ' && state.underlay(x, y) == 'j' && state.foreignPeople(x, y) == 0)
                state.foreignPeople(x, y) = -1;
            const char surface = state.surface(x, y);
            if (surface == 'f' || surface == 'k' || surface == 'h') state.visibleMap(x, y) = surface;
            if (state.cloudMarks(x, y) == 'r') state.visibleMap(x, y) = 'r';
        }
    }
    markElfStones(state);
}

}  // namespace

void buildView(GameState& state, int player, Random& random) {
    markClouds(state);
    // A view is built 25 times for every position: the layers are cleared as whole blocks.
    static_assert(sizeof(CountLayer) == sizeof(int) * (kMaxWidth + 1) * (kMaxHeight + 1));
    static_assert(sizeof(MapLayer) == (kMaxWidth + 1) * (kMaxHeight + 1));
    std::memset(state.ownPeople.cells.data(), 0, sizeof state.ownPeople);
    std::memset(state.foreignPeople.cells.data(), 0, sizeof state.foreignPeople);
    std::memset(state.visibleMap.cells.data(), ' ', sizeof state.visibleMap);
    state.ownStance.fill(' ');  // a count layer: ' ' in every int, not in every byte
    if (player == 0 || gameOver(state))
        fullView(state);
    else
        playerView(state, player, random);
}

}  // namespace torvinel
