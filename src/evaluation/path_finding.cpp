/*
 * Prices single steps and searches for a cheap route by drawing random walks and keeping the
 * cheapest. Each walk sums stepCost over its moves while it builds its text, two characters per
 * step, and the winner is cut to length only at the end. The draws come from the caller's
 * generator, so a search advances its state.
 */
#include "evaluation/path_finding.h"

#include <cstdlib>

namespace torvinel {
namespace {

constexpr int kRoutesTried = 100;
constexpr int kNoRouteCost = 10000;  // a route must cost less than this to be kept

int surfaceCost(char symbol) {
    switch (symbol) {
        case '1': case '2': case '3': case '4': case 'b': case 'd': case 'j':
        case 'l': case 'n': case 'o': case 'p': case 'q':
            return 2;
        case 's': return 4;
        case 't': return 6;
        case 'u': return 8;
        case 'v': case 'k': case 'h': case 'r': case ' ':
            return 10;
        case 'w': return 30;
        // Passable but dear: ten such fields cost 9990 and can stay below kNoRouteCost, eleven
        // cannot.
        case 'f': case 'm':
            return 999;
        default:
            return 0;
    }
}

int heightAt(const GameState& state, int x, int y) { return state.height(x, y) - 'a'; }

}  // namespace

int stepCost(const GameState& state, int x1, int y1, int x2, int y2) {
    // Climbing and descending cost the same: from height 'c' to 'e' onto 's' is 4 + 2 * 2 = 8.
    return surfaceCost(state.surface(x2, y2)) + 2 * std::abs(heightAt(state, x2, y2) - heightAt(state, x1, y1));
}

std::string findPath(const GameState& state, Random& random, int x1, int y1, int x2, int y2) {
    // With both ends on the map, every walk stays in the rectangle between them, so later lookups
    // need no check.
    if (!state.onMap(x1, y1) || !state.onMap(x2, y2)) return {};

    std::string best;
    int bestCost = kNoRouteCost;
    std::string route;
    for (int attempt = 0; attempt < kRoutesTried; ++attempt) {
        route.clear();
        int x = x1, y = y1;
        int cost = 0;
        // Vertical moves are drawn twice as often as horizontal ones; a draw whose axis is
        // already done moves nothing, so every route is monotone.
        while (x != x2 || y != y2) {
            int nx = x, ny = y;
            char token = 0;
            if (random.upTo(2) != 0) {
                if (y2 < y) token = 'n', ny = y - 1;
                else if (y < y2) token = 's', ny = y + 1;
            } else {
                if (x2 < x) token = 'w', nx = x - 1;
                else if (x < x2) token = 'o', nx = x + 1;
            }
            // The other axis is still open, so a later draw moves on.
            if (token == 0) continue;
            cost += stepCost(state, x, y, nx, ny);
            route += token;
            route += ',';
            x = nx;
            y = ny;
        }
        if (cost < bestCost) {
            bestCost = cost;
            best = route;
        }
    }

    std::size_t steps = best.size() / 2;
    // Cutting at an even length keeps tokens whole: 60 steps, 120 characters, become 100, then 99
    // without the last comma.
    if (steps > static_cast<std::size_t>(kMaxPathSteps)) best.resize(2 * kMaxPathSteps);
    if (!best.empty()) best.pop_back();  // the final ","
    return best;
}

}  // namespace torvinel
