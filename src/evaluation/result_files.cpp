#include "evaluation/result_files.h"

#include "evaluation/phases.h"
#include "evaluation/player_view.h"
#include "evaluation/result_writer.h"
#include "state/round_file.h"

namespace torvinel {
namespace {

bool writeView(EvaluationContext& ctx, int player, RoundResults& shared) {
    buildView(ctx.state, player, ctx.random, shared.basis);
    return writeResultFile(ctx.state, player, ctx.game, ctx.random, ctx.notices, shared);
}

}  // namespace

bool writeAllResultFiles(EvaluationContext& ctx) {
    GameState& state = ctx.state;
    // The results show the round as its file holds it. Read once: a view touches only the
    // view fields (and the step shown, which the writer sets back), and every view starts by
    // clearing them, so one position's view leaves nothing behind for the next.
    if (!readRoundFile(state, state.round, ctx.game, ctx.notices)) return false;
    // The files of all positions share what they read of the round.
    RoundResults shared;
    bool ok = true;
    for (int p = 0; p <= state.playerLimit(); ++p) ok = writeView(ctx, p, shared) && ok;
    return ok;
}

bool writePlayerResultFile(EvaluationContext& ctx, int player) {
    GameState& state = ctx.state;
    if (!readRoundFile(state, state.round, ctx.game, ctx.notices)) return false;
    if (player < 0 || player > state.playerLimit()) return false;
    RoundResults shared;
    return writeView(ctx, player, shared);
}

void writeResultFiles(EvaluationContext& ctx) { writeAllResultFiles(ctx); }

}  // namespace torvinel
