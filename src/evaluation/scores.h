#pragma once
// Rating the realms after the change of round: the influence map, the power, fame and
// property scores, the island chief and the victory points of the election rounds, the
// ranking in every player's messages, and the date of the next evaluation (ZAT).

#include <algorithm>
#include <array>
#include <string>
#include <string_view>
#include <utility>

#include "state/game_state.h"
#include "state/sinks.h"

namespace torvinel {

// Fills `influence`: each land field belongs to the highest-numbered player whose own
// weighted people within the player's sight range outweigh the foreign people within the
// average sight range of the others. Only fields within reach of a clan are visited; the
// result equals comparing every pair of land fields.
void computeInfluence(GameState& state);

// The influence, then every player's four scores, the average, lowest and highest score,
// and each player's values and ranks in the messages.
void computeScores(GameState& state);

// In rounds 8, 12, ..., 40: the island chief, the victory points and, once a realm has
// reached its threshold, the winner (the game master hears of it through notices). In
// rounds 7, 11, ..., 39 the coming election is announced.
void electChief(GameState& state, NoticeSink& notices);

// From round 8 the best realms by score, and the victory points once any were handed out.
void showRanking(GameState& state);

// Moves `zatText` on by `zatMinutes`, or to "--.--.---- --:--:--" once the game is over.
void advanceZat(GameState& state);

// The victory points a player needs by its victory condition (1-6); a condition outside
// that range has no threshold and can never be met.
int victoryThreshold(const GameState& state, int player);
// True once some player 1..playerCount has reached its threshold.
bool gameOver(const GameState& state);

// The players 1..playerCount, best first, by value(player): an exchange sort in which the
// lower number stays ahead among equal values. Entry 0 is unused.
template <typename Value>
std::array<int, kMaxPlayers + 1> rankPlayers(const GameState& state, Value value) {
    std::array<int, kMaxPlayers + 1> s{};
    const int n = state.playerLimit();
    for (int i = 1; i <= n; ++i) s[i] = i;
    for (int i = 1; i < n; ++i)
        for (int j = i + 1; j <= n; ++j)
            if (value(s[i]) < value(s[j])) std::swap(s[i], s[j]);
    return s;
}

// The ZAT text moved on by minutes: "dd.mm.yyyy hh:mm:ss" read, the minutes added and the
// carries resolved until the date is a real one.
std::string zatAfter(std::string_view zatText, long long minutes);

}  // namespace torvinel
