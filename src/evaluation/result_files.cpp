#include "evaluation/result_files.h"

#include "evaluation/phases.h"
#include "evaluation/player_view.h"
#include "evaluation/result_writer.h"
#include "state/round_file.h"

namespace torvinel {
namespace {

bool writeView(EvaluationContext& ctx, int player, ViewBasis& basis) {
    buildView(ctx.state, player, ctx.random, basis);
    return writeResultFile(ctx.state, player, ctx.game, ctx.random, ctx.notices, basis);
}

}  // namespace

bool writeAllResultFiles(EvaluationContext& ctx) {
    GameState& state = ctx.state;
    // The results show the round as its file holds it. Read once: a view touches only the
    // view fields (and the step shown, which the writer sets back), and every view starts by
    // clearing them, so one position's view leaves nothing behind for the next.
    if (!readRoundFile(state, state.round, ctx.game, ctx.notices)) return false;
    // The views of all positions share what they read of the round.
    ViewBasis basis;
    bool ok = true;
    for (int p = 0; p <= state.playerLimit(); ++p) ok = writeView(ctx, p, basis) && ok;
    return ok;
}

bool writePlayerResultFile(EvaluationContext& ctx, int player) {
    GameState& state = ctx.state;
    if (!readRoundFile(state, state.round, ctx.game, ctx.notices)) return false;
    if (player < 0 || player > state.playerLimit()) return false;
    ViewBasis basis;
    return writeView(ctx, player, basis);
}

void writeResultFiles(EvaluationContext& ctx) { writeAllResultFiles(ctx); }

}  // namespace torvinel
