// torvinel-gm: the game master's command line. Runs evaluations and creates games without
// a window, for scripts and cron jobs.

#include <csignal>
#include <string_view>

#include <CLI/CLI.hpp>

#include "app/gm_commands.h"
#include "exchange/install_paths.h"

int main(int argc, char** argv) {
    CLI::App app{
        "Torvinel game master: creates games and evaluates rounds.\n"
        "Progress texts go to stderr; the exit status is 0 on success."};
    app.require_subcommand(1);
    app.footer(std::string("Where files are found:\n") + torvinel::exchange::kLookupOrderText);
    // A file size limit makes writes fail (and the run end cleanly, the folder unchanged)
    // instead of killing the process.
    std::signal(SIGXFSZ, SIG_IGN);
    int status = 0;
    torvinel::gm::addNewGameCommand(app, &status);
    torvinel::gm::addEvaluateCommand(app, &status);
    torvinel::gm::addSummaryCommand(app, &status);
    torvinel::gm::addReportCommand(app, &status);
    torvinel::gm::addCheckMoveCommand(app, &status);
    torvinel::gm::addServerCommands(app, &status);
    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        const int code = app.exit(e);
        // check-move tells scripts apart by 0, 1 and 2: a command line it cannot use is 2.
        const bool checkMove = argc > 1 && std::string_view(argv[1]) == "check-move";
        return checkMove && code != 0 ? 2 : code;
    }
    return status;
}
