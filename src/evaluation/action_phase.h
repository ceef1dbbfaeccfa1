#pragma once
// What the commands of the action phase work with: the evaluation context, the action log
// and the step, and for one executed token the clan, its command line and the token.

#include "evaluation/action_log.h"
#include "evaluation/command_language.h"
#include "evaluation/evaluation_context.h"

namespace torvinel {

struct ActionPhase {
    EvaluationContext& ctx;
    ActionLog& log;
    int step = 0;

    GameState& state() const { return ctx.state; }
};

// One token taken from a clan's command line, about to be executed.
struct ClanAction {
    ActionPhase& phase;
    int player;
    int clan;
    CommandLine line;
    Token token;

    GameState& state() const { return phase.ctx.state; }
    ClanRecord& record() const { return phase.ctx.state.clan(player, clan); }
    // Puts count copies of a token in front of the clan's program on this line.
    int insertTokens(std::string_view text, int count) const { return line.insertTokens(text, count); }
    void pause(int count) const { line.insertTokens(kPauseToken, count); }
};

}  // namespace torvinel
