// The change of round: the island lives through the time between two rounds. The steps run
// in a fixed order; random draws and messages follow it.
#include "evaluation/phases.h"

namespace torvinel {
namespace {

constexpr int kMaxGrowthRate = 12;

// Step 0: the next round number; growth rates raised above the normal rate fall back to it.
void nextRound(GameState& state) {
    ++state.round;
    for (int p = 1; p <= state.playerCount; ++p) {
        PlayerState& pl = state.player(p);
        if (pl.growthRate > kMaxGrowthRate) pl.growthRate = kMaxGrowthRate;
    }
}

}  // namespace

void newRound(EvaluationContext& ctx) {
    nextRound(ctx.state);
}

}  // namespace torvinel
