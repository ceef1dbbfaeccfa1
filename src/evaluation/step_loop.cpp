// The action phase: the round is played as 24 steps. In every step each command line gives
// its clan at most one token: magic first, then movement and the other commands; then clans
// meet, settlements change hands, and every clan is stored as the step's snapshot.
#include <algorithm>

#include "evaluation/action_phase.h"
#include "evaluation/commands.h"
#include "evaluation/encounters.h"
#include "evaluation/magic.h"
#include "evaluation/movement.h"
#include "evaluation/phases.h"

namespace torvinel {
namespace {


void startActions(GameState& state) {
    state.magicOrderCount = 0;
    for (auto& order : state.magicOrders) order.clear();
    // Fertilizer gains and uses are the economy's and stay.
    for (int p = 1; p <= state.playerLimit(); ++p) {
        PlayerState& pl = state.player(p);
        pl.foodGain = pl.johooGain = pl.woodGain = pl.stoneGain = pl.goldGain = pl.gemsGain = 0;
        pl.foodUse = pl.johooUse = pl.woodUse = pl.stoneUse = pl.goldUse = pl.gemsUse = 0;
    }
}

void execute(ClanAction& action) {
    const std::string& word = action.token.word;
    if (isDirection(word))
        moveClan(action, word[0]);
    else
        executeCommand(action);
}

// One token of one line, for the other commands part of a step.
void lineStep(ActionPhase& phase, int player, OrderLine& text) {
    CommandLine line(text);
    const int clan = line.clanNumber();
    // Prepared lines name an existing clan or 0; anything else is ignored like a rejected line.
    if (clan < 1 || clan > phase.state().player(player).clanCount || !line.hasProgram()) return;

    ClanAction action{phase, player, clan, line, line.takeToken()};
    ClanRecord& record = action.record();
    const int steps = record.stepsLeft();
    if (steps > 0 && record.people() > 0) {
        phase.log.beginAction(player, clan, record, action.token.word);
        confuseOnField(action);
        execute(action);
        phase.log.endAction();
    }
    // A clan without people loses its tokens and its steps all the same.
    record.setStepsLeft(std::max(steps - 1, 0));
}

void playStep(ActionPhase& phase) {
    GameState& state = phase.state();
    const int players = state.playerLimit();
    phase.log.stepHeader(phase.step);
    for (int p = 1; p <= players; ++p)
        forEachOrderLine(state, p, [&](OrderLine& line) {
            const std::size_t lengthBefore = line.size();
            magicFirstPass(phase, p, line);
            magicSecondPass(phase, p, line, lengthBefore);
        });
    for (int p = 1; p <= players; ++p)
        forEachOrderLine(state, p, [&](OrderLine& line) { lineStep(phase, p, line); });
    resolveEncounters(phase.ctx, phase.step);
    occupySettlements(phase.ctx, phase.step);
    for (int p = 1; p <= players; ++p) {
        PlayerState& pl = state.player(p);
        pl.stepClanCount = pl.clanCount;
        for (int c = 1; c <= pl.clanCount; ++c) pl.stepClans[c][phase.step] = pl.clans[c];
    }
}

}  // namespace

void runActions(EvaluationContext& ctx) {
    GameState& state = ctx.state;
    startActions(state);

    // The log is named for the new round, which needs three digits (the driver refuses later
    // rounds). It is created first; a folder that cannot take it skips the whole phase, and
    // the folder's failed write stops the evaluation.
    if (state.round < 0 || state.round >= kMaxRound) return;
    const std::string logName = ActionLog::fileName(state.round + 1);
    if (!ctx.game.writeFile(logName, "")) return;

    ActionLog log;
    ActionPhase phase{ctx, log, 0};
    const int steps = std::clamp(state.stepsPerRound, 0, kMaxSteps);
    for (phase.step = 1; phase.step <= steps; ++phase.step) playStep(phase);
    ctx.game.writeFile(logName, log.text());
}

}  // namespace torvinel
