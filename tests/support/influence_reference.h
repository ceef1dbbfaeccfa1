/*
 * Computes by brute force which player holds each land field. For each player in turn it sums the
 * weighted people of the clans into an own and a foreign layer, then compares both sides, damped
 * by distance, and writes the player's number where the own side is stronger. The points where
 * values are cut or rounded are part of the result.
 */
#pragma once
// The influence map by its literal definition: for every player, every pair of land fields.
// Slow (players × fields² distances); the reference the fast computation must equal bit for
// bit. Shared by the tests and the benchmark.

#include <algorithm>
#include <cmath>
#include <memory>

#include "state/game_state.h"

namespace torvinel::test {

inline void computeInfluenceLiterally(GameState& state) {
    const int n = std::clamp(state.playerCount, 0, kMaxPlayers);
    const int w = state.mapWidth, h = state.mapHeight;
    state.influence.fill(0);
    float weight[kMaxPlayers + 1] = {};
    for (int q = 1; q <= n; ++q) weight[q] = 0.008f * static_cast<float>(state.player(q).johoos) + 1.0f;

    auto ownStrength = std::make_unique<CountLayer>();
    auto foreignStrength = std::make_unique<CountLayer>();
    for (int P = 1; P <= n; ++P) {
        ownStrength->fill(0);
        foreignStrength->fill(0);
        for (int q = 1; q <= n; ++q) {
            for (int c = 1; c <= state.player(q).clanCount; ++c) {
                const ClanRecord& clan = state.clan(q, c);
                const FieldXY f = parseCoord(clan.position());
                if (!state.onMap(f)) continue;
                int& cell = q == P ? (*ownStrength)[f] : (*foreignStrength)[f];
                // The sum is cut to an integer after each clan: with weight 1.4, two clans of 4
                // people give 5 and then 10, not 11.
                cell = static_cast<int>(static_cast<float>(cell) + static_cast<float>(clan.people()) * weight[q]);
            }
        }
        float sum = 0.0f;
        for (int q = 1; q <= n; ++q)
            if (q != P) sum += static_cast<float>(state.player(q).sightRange);
        // The mean sight range of the others: 3 and 4 give 3.5. With one player this is 0/0, a
        // NaN, so d < R is false and foreign stays 0.
        const float R = sum / static_cast<float>(n - 1);

        for (int yF = 1; yF <= h; ++yF) {
            for (int xF = 1; xF <= w; ++xF) {
                if (state.surface(xF, yF) == 'w') continue;
                float own = 0, foreign = 0;
                for (int yG = 1; yG <= h; ++yG) {
                    for (int xG = 1; xG <= w; ++xG) {
                        if (state.surface(xG, yG) == 'w') continue;
                        const float d = std::sqrt(static_cast<float>((xF - xG) * (xF - xG) + (yF - yG) * (yF - yG)));
                        // The 1.0 makes the quotient a double, but each addition rounds back to
                        // float, so the order of the loops can change the last bits.
                        if (d < state.player(P).sightRange) own += (*ownStrength)(xG, yG) / (d * d + 1.0);
                        if (d < R) foreign += (*foreignStrength)(xG, yG) / (d * d + 1.0);
                    }
                }
                // A tie leaves the field as it was; where several players qualify, the highest
                // number remains.
                if (own > foreign) state.influence(xF, yF) = P;
            }
        }
    }
}

}  // namespace torvinel::test
