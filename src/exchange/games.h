#pragma once
// The work of the game dialogs without the windows: creating and publishing a new game,
// joining one, finding what a loaded game shows, and changing the player.

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "exchange/transfers.h"
#include "setup/new_game.h"
#include "state/data_folder.h"
#include "state/game_state.h"

namespace torvinel::exchange {

struct NewGameRequest {
    std::string name;       // Windows-1252
    std::string startDate;  // "dd.mm.yyyy", as entered
    std::string startTime;  // "hh:mm"
    int zatMinutes = 10080;
    int width = 52, height = 40, players = 12;
    int victory = 3;
    std::uint32_t seed = 1;
};

enum class DialogOutcome { Done, Refused, Failed };

// The new game dialog's OK: the name checks, round 0 with every result file in the local
// game folder, the upload, the game list entry; the local files and folder are removed
// again. Refused keeps the dialog open.
DialogOutcome createAndPublishGame(const Exchange& ex, const NewGameRequest& request, const DataFolder& lists,
                                   ProgressSink& progress);

// Uploads a game's round 0 from folder (the round file and the result files of positions
// 0 to players that exist) and appends its game list entry; every uploaded local file is
// deleted. Stops before the list is touched when the round file could not be uploaded, and
// never replaces a server list that exists but could not be fetched.
bool publishRoundZero(const Exchange& ex, const DataFolder& folder, const NewGameRequest& request);

// The join dialog's "Ja !": takes the first free position of the game's round 0 for the
// user with the leader name, uploads the round file and the position's result of round 0,
// and lowers the game list's free positions. Nothing is changed when round 0 cannot be
// fetched or read, when no position is free, or when another realm already has the
// leader's name (Refused). The position taken is returned through position.
DialogOutcome joinGame(const Exchange& ex, std::string_view game, std::string_view leaderName,
                       std::string_view userName, const DataFolder& lists, ProgressSink& progress,
                       int* position = nullptr);

// "Spiel laden": the position (the highest p with "res00_%02d.dat", 0 when none) and the
// last round present in the local game folder. None, with the warning, when the game is
// not local or has not started.
struct LoadedGame {
    int position = 0;
    int round = 0;
};
std::optional<LoadedGame> findLoadableGame(const Exchange& ex, std::string_view game, bool gameMasterMode);

// The change player dialog's OK: the new position, or none (the dialog stays open) with the
// warning. masterBox: "als Spielleiter starten" is marked.
std::optional<int> changePlayer(NoticeSink& notices, bool masterBox, std::string_view number,
                                std::string_view password, std::string_view masterPassword);

}  // namespace torvinel::exchange
