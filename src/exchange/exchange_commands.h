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

#include "exchange/transfers.h"
#include "state/data_folder.h"
#include "state/game_state.h"

namespace torvinel::exchange {

// The marker a client leaves in a game directory while it evaluates, so that a second
// client does not evaluate the same round at the same time.
inline constexpr std::string_view kEvaluationMarker = "auswertung.lock";
// A marker older than this is left over from a client that died, and is ignored.
inline constexpr long long kStaleMarkerSeconds = 3600;

// 151: uploads the own move of round R unless the next result is already there. The
// checkRemoteFile code of the move afterwards, for the state of the own move.
int sendMove(const Exchange& ex, std::string_view game, int round, int position);
// The state of the own move shown for a checkRemoteFile code.
std::string moveStateText(int code, std::string_view moveFile);

// 153: downloads the moves of every position of the state's round; the report names the
// players whose move came. False when the question was answered no or the server failed.
bool fetchAllMoves(const Exchange& ex, const GameState& state, std::string_view game, int round);

// 155: downloads the round file, the action log (after round 0) and every position's move
// of round R into the game's local folder. False (with the warning) when any of them could
// not be fetched, except a move the server does not have.
bool fetchEvaluationInput(const Exchange& ex, std::string_view game, int round, int playerCount);

// 154: uploads the round file and action log of round R, and for every position the
// evaluated move of R - 1 and the result of R. Each uploaded local file is deleted; a file
// whose upload failed stays for a later try. False when any upload failed.
bool publishEvaluation(const Exchange& ex, std::string_view game, int round, int playerCount);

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
    Busy,            // another client is evaluating the round right now
    WrongVersion,    // the server asks for a newer program
    TooFewPlayers,   // fewer than half of the positions are taken
    NotDue,          // refused by the tools' due test
};

// 152 for position P (0: the game master's view, which never evaluates; -1: nobody's, as
// run-due works: nothing of the game is kept). After an evaluation newRound holds the new
// round when asked for.
FetchOutcome fetchResult(const Exchange& ex, std::string_view game, int round, int position,
                         const EvaluationTools& tools, bool askFirst = true, int* participants = nullptr);

// The version test of the server's "Programversion.txt" line: false when the server asks
// for a newer program (a higher version, or the same with a higher revision). A line
// without "Rev." has revision 0.
bool versionAllows(std::string_view line);

// True once the game is over: a realm reached its victory threshold, or the ZAT reads
// "--.--.---- --:--:--" as that of a finished game.
bool gameIsOver(const GameState& state);
// The positions 1 to playerCount that someone took.
int countParticipants(const GameState& state);

}  // namespace torvinel::exchange
