#include "app/gm_commands.h"

#include <iostream>

namespace torvinel::gm {

void addNewGameCommand(CLI::App& app, int* status) {
    auto* cmd = app.add_subcommand("new-game", "Create round 0 of a new game in a game folder.");
    cmd->callback([status] {
        std::cerr << "new-game: not available yet\n";
        *status = 2;
    });
}

}  // namespace torvinel::gm
