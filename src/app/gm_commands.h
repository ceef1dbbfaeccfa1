#pragma once
// The subcommands of torvinel-gm. Each adds itself to the application and runs when chosen;
// the run functions return the process exit status.

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include <CLI/CLI.hpp>

#include "exchange/games.h"
#include "state/data_folder.h"
#include "state/folder_transaction.h"

namespace torvinel::gm {

// The status of the chosen subcommand is stored into *status when it has run.
void addEvaluateCommand(CLI::App& app, int* status);
void addNewGameCommand(CLI::App& app, int* status);
void addSummaryCommand(CLI::App& app, int* status);
void addReportCommand(CLI::App& app, int* status);
void addCheckMoveCommand(CLI::App& app, int* status);
// fetch-moves, publish and run-due.
void addServerCommands(CLI::App& app, int* status);

// Checks a --round value: a whole number from 0 to highest, with a plain message otherwise.
CLI::Validator roundNumber(int highest);

// The options of a command's folder transaction: a note on stderr while it waits for another
// run's lock, and the test hook (see gm_game_folder.cpp).
FolderTransaction::Options transactionOptions(std::string_view command);

// The round a command works on in a game folder: the one asked for, or else the highest
// round file present. When the folder is missing or holds no round file, says so on stderr
// (after the command's name) and gives none.
std::optional<int> roundToUse(std::string_view command, const std::filesystem::path& dir,
                              std::optional<int> asked);

// The folder of the name lists: the working directory, else the installed data folders (see
// exchange/install_paths.h).
DataFolder nameListFolder();

// Uploads round 0 of a new game from gameDir and appends its game list entry; the uploaded
// files are deleted. The exit status.
int publishNewGame(const std::filesystem::path& gameDir, const exchange::NewGameRequest& request,
                   const std::optional<std::string>& address);

}  // namespace torvinel::gm
