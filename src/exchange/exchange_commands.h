#pragma once
// The five commands that move moves and results: sending the own move (151), fetching the
// result and evaluating the round when nobody has (152), the game master's fetch of all
// moves (153), the upload of an evaluation's output (154) and the download of its input
// (155). They do nothing in offline mode; the caller does not call them then.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "exchange/transfers.h"
#include "state/data_folder.h"
#include "state/game_state.h"

namespace torvinel::exchange {

// The marker a client creates in a game directory while it evaluates and publishes, so that
// a second client does not evaluate the same round at the same time (a ServerLock).
inline constexpr std::string_view kEvaluationMarker = "auswertung.lock";
// A marker older than this is left over from a client that died, and is cleared.
inline constexpr long long kStaleMarkerSeconds = 3600;
// In the local game folder: the round and marker token of a publish that did not finish.
// Its files stay beside it until the next fetch, run-due or publish there finishes it.
inline constexpr std::string_view kPendingPublish = "auswertung.offen";

// 151: uploads the own move of round R unless the next result is already there. The
// checkRemoteFile code of the move afterwards, for the state of the own move.
int sendMove(const Exchange& ex, std::string_view game, int round, int position);
// The state of the own move shown for a checkRemoteFile code.
std::string moveStateText(int code, std::string_view moveFile);

// 153: downloads the moves of every position of the state's round; the report names the
// players whose move came. False when the question was answered no, the server failed, or
// a move the server has did not come (the warning names those moves).
bool fetchAllMoves(const Exchange& ex, const GameState& state, std::string_view game, int round);

// 155: downloads the round file, the action log (after round 0) and every position's move
// of round R into the game's local folder. False (with the warning) when any of them could
// not be fetched, except a move the server does not have.
bool fetchEvaluationInput(const Exchange& ex, std::string_view game, int round, int playerCount);

// 154: uploads the action log of round R and for every position the evaluated move of R - 1
// and the result of R, then the round file of R, which marks the round as evaluated on the
// server. The local files are deleted only when all are up; otherwise they all stay, with
// a kPendingPublish record, and the warning names the files that did not go up. resumed:
// set when this finishes an earlier publish that did not. False when any upload failed.
bool publishEvaluation(const Exchange& ex, std::string_view game, int round, int playerCount,
                       bool* resumed = nullptr);

// What an evaluation on this machine needs besides the files.
struct EvaluationTools {
    const DataFolder& lists;              // the folder of the name lists
    ProgressSink& progress;
    std::optional<std::uint32_t> seed;    // none: from the clock
    // Asked with the loaded round before anything is evaluated; false stops (run-due
    // checks the ZAT here). Null: always go on.
    std::function<bool(const GameState&)> due;
    // The local time for the marker's age; null: the system clock.
    std::function<long long()> now;
};

enum class FetchOutcome {
    Cancelled,       // the question was answered no
    Failed,          // the server or a transfer failed; the warning says which
    Downloaded,      // the round had been evaluated: the own result and move were fetched
    Evaluated,       // this client evaluated the round and uploaded everything
    NotEvaluated,    // the game master's view: nothing to fetch yet, nothing evaluated
    Incomplete,      // evaluated, but not everything went up: the files and the marker stay
    Busy,            // another client is evaluating the round right now
    WrongVersion,    // the server asks for a newer program
    VersionMissing,  // the server has no "Programversion.txt"
    TooFewPlayers,   // fewer than half of the positions are taken
    NotDue,          // refused by the tools' due test
};

// What a fetch found out besides its outcome.
struct FetchDetails {
    int participants = 0;                  // the positions taken, when the input was read
    std::vector<std::string> notUploaded;  // Incomplete: the files that did not go up, with why
    bool finishedKept = false;             // the publish was one an earlier run left unfinished
    bool listNotUpdated = false;           // published, but the game list still names the old round
    std::string reason;                    // Failed: what failed (English)
};

// 152 for position P (0: the game master's view, which never evaluates; -1: nobody's, as
// run-due works: nothing of the game is kept but an unfinished publish). A publish an
// earlier fetch in the same folder left unfinished is finished first.
FetchOutcome fetchResult(const Exchange& ex, std::string_view game, int round, int position,
                         const EvaluationTools& tools, bool askFirst = true, FetchDetails* details = nullptr);

// The version test of the server's "Programversion.txt" line: false when the server asks
// for a newer program (a higher version, or the same with a higher revision). A line
// without "Rev." has revision 0.
bool versionAllows(std::string_view line);

// Sets the game's "Actual Round" and "Status" in the server's list, under the list's lock.
bool setGameListRound(const Exchange& ex, std::string_view game, int round, bool finished);

// True once the game is over: a realm reached its victory threshold, or the ZAT reads
// "--.--.---- --:--:--" as that of a finished game.
bool gameIsOver(const GameState& state);
// The positions 1 to playerCount that someone took.
int countParticipants(const GameState& state);

}  // namespace torvinel::exchange
