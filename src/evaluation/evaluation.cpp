#include "evaluation/evaluation.h"

#include <array>
#include <cstring>

#include <fmt/format.h>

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

const char* entryWord(EntryKind kind) {
    switch (kind) {
        case EntryKind::Link: return "ein Link";
        case EntryKind::Fifo: return "eine FIFO";
        case EntryKind::Folder: return "ein Ordner";
        default: return "keine gewöhnliche Datei";
    }
}

}  // namespace

// The random generator is seeded by the caller (from the clock, or from a fixed seed so that
// a run can be repeated), not here.
// A file that could not be written stops the evaluation as a failed phase does: the round
// would lose that file's content (orders, the action log, results).
bool runEvaluation(EvaluationContext& ctx) {
    // The new round's files must still carry three digits.
    if (ctx.state.round < 0 || ctx.state.round >= kMaxRound) {
        ctx.notices.notice(NoticeKind::Warning, fmt::format("Runde {} kann nicht ausgewertet werden (0 bis {}).",
                                                            ctx.state.round, kMaxRound - 1));
        return false;
    }
    ctx.game.clearWriteFailure();
    for (const Phase& phase : kPhases) {
        ctx.progress.progress(toCp1252(phase.text));
        ctx.progress.pause(kPhasePauseMs);
        if (!phase.run(ctx) || ctx.game.writeFailure()) return false;
    }
    ctx.progress.progress("Auswertung : beendet");
    ctx.progress.pause(kPhasePauseMs);
    return true;
}

// A link, FIFO, folder or other special entry at a move file's name is no player's move: it
// is never followed nor opened, the player gets computer orders as without a file, and the
// generated file replaces the entry (when the folder's writes are staged).
void loadAllMoveFiles(EvaluationContext& ctx) {
    GameState& state = ctx.state;
    for (int p = 0; p <= state.playerCount; ++p) {
        std::string name = moveFileName(state.round, p);
        EntryKind kind = ctx.game.kind(name);
        if (kind != EntryKind::Missing && kind != EntryKind::Regular)
            ctx.notices.notice(NoticeKind::Warning,
                               toCp1252(fmt::format("{} ist {}, keine Zugdatei, und wird nicht gelesen.", name,
                                                    entryWord(kind))));
        if (p > 0 && kind != EntryKind::Regular) {
            // The generator only reads the state; what counts is the file it writes, read
            // below like a player's.
            generateComputerMove(ctx, p);
            kind = ctx.game.kind(name);
        }
        MoveLines& lines = state.moveLines[p];
        if (kind != EntryKind::Regular) {
            lines[0] = lines[1] = kEndMarker;
        } else if (int error = 0; !readMoveFile(ctx.game, name, lines, &error)) {
            // It counts as a file without orders, but the game master must know.
            ctx.notices.notice(NoticeKind::Warning,
                               toCp1252(fmt::format("Zugdatei {} kann nicht gelesen werden ({}); sie zählt als leer.",
                                                    name, std::strerror(error))));
        }
    }
    ctx.progress.pause(kMoveLoadingPauseMs);
}

}  // namespace torvinel
