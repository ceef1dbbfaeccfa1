#include "evaluation/evaluation.h"

#include <array>

#include "evaluation/phases.h"
#include "state/move_files.h"
#include "state/round_file.h"

namespace torvinel {
namespace {

constexpr int kPhasePauseMs = 1500;
constexpr int kMoveLoadingPauseMs = 1000;

bool loadRound(EvaluationContext& ctx) {
    return readRoundFile(ctx.state, ctx.state.round, ctx.game, ctx.notices);
}

bool saveRound(EvaluationContext& ctx) { return writeRoundFile(ctx.state, ctx.game, ctx.notices); }

bool initPhase(EvaluationContext& ctx) {
    initEvaluation(ctx.state);
    return true;
}

// A phase that cannot fail in a way that must stop the evaluation.
template <void (*Run)(EvaluationContext&)>
bool always(EvaluationContext& ctx) {
    Run(ctx);
    return true;
}

struct Phase {
    const char* text;  // UTF-8; published in Windows-1252
    bool (*run)(EvaluationContext&);
};

// The order is the rules' order: merging and tidying run once after the moves and once more
// after the change of round. A phase that returns false stops the evaluation: an evaluation
// that could not load its round must not write a new one, and one that could not save the
// new round has failed.
constexpr std::array<Phase, 19> kPhases{{
    {"Auswertung : Spielstand laden", loadRound},
    {"Auswertung : Züge laden", always<loadAllMoveFiles>},
    {"Auswertung : Auswertung initialisieren", initPhase},
    {"Auswertung : Tweets kopieren", always<copyTweets>},
    {"Auswertung : Verbündete editieren", always<editAllies>},
    {"Auswertung : Züge aufbereiten", always<prepareOrders>},
    {"Auswertung : Aktionen ausführen", always<runActions>},
    {"Auswertung : Sippen zusammenfassen", always<mergeClans>},
    {"Auswertung : Sippen aktualisieren", always<updateClans>},
    {"Auswertung : Runde erhöhen", always<newRound>},
    {"Auswertung : Sippen zusammenfassen", always<mergeClans>},
    {"Auswertung : Sippen aktualisieren", always<updateClans>},
    {"Auswertung : Fremde Sippen sichten", always<sightForeignClans>},
    {"Auswertung : Punktzahl berechnen", always<computeScores>},
    {"Auswertung : Inselhäuptling", always<electChief>},
    {"Auswertung : Rangliste zeigen", always<showRanking>},
    {"Auswertung : ZAT erhöhen", always<advanceZat>},
    {"Auswertung : Spielstand speichern", saveRound},
    {"Auswertung : Auswertung der Spieler erstellen", always<writeResultFiles>},
}};

}  // namespace

// The random generator is seeded by the caller (from the clock, or from a fixed seed so that
// a run can be repeated), not here.
bool runEvaluation(EvaluationContext& ctx) {
    for (const Phase& phase : kPhases) {
        ctx.progress.progress(toCp1252(phase.text));
        ctx.progress.pause(kPhasePauseMs);
        if (!phase.run(ctx)) return false;
    }
    ctx.progress.progress("Auswertung : beendet");
    ctx.progress.pause(kPhasePauseMs);
    return true;
}

void loadAllMoveFiles(EvaluationContext& ctx) {
    GameState& state = ctx.state;
    for (int p = 0; p <= state.playerCount; ++p) {
        std::string name = moveFileName(state.round, p);
        if (p > 0 && !ctx.game.exists(name)) {
            generateComputerMove(ctx, p);
            // The generator may have changed the state while planning; only its file counts.
            readRoundFile(state, state.round, ctx.game, ctx.notices);
        }
        readMoveFile(ctx.game, name, state.moveLines[p]);
    }
    ctx.progress.pause(kMoveLoadingPauseMs);
}

}  // namespace torvinel
