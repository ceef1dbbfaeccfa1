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
#include "state/move_files.h"
#include "state/result_file.h"
#include "state/round_file.h"
#include "state/text.h"
#include "state/version.h"

namespace torvinel::exchange {
namespace fs = std::filesystem;
namespace {

bool localExists(const Exchange& ex, std::string_view game, std::string_view file) {
    return DataFolder(ex.localGameDir(game)).exists(file);
}

long long clockNow(const EvaluationTools& tools) {
    if (tools.now) return tools.now();
    return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch())
        .count();
}

// The marker: its creation time and a token that tells this client's marker from another's.
class EvaluationMarker {
public:
    EvaluationMarker(const Exchange& ex, Connection& c, std::string_view game, const EvaluationTools& tools)
        : c_(c), local_(ex.localGameFile(game, kEvaluationMarker)), now_(clockNow(tools)) {}
    ~EvaluationMarker() {
        if (held_) c_.remove(kEvaluationMarker);
    }

    // False when another client holds a fresh marker.
    bool take() {
        if (auto other = read(); other && now_ - other->first < kStaleMarkerSeconds) return false;
        std::random_device rd;
        token_ = std::to_string(rd()) + std::to_string(rd());
        TextWriter out;
        out.line(std::to_string(now_));
        out.line(token_);
        if (!DataFolder(local_.parent_path()).writeFile(local_.filename().string(), out.text())) return false;
        bool sent = c_.put(kEvaluationMarker, local_) == ServerStatus::Ok;
        removeLocal(local_);
        if (!sent) return false;
        // Two clients that wrote at the same moment: the one whose marker stayed goes on.
        auto stored = read();
        held_ = stored && stored->second == token_;
        return held_;
    }

private:
    std::optional<std::pair<long long, std::string>> read() {
        if (c_.get(kEvaluationMarker, local_) != ServerStatus::Ok) return std::nullopt;
        std::FILE* f = std::fopen(local_.c_str(), "rb");
        removeLocal(local_);
        if (!f) return std::nullopt;
        LineReader lines(f, 100);
        std::string time, token;
        lines.next(time);
        lines.next(token);
        return std::make_pair(std::atoll(time.c_str()), token);
    }

    Connection& c_;
    fs::path local_;
    long long now_;
    std::string token_;
    bool held_ = false;
};

// The version test: fetches the server's version file into the program folder and reads it.
bool versionTest(const Exchange& ex, Connection& c) {
    const fs::path local = ex.workDir / "Programversion.txt";
    if (c.session().get(kRootDir, "Programversion.txt", local) != ServerStatus::Ok) {
        ex.warn("File 'Programversion.txt' nicht vorhanden !");
        return false;
    }
    std::FILE* f = std::fopen(local.c_str(), "rb");
    if (!f) {
        ex.inform(toCp1252("'Programversion.txt' kann nicht zum Lesen geöffnet werden !"));
        return false;
    }
    LineReader lines(f, 99);
    std::string line;
    lines.next(line);
    if (!versionAllows(line)) {
        ex.warn("Falsche Programmversion !");
        return false;
    }
    return true;
}

// Downloads the input of an evaluation over an open connection, then reads the player count
// from the round file. Any failure except a move the server does not have stops it.
bool fetchInput(const Exchange& ex, Connection& c, std::string_view game, int round, GameState& state) {
    const std::string resultFailure = "Das Resultfile konnte nicht übertragen werden !"_cp;
    std::error_code ec;
    fs::create_directories(ex.localGameDir(game), ec);
    if (c.get(roundFileName(round), ex.localGameFile(game, roundFileName(round))) != ServerStatus::Ok) {
        ex.warn(resultFailure);
        return false;
    }
    if (round > 0 && c.get(ActionLog::fileName(round), ex.localGameFile(game, ActionLog::fileName(round))) !=
                         ServerStatus::Ok) {
        ex.warn(resultFailure);
        return false;
    }
    NoticeSink& notices = ex.notices;
    if (!readRoundFile(state, round, DataFolder(ex.localGameDir(game)), notices)) return false;
    for (int i = 1; i <= state.playerCount; ++i) {
        std::string move = moveFileName(round, i);
        ServerStatus s = c.get(move, ex.localGameFile(game, move));
        // A move the server does not have is generated; one it could not send would be lost.
        if (s != ServerStatus::Ok && s != ServerStatus::NotFound) {
            ex.warn("Die Datei konnte nicht übertragen werden !"_cp);
            return false;
        }
    }
    return true;
}

// The local input of round R that is not the own move.
void removeInput(const Exchange& ex, std::string_view game, int round, int playerCount, int position) {
    removeLocal(ex.localGameFile(game, roundFileName(round)));
    removeLocal(ex.localGameFile(game, ActionLog::fileName(round)));
    for (int i = 1; i <= playerCount; ++i)
        if (i != position) removeLocal(ex.localGameFile(game, moveFileName(round, i)));
}

bool publishOver(const Exchange& ex, Connection& c, std::string_view game, int round, int playerCount) {
    bool all = true;
    auto upload = [&](const std::string& file, std::string_view failure) {
        fs::path local = ex.localGameFile(game, file);
        if (c.put(file, local) == ServerStatus::Ok) {
            removeLocal(local);
        } else {
            ex.warn(failure);
            all = false;
        }
    };
    const std::string resultFailure = "Das Resultfile konnte nicht übertragen werden !"_cp;
    upload(roundFileName(round), resultFailure);
    upload(ActionLog::fileName(round), resultFailure);
    for (int i = 1; i <= playerCount; ++i) {
        upload(moveFileName(round - 1, i), "Ein Zug konnte nicht übertragen werden !"_cp);
        upload(resultFileName(round, i), "Ein Resultfile konnte nicht übertragen werden !"_cp);
    }
    return all;
}

void updateGameList(const Exchange& ex, std::string_view game, int round, bool finished) {
    if (fetchGameList(ex)) {
        if (markEvaluated(ex.localGameList(), game, round, finished, ex.notices)) putGameList(ex);
    }
    removeLocal(ex.localGameList());
}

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
    return gameOver(state) || state.zatText.view().starts_with("--.--.----");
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
    for (int i = 1; i <= state.playerCount && i <= kMaxPlayers; ++i) {
        std::string move = moveFileName(round, i);
        if (c.get(move, ex.localGameFile(game, move)) == ServerStatus::Ok)
            report += state.players[i].playerName.str() + "\n";
    }
    ex.warn(report);
    return true;
}

bool fetchEvaluationInput(const Exchange& ex, std::string_view game, int round, int /*playerCount*/) {
    if (!namesAreSafe(ex, game)) return false;
    Connection c(ex, gameServerDir(game), "Game Directory nicht vorhanden !");
    if (!c.ok()) return false;
    auto state = std::make_unique<GameState>();
    return fetchInput(ex, c, game, round, *state);
}

bool publishEvaluation(const Exchange& ex, std::string_view game, int round, int playerCount) {
    if (!namesAreSafe(ex, game)) return false;
    if (!localExists(ex, game, roundFileName(round))) {
        ex.warn("Für diese Runde wurde noch keine Auswertung erstellt !"_cp);
        return false;
    }
    Connection c(ex, gameServerDir(game), "Game Directory nicht vorhanden !");
    if (!c.ok()) return false;
    return publishOver(ex, c, game, round, playerCount);
}

FetchOutcome fetchResult(const Exchange& ex, std::string_view game, int round, int position,
                         const EvaluationTools& tools, bool askFirst, int* participants) {
    if (askFirst &&
        !ex.question("Die aktuelle Auswertung wird per FTP von der Torvinel-Webseite geholt.\nMöchtest du fortfahren ?"_cp))
        return FetchOutcome::Cancelled;
    if (!namesAreSafe(ex, game)) return FetchOutcome::Failed;
    Connection c(ex, gameServerDir(game), "Game Directory nicht vorhanden !");
    if (!c.ok()) return FetchOutcome::Failed;
    std::error_code ec;
    fs::create_directories(ex.localGameDir(game), ec);
    const std::string fetchFailure = "Die Auswertung konnte nicht übertragen werden !"_cp;

    // What the server holds decides whether the round has been evaluated; a look-up that
    // fails is no answer.
    long long size = 0;
    ServerStatus nextRound = c.lookup(roundFileName(round + 1), size);
    ServerStatus ownResult = position >= 1 ? c.lookup(resultFileName(round + 1, position), size) : ServerStatus::NotFound;
    for (ServerStatus s : {nextRound, ownResult}) {
        if (s != ServerStatus::Ok && s != ServerStatus::NotFound) {
            ex.warn("Keine Verbindung zum Webserver !");
            return FetchOutcome::Failed;
        }
    }
    if (ownResult == ServerStatus::Ok || (nextRound == ServerStatus::Ok && position >= 0)) {
        if (position == 0) {
            // The game master's view of a new round is its round file.
            std::string file = roundFileName(round + 1);
            if (c.get(file, ex.localGameFile(game, file)) != ServerStatus::Ok) {
                ex.warn(fetchFailure);
                return FetchOutcome::Failed;
            }
            return FetchOutcome::Downloaded;
        }
        std::string result = resultFileName(round + 1, position), move = moveFileName(round, position);
        if (c.get(result, ex.localGameFile(game, result)) != ServerStatus::Ok) {
            ex.warn(fetchFailure);
            return FetchOutcome::Failed;
        }
        if (c.get(move, ex.localGameFile(game, move)) != ServerStatus::Ok) ex.warn(fetchFailure);
        return FetchOutcome::Downloaded;
    }
    if (nextRound == ServerStatus::Ok) return FetchOutcome::Downloaded;  // nobody's view: nothing to do
    if (position == 0) {
        ex.inform("Diese Runde wurde noch nicht ausgewertet !");
        return FetchOutcome::NotEvaluated;
    }

    // Nobody has evaluated the round: this client does it.
    if (!versionTest(ex, c)) return FetchOutcome::WrongVersion;
    EvaluationMarker marker(ex, c, game, tools);
    if (!marker.take()) {
        ex.warn("Diese Runde wird gerade von einem anderen Spieler ausgewertet.\nBitte versuche es später noch einmal !"_cp);
        return FetchOutcome::Busy;
    }
    auto state = std::make_unique<GameState>();
    if (!fetchInput(ex, c, game, round, *state)) {
        removeInput(ex, game, round, kMaxPlayers, position);
        removeEmptyGameDir(ex, game);
        return FetchOutcome::Failed;
    }
    const int playerCount = state->playerCount;
    const int taken = countParticipants(*state);
    if (participants) *participants = taken;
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
    if (!evaluateRoundInFolder(ctx).evaluated) {
        removeInput(ex, game, round, playerCount, position);
        removeEmptyGameDir(ex, game);
        return FetchOutcome::Failed;
    }
    const int next = round + 1;
    const bool finished = gameIsOver(*state);
    publishOver(ex, c, game, next, playerCount);
    removeLocal(ex.localGameFile(game, resultFileName(next, 0)));
    removeLocal(ex.localGameFile(game, roundFileName(round)));
    removeLocal(ex.localGameFile(game, ActionLog::fileName(round)));
    if (position >= 1) {
        std::string result = resultFileName(next, position);
        if (c.get(result, ex.localGameFile(game, result)) != ServerStatus::Ok) ex.warn(fetchFailure);
        std::string move = moveFileName(round, position);
        c.get(move, ex.localGameFile(game, move));
    }
    updateGameList(ex, game, next, finished);
    removeEmptyGameDir(ex, game);
    return FetchOutcome::Evaluated;
}

}  // namespace torvinel::exchange
