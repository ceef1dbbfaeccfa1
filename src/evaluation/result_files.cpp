#include "evaluation/result_files.h"

#include "evaluation/phases.h"
#include "evaluation/player_view.h"
#include "state/result_file.h"
#include "state/round_file.h"

namespace torvinel {

bool writeAllResultFiles(EvaluationContext& ctx) {
    GameState& state = ctx.state;
    // The results show the round as its file holds it. Read once: a view touches only the
    // view fields (and the step shown, which the writer sets back), and every view starts by
    // clearing them, so one position's view leaves nothing behind for the next.
    if (!readRoundFile(state, state.round, ctx.game, ctx.notices)) return false;
    bool ok = true;
    for (int p = 0; p <= std::min(state.playerCount, kMaxPlayers); ++p) {
        buildView(state, p, ctx.random);
        ok = writeResultFile(state, p, ctx.game, ctx.random, ctx.notices) && ok;
    }
    return ok;
}

void writeResultFiles(EvaluationContext& ctx) { writeAllResultFiles(ctx); }

}  // namespace torvinel
