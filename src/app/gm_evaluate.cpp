#include "app/gm_commands.h"

#include <iostream>

namespace torvinel::gm {

void addEvaluateCommand(CLI::App& app, int* status) {
    auto* cmd = app.add_subcommand("evaluate", "Evaluate a round of a game folder.");
    cmd->callback([status] {
        std::cerr << "evaluate: not available yet\n";
        *status = 2;
    });
}

}  // namespace torvinel::gm
