#pragma once
// The layout of a game folder as far as more than one room needs it: the names of the result
// files, the latest round a player has, and the ZAT of a finished game.

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "state/data_folder.h"

namespace torvinel {

// "res07_03.dat" for round 7, player 3.
std::string resultFileName(int round, int player);

// Round and player of a result file name "resNN_PP.dat" in any letter case, each number of
// two digits or more; none for any other name.
struct ResultFileName {
    int round = 0;
    int player = 0;
};
std::optional<ResultFileName> parseResultFileName(std::string_view name);

// The highest round of the round files "runde%03d.dat" in the folder, in any letter case;
// none without one.
std::optional<int> highestRoundFile(const std::filesystem::path& folder);
// The highest round of the player's result files in the folder; none without one.
std::optional<int> highestResultRound(const std::filesystem::path& folder, int player);

// The last round of the unbroken run of files from round 0 on: the player's result files, or
// the round files without a player (the game master's view). -1 without round 0.
int lastRoundOfRun(const DataFolder& folder, std::optional<int> player);

// True for the ZAT text of a finished game, "--.--.---- --:--:--" (its date alone suffices).
bool isFinishedZat(std::string_view zat);

}  // namespace torvinel
