#pragma once
// The subcommands of torvinel-gm. Each adds itself to the application and runs when chosen;
// the run functions return the process exit status.

#include <CLI/CLI.hpp>

namespace torvinel::gm {

// The status of the chosen subcommand is stored into *status when it has run.
void addEvaluateCommand(CLI::App& app, int* status);
void addNewGameCommand(CLI::App& app, int* status);

}  // namespace torvinel::gm
