#include "evaluation/result_files.h"

#include "evaluation/phases.h"
#include "evaluation/player_view.h"
#include "state/result_file.h"
#include "state/round_file.h"

namespace torvinel {

bool writeAllResultFiles(EvaluationContext& ctx) {
    GameState& state = ctx.state;
    bool ok = true;
    // The player count is the one of the round file; reading it again does not change it.
    for (int p = 0; p <= std::min(state.playerCount, kMaxPlayers); ++p) {
        if (!readRoundFile(state, state.round, ctx.game, ctx.notices)) return false;
        buildView(state, p, ctx.random);
        ok = writeResultFile(state, p, ctx.game, ctx.random, ctx.notices) && ok;
    }
    return ok;
}

void writeResultFiles(EvaluationContext& ctx) { writeAllResultFiles(ctx); }

}  // namespace torvinel
