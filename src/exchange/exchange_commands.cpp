#include "exchange/exchange_commands.h"

#include <chrono>
#include <cstdlib>
#include <memory>
#include <random>

#include <fmt/format.h>

#include "evaluation/action_log.h"
#include "evaluation/evaluation.h"
#include "evaluation/folder_evaluation.h"
#include "evaluation/scores.h"
#include "exchange/game_list.h"
#include "exchange/server_lock.h"
#include "state/move_files.h"
#include "state/game_folder.h"
#include "state/round_file.h"
#include "state/text.h"
#include "state/version.h"

namespace torvinel::exchange {
namespace fs = std::filesystem;
namespace {

bool localExists(const Exchange& ex, std::string_view game, std::string_view file) {
    return DataFolder(ex.localGameDir(game)).exists(file);
}

// The record of a publish that did not finish, beside the files it kept: the round and the
// token of the evaluation marker that stays on the server until the publish is done.
struct Pending {
    int round = -1;
    std::string token;
};

std::optional<Pending> readPending(const Exchange& ex, std::string_view game) {
    std::FILE* f = std::fopen(ex.localGameFile(game, kPendingPublish).c_str(), "rb");
    if (!f) return std::nullopt;
    LineReader lines(f, 100);
    std::string round, token;
    lines.next(round);
    lines.next(token);
    Pending p{leadingInt(round), token};
    if (p.round < 1 || p.round > kMaxRound) return std::nullopt;
    return p;
}

bool writePending(const Exchange& ex, std::string_view game, int round, const std::string& token) {
    TextWriter out;
    out.line(std::to_string(round));
    out.line(token);
    return DataFolder(ex.localGameDir(game)).writeFile(std::string(kPendingPublish), out.text());
}

// The files a publish of round R uploads, the round file last: on the server it marks the
// round as evaluated, so it goes up only when everything else is there.
std::vector<std::string> publishFiles(int round, int playerCount) {
    std::vector<std::string> files = {ActionLog::fileName(round)};
    for (int i = 1; i <= playerCount; ++i) {
        files.push_back(moveFileName(round - 1, i));
        files.push_back(resultFileName(round, i));
    }
    files.push_back(roundFileName(round));
    return files;
}

// The positions of a kept publish of round R: the highest one with a file of its own.
int keptPlayerCount(const Exchange& ex, std::string_view game, int round) {
    int count = 0;
    for (int i = 1; i <= kMaxPlayers; ++i)
        if (localExists(ex, game, moveFileName(round - 1, i)) || localExists(ex, game, resultFileName(round, i)))
            count = i;
    return count;
}

// Removes what a publish of round R kept, but the own files of position.
void discardKept(const Exchange& ex, std::string_view game, int round, int position) {
    for (const auto& f : publishFiles(round, kMaxPlayers))
        if (f != moveFileName(round - 1, position) && f != resultFileName(round, position))
            removeLocal(ex.localGameFile(game, f));
    removeLocal(ex.localGameFile(game, resultFileName(round, 0)));
    removeLocal(ex.localGameFile(game, kPendingPublish));
}

long long wallClock() {
    return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch())
        .count();
}

long long clockNow(const EvaluationTools& tools) { return tools.now ? tools.now() : wallClock(); }

enum class Version { Allowed, Missing, TooOld, Failed };

// The version test: fetches the server's version file into the program folder and reads it.
Version versionTest(const Exchange& ex, Connection& c) {
    const fs::path local = ex.workDir / "Programversion.txt";
    ServerStatus got = c.session().get(kRootDir, "Programversion.txt", local);
    if (got == ServerStatus::NotFound || got == ServerStatus::NoDirectory) {
        ex.warn("File 'Programversion.txt' nicht vorhanden !");
        return Version::Missing;
    }
    if (got != ServerStatus::Ok) {
        ex.warn(toCp1252("'Programversion.txt' konnte nicht übertragen werden !"));
        return Version::Failed;
    }
    std::FILE* f = std::fopen(local.c_str(), "rb");
    if (!f) {
        ex.inform(toCp1252("'Programversion.txt' kann nicht zum Lesen geöffnet werden !"));
        return Version::Failed;
    }
    LineReader lines(f, 99);
    std::string line;
    lines.next(line);
    if (!versionAllows(line)) {
        ex.warn("Falsche Programmversion !");
        return Version::TooOld;
    }
    return Version::Allowed;
}

// Downloads the input of an evaluation over an open connection, then reads the player count
// from the round file. Any failure except a move the server does not have stops it.
bool fetchInput(const Exchange& ex, Connection& c, std::string_view game, int round, GameState& state,
                std::string& reason) {
    const std::string resultFailure = "Das Resultfile konnte nicht übertragen werden !"_cp;
    std::error_code ec;
    fs::create_directories(ex.localGameDir(game), ec);
    auto fetch = [&](const std::string& file, std::string_view failure, bool missingIsFine) {
        ServerStatus s = c.get(file, ex.localGameFile(game, file));
        if (s == ServerStatus::Ok || (missingIsFine && s == ServerStatus::NotFound)) return true;
        ex.warn(failure);
        reason = fmt::format("{} did not come: {}", file, statusText(s));
        return false;
    };
    if (!fetch(roundFileName(round), resultFailure, false)) return false;
    if (round > 0 && !fetch(ActionLog::fileName(round), resultFailure, false)) return false;
    NoticeSink& notices = ex.notices;
    if (!readRoundFile(state, round, DataFolder(ex.localGameDir(game)), notices)) {
        reason = roundFileName(round) + " cannot be read";
        return false;
    }
    // A move the server does not have is generated; one it could not send would be lost.
    for (int i = 1; i <= state.playerCount; ++i)
        if (!fetch(moveFileName(round, i), "Die Datei konnte nicht übertragen werden !"_cp, true)) return false;
    return true;
}

// The local input of round R that is not the own move.
void removeInput(const Exchange& ex, std::string_view game, int round, int playerCount, int position) {
    removeLocal(ex.localGameFile(game, roundFileName(round)));
    removeLocal(ex.localGameFile(game, ActionLog::fileName(round)));
    for (int i = 1; i <= playerCount; ++i)
        if (i != position) removeLocal(ex.localGameFile(game, moveFileName(round, i)));
}

// Uploads a publish of round R, the round file last. Every local file stays until all are
// up; the ones that did not go up are returned with the reason (in English, for the command
// line; the warning says it in German).
std::vector<std::string> publishOver(const Exchange& ex, Connection& c, std::string_view game, int round,
                                     int playerCount) {
    std::vector<std::string> failed, shown;
    const auto files = publishFiles(round, playerCount);
    for (const auto& file : files) {
        const bool last = file == files.back();
        if (last && !failed.empty()) {
            failed.push_back(file + " (held back until the files above are up)");
            shown.push_back(file + " (zurückgehalten, bis die Dateien darüber übertragen sind)"_cp);
            break;
        }
        fs::path local = ex.localGameFile(game, file);
        std::error_code ec;
        if (!fs::exists(local, ec)) {
            failed.push_back(file + " (not here)");
            shown.push_back(file + " (hier nicht vorhanden)");
            continue;
        }
        ServerStatus s = c.put(file, local);
        if (s != ServerStatus::Ok) {
            failed.push_back(fmt::format("{} ({})", file, statusText(s)));
            shown.push_back(file + " (" + statusWords(s) + ")");
        }
    }
    if (failed.empty()) {
        for (const auto& file : files) removeLocal(ex.localGameFile(game, file));
        return failed;
    }
    std::string list = "Folgende Dateien konnten nicht übertragen werden :"_cp;
    for (const auto& f : shown) list += "\n" + f;
    ex.warn(list);
    return failed;
}

}  // namespace

bool setGameListRound(const Exchange& ex, std::string_view game, int round, bool finished) {
    bool ok = withGameListLock(ex, [&] {
        return fetchGameList(ex) && markEvaluated(ex.localGameList(), game, round, finished, ex.notices) &&
               putGameList(ex);
    });
    removeLocal(ex.localGameList());
    return ok;
}

namespace {

// The local game folder is removed when nothing of the game is left in it.
void removeEmptyGameDir(const Exchange& ex, std::string_view game) {
    std::error_code ec;
    if (!ex.legacyLayout && fs::is_empty(ex.localGameDir(game), ec) && !ec) fs::remove(ex.localGameDir(game), ec);
}

bool namesAreSafe(const Exchange& ex, std::string_view game) {
    if (isSafeName(game)) return true;
    refuseName(ex.notices, game);
    return false;
}

}  // namespace

bool versionAllows(std::string_view line) {
    std::string text(line);
    double version = std::strtod(text.c_str(), nullptr);
    int revision = 0;
    if (auto rev = text.find("Rev."); rev != std::string::npos) revision = leadingInt(text.substr(rev + 4));
    double mine = std::strtod(std::string(kProgramVersion).c_str(), nullptr);
    int myRevision = leadingInt(kProgramRevision);
    return !(version > mine || (version == mine && revision > myRevision));
}

bool gameIsOver(const GameState& state) {
    return gameOver(state) || isFinishedZat(state.zatText.view());
}

int countParticipants(const GameState& state) {
    int n = 0;
    for (int i = 1; i <= state.playerCount && i <= kMaxPlayers; ++i)
        if (state.players[i].realName.size() > 1) ++n;
    return n;
}

std::string moveStateText(int code, std::string_view moveFile) {
    switch (code) {
        case kRemoteFileOk: return "Zug ist bereits übertragen"_cp;
        case kRemoteFileMissing: return "Zug noch nicht übertragen !"_cp;
        case kRemoteFileEmpty: return "Zug fehlerhaft übertragen !"_cp;
        default: return std::string(moveFile);
    }
}

int sendMove(const Exchange& ex, std::string_view game, int round, int position) {
    const std::string move = moveFileName(round, position);
    if (!namesAreSafe(ex, game)) return kRemoteNoDirectory;
    if (!localExists(ex, game, move)) {
        ex.warn("Du hast noch keinen Zug erstellt !");
    } else {
        Connection c(ex, gameServerDir(game), "Game Directory nicht vorhanden !");
        if (c.ok()) {
            long long size = 0;
            ServerStatus next = c.lookup(resultFileName(round + 1, position), size);
            if (next == ServerStatus::Ok) {
                ex.warn("Dein Zug konnte nicht übertragen werden,\nda die nächste Auswertung schon vorliegt !"_cp);
                ex.warn("Bitte hole die aktuelle Auswertung ab !");
            } else if (next != ServerStatus::NotFound) {
                ex.warn("Keine Verbindung zum Webserver !");
            } else if (c.put(move, DataFolder(ex.localGameDir(game)).resolve(move)) != ServerStatus::Ok) {
                ex.warn("Dein Zug konnte nicht übertragen werden !"_cp);
            } else {
                ex.inform("Dein Zug wurde erfolgreich übertragen."_cp);
            }
        }
    }
    return checkRemoteFile(ex, game, move);
}

bool fetchAllMoves(const Exchange& ex, const GameState& state, std::string_view game, int round) {
    if (!ex.question("Die Züge werden per FTP von der Torvinel-Webseite geholt.\nMöchtest du fortfahren ?"_cp))
        return false;
    if (!namesAreSafe(ex, game)) return false;
    Connection c(ex, gameServerDir(game), "Game Directory nicht vorhanden !");
    if (!c.ok()) return false;
    std::error_code ec;
    fs::create_directories(ex.localGameDir(game), ec);
    std::string report = "Folgende Züge wurden übertragen :\n"_cp;
    std::string missed;
    for (int i = 1; i <= state.playerCount && i <= kMaxPlayers; ++i) {
        std::string move = moveFileName(round, i);
        ServerStatus s = c.get(move, ex.localGameFile(game, move));
        if (s == ServerStatus::Ok)
            report += printableText(state.players[i].playerName.view()) + "\n";
        else if (s != ServerStatus::NotFound)
            // Only a move the server does not have was not sent; any other is lost here.
            missed += "\n" + move + " (" + statusWords(s) + ")";
    }
    ex.warn(report);
    if (!missed.empty()) ex.warn("Folgende Züge konnten nicht übertragen werden :"_cp + missed);
    return missed.empty();
}

bool fetchEvaluationInput(const Exchange& ex, std::string_view game, int round, int /*playerCount*/) {
    if (!namesAreSafe(ex, game)) return false;
    Connection c(ex, gameServerDir(game), "Game Directory nicht vorhanden !");
    if (!c.ok()) return false;
    auto state = std::make_unique<GameState>();
    std::string reason;
    return fetchInput(ex, c, game, round, *state, reason);
}

bool publishEvaluation(const Exchange& ex, std::string_view game, int round, int playerCount, bool* resumed) {
    if (!namesAreSafe(ex, game)) return false;
    if (!localExists(ex, game, roundFileName(round))) {
        ex.warn("Für diese Runde wurde noch keine Auswertung erstellt !"_cp);
        return false;
    }
    auto pending = readPending(ex, game);
    if (resumed) *resumed = pending && pending->round == round;
    Connection c(ex, gameServerDir(game), "Game Directory nicht vorhanden !");
    if (!c.ok()) return false;
    // Every position the kept files name goes up, also when the count given is smaller.
    auto failed = publishOver(ex, c, game, round, std::max(playerCount, keptPlayerCount(ex, game, round)));
    if (failed.empty()) {
        removeLocal(ex.localGameFile(game, kPendingPublish));
        return true;
    }
    writePending(ex, game, round, pending ? pending->token : std::string());
    return false;
}

FetchOutcome fetchResult(const Exchange& ex, std::string_view game, int round, int position,
                         const EvaluationTools& tools, bool askFirst, FetchDetails* details) {
    FetchDetails ignored;
    FetchDetails& out = details ? *details : ignored;
    if (askFirst &&
        !ex.question("Die aktuelle Auswertung wird per FTP von der Torvinel-Webseite geholt.\nMöchtest du fortfahren ?"_cp))
        return FetchOutcome::Cancelled;
    if (!namesAreSafe(ex, game)) return FetchOutcome::Failed;
    if (round < 0 || round >= kMaxRound) {
        out.reason = fmt::format("round {} cannot be evaluated: round files carry three digits, {} is the last",
                                 round, kMaxRound);
        return FetchOutcome::Failed;
    }
    Connection c(ex, gameServerDir(game), "Game Directory nicht vorhanden !");
    if (!c.ok()) {
        out.reason = std::string(statusText(c.status()));
        return FetchOutcome::Failed;
    }
    std::error_code ec;
    fs::create_directories(ex.localGameDir(game), ec);
    const std::string fetchFailure = "Die Auswertung konnte nicht übertragen werden !"_cp;
    const int next = round + 1;

    // The player's own files of an evaluated round.
    auto downloadOwn = [&] {
        if (position < 1) return FetchOutcome::Downloaded;
        std::string result = resultFileName(next, position), move = moveFileName(round, position);
        ServerStatus s = c.get(result, ex.localGameFile(game, result));
        if (s != ServerStatus::Ok) {
            ex.warn(fetchFailure);
            out.reason = fmt::format("{} did not come: {}", result, statusText(s));
            return FetchOutcome::Failed;
        }
        if (c.get(move, ex.localGameFile(game, move)) != ServerStatus::Ok) ex.warn(fetchFailure);
        return FetchOutcome::Downloaded;
    };

    // What the server holds decides whether the round has been evaluated; a look-up that
    // fails is no answer.
    long long size = 0;
    ServerStatus nextRound = c.lookup(roundFileName(next), size);
    ServerStatus ownResult = position >= 1 ? c.lookup(resultFileName(next, position), size) : ServerStatus::NotFound;
    for (ServerStatus s : {nextRound, ownResult}) {
        if (s != ServerStatus::Ok && s != ServerStatus::NotFound) {
            ex.warn("Keine Verbindung zum Webserver !");
            out.reason = std::string(statusText(s));
            return FetchOutcome::Failed;
        }
    }
    // A publish an earlier run left unfinished: finished below, or dropped when another
    // client published that round (or a later one) meanwhile.
    auto pending = position != 0 ? readPending(ex, game) : std::nullopt;
    if (pending && (pending->round != next || nextRound == ServerStatus::Ok)) {
        if (localExists(ex, game, roundFileName(pending->round)))
            ex.inform(toCp1252(fmt::format("Die unvollständige Veröffentlichung von Runde {} wird verworfen.",
                                           pending->round)));
        discardKept(ex, game, pending->round, position);
        // The own marker an earlier run could not remove goes now.
        ServerLock own(ex.server, c.session(), gameServerDir(game), std::string(kEvaluationMarker), clockNow(tools),
                       kStaleMarkerSeconds, pending->token);
        if (!pending->token.empty() && own.take() == ServerLock::Outcome::Taken) own.release();
        pending.reset();
    }
    // An own result already up from the kept publish is no finished round: that publish goes on.
    if (!pending && (ownResult == ServerStatus::Ok || (nextRound == ServerStatus::Ok && position >= 0))) {
        if (position == 0) {
            // The game master's view of a new round is its round file.
            std::string file = roundFileName(next);
            if (c.get(file, ex.localGameFile(game, file)) != ServerStatus::Ok) {
                ex.warn(fetchFailure);
                return FetchOutcome::Failed;
            }
            return FetchOutcome::Downloaded;
        }
        return downloadOwn();
    }
    if (nextRound == ServerStatus::Ok) return FetchOutcome::Downloaded;  // nobody's view: nothing to do
    if (position == 0) {
        ex.inform("Diese Runde wurde noch nicht ausgewertet !");
        return FetchOutcome::NotEvaluated;
    }

    // Nobody has published the round: this client does it, or finishes its own kept publish.
    if (!pending) {
        switch (versionTest(ex, c)) {
            case Version::Allowed: break;
            case Version::Missing: return FetchOutcome::VersionMissing;
            case Version::TooOld: return FetchOutcome::WrongVersion;
            case Version::Failed:
                out.reason = "Programversion.txt did not come";
                return FetchOutcome::Failed;
        }
    }
    ServerLock marker(ex.server, c.session(), gameServerDir(game), std::string(kEvaluationMarker), clockNow(tools),
                      kStaleMarkerSeconds, pending ? pending->token : std::string());
    switch (marker.take()) {
        case ServerLock::Outcome::Taken: break;
        case ServerLock::Outcome::Busy:
            ex.warn("Diese Runde wird gerade von einem anderen Spieler ausgewertet.\nBitte versuche es später noch einmal !"_cp);
            return FetchOutcome::Busy;
        case ServerLock::Outcome::Refused:
            ex.warn("Die Auswertung kann nicht gesperrt werden !");
            out.reason = fmt::format("the evaluation marker {} cannot be created in the game's directory: {}",
                                     kEvaluationMarker, marker.status() == ServerStatus::Failed
                                                            ? "the server refuses to write there"
                                                            : statusText(marker.status()));
            return FetchOutcome::Failed;
    }
    // Another client may have published the round between the first look and the marker.
    nextRound = c.lookup(roundFileName(next), size);
    if (nextRound == ServerStatus::Ok) {
        if (pending) discardKept(ex, game, pending->round, position);
        return downloadOwn();
    }
    if (nextRound != ServerStatus::NotFound) {
        out.reason = std::string(statusText(nextRound));
        return FetchOutcome::Failed;
    }

    int playerCount = 0;
    bool finished = false;
    if (pending) {
        // The kept files are the publish; the count of positions comes from them.
        out.finishedKept = true;
        playerCount = keptPlayerCount(ex, game, next);
        auto kept = std::make_unique<GameState>();
        RecordingNotices quiet;
        if (readRoundFile(*kept, next, DataFolder(ex.localGameDir(game)), quiet)) finished = gameIsOver(*kept);
    } else {
        auto state = std::make_unique<GameState>();
        if (!fetchInput(ex, c, game, round, *state, out.reason)) {
            removeInput(ex, game, round, kMaxPlayers, position);
            removeEmptyGameDir(ex, game);
            return FetchOutcome::Failed;
        }
        playerCount = state->playerCount;
        const int taken = countParticipants(*state);
        out.participants = taken;
        if (taken < playerCount / 2) {
            ex.warn("Diese Partie kann nicht gestartet werden,\nweil sie zu wenige Teilnehmer hat !");
            removeInput(ex, game, round, playerCount, position);
            removeEmptyGameDir(ex, game);
            return FetchOutcome::TooFewPlayers;
        }
        if (tools.due && !tools.due(*state)) {
            removeInput(ex, game, round, playerCount, position);
            removeEmptyGameDir(ex, game);
            return FetchOutcome::NotDue;
        }

        Random random;
        if (tools.seed)
            random.seed(*tools.seed);
        else
            random.seedFromClock();
        DataFolder folder(ex.localGameDir(game));
        state->round = round;
        EvaluationContext ctx(*state, folder, tools.lists, random, tools.progress, ex.notices);
        // All or nothing, under the folder's lock: a failed evaluation leaves only its input.
        if (const FolderEvaluationResult result = evaluateRoundInFolder(ctx); !result.evaluated) {
            removeInput(ex, game, round, playerCount, position);
            removeEmptyGameDir(ex, game);
            // The real reason ("No space left on device"), as `evaluate` gives it.
            out.reason = result.error.empty() ? "the evaluation failed" : result.error;
            return FetchOutcome::Failed;
        }
        finished = gameIsOver(*state);
        removeLocal(ex.localGameFile(game, resultFileName(next, 0)));
        removeLocal(ex.localGameFile(game, roundFileName(round)));
        removeLocal(ex.localGameFile(game, ActionLog::fileName(round)));
    }
    out.notUploaded = publishOver(ex, c, game, next, playerCount);
    if (!out.notUploaded.empty()) {
        // Visibly unfinished: the files stay here, and the marker stays on the server so that
        // no other client evaluates the round again; the next fetch here finishes it.
        marker.keep();
        writePending(ex, game, next, marker.token());
        return FetchOutcome::Incomplete;
    }
    removeLocal(ex.localGameFile(game, kPendingPublish));
    // A marker that cannot be removed now (the server went away) is removed by the next
    // fetch here, which finds its token in the record.
    if (!marker.release()) writePending(ex, game, next, marker.token());
    FetchOutcome own = downloadOwn();
    if (!setGameListRound(ex, game, next, finished)) out.listNotUpdated = true;
    removeEmptyGameDir(ex, game);
    return own == FetchOutcome::Failed ? FetchOutcome::Failed : FetchOutcome::Evaluated;
}

}  // namespace torvinel::exchange
