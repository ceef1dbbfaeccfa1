// The start of an evaluation: clears what the last one left behind.
#include "evaluation/evaluation.h"

namespace torvinel {
namespace {

// Puts back the ground saved under a temporary mark.
void restoreUnder(GameState& state, int x, int y, char mark) {
    if (state.surface(x, y) != mark) return;
    state.surface(x, y) = state.underlay(x, y);
    state.underlay(x, y) = '.';
}

}  // namespace

void initEvaluation(GameState& state) {
    for (int p = 1; p <= state.playerCount; ++p) {
        PlayerState& pl = state.player(p);
        pl.messages.clear();
        pl.fights.clear();
        pl.contacts.clear();
    }

    // Battle, sprung-trap and found-artefact marks give their fields back. The artefact mark
    // is restored before the underlay is tidied, or the quarry, gold or village under it
    // would be lost. Traps and Johoo herds stay in the underlay, and so does the ground
    // under a fire until the fire goes out; anything else there is gone.
    for (int y = 1; y <= kMaxHeight; ++y) {
        for (int x = 1; x <= kMaxWidth; ++x) {
            restoreUnder(state, x, y, 'k');
            restoreUnder(state, x, y, 'h');
            restoreUnder(state, x, y, 'y');
            char& under = state.underlay(x, y);
            if (under != '.' && under != 'f' && under != 'j' && state.surface(x, y) != 'f') under = '.';
        }
    }

    resetOrderLineClans(state);

    for (PlayerState& pl : state.players) {
        pl.stepClanCount = 0;
        for (auto& steps : pl.stepClans)
            for (ClanRecord& snapshot : steps) snapshot.text.clear();
    }

    for (int p = 1; p <= state.playerCount; ++p) {
        PlayerState& pl = state.player(p);
        for (int c = 1; c <= std::min(pl.clanCount, kMaxClans); ++c) {
            ClanRecord& clan = pl.clans[c];
            clan.setStepsLeft(state.stepsPerRound);
            clan.setLossPercent(0);
            for (int k = 1; k <= 3; ++k) clan.setCameFrom(k, "");
            clan.setCameFrom(1, clan.position());
        }
    }
}

}  // namespace torvinel
