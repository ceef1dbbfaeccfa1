// torvinel-gm evaluate: turns round N of a game folder into round N + 1.
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <memory>
#include <optional>
#include <string>

#include "app/console_sinks.h"
#include "app/gm_commands.h"
#include "evaluation/evaluation.h"
#include "state/round_file.h"

namespace torvinel::gm {
namespace {
namespace fs = std::filesystem;

struct EvaluateOptions {
    std::string gameDir;
    std::optional<int> round;
    std::optional<std::uint32_t> seed;
    bool pace = false;
};

int evaluate(const EvaluateOptions& options) {
    fs::path dir = options.gameDir;
    std::optional<int> round = roundToUse("evaluate", dir, options.round);
    if (!round) return 1;
    // Checked before anything is written, so that a folder that cannot take the new round
    // is not left with half of it (generated moves, the action log).
    if (::access(dir.c_str(), W_OK | X_OK) != 0) {
        std::cerr << "evaluate: cannot write into the game folder " << dir << ": " << std::strerror(errno) << '\n';
        return 1;
    }

    auto state = std::make_unique<GameState>();
    state->round = *round;
    Random random;
    if (options.seed)
        random.seed(*options.seed);
    else
        random.seedFromClock();
    DataFolder game(dir);
    std::error_code ec;
    DataFolder lists(fs::current_path(ec));
    StderrProgress progress(options.pace);
    StderrNotices notices;
    EvaluationContext ctx(*state, game, lists, random, progress, notices);
    if (!runEvaluation(ctx)) {
        std::cerr << "evaluate: round " << *round << " of " << dir << " was not evaluated\n";
        return 1;
    }
    std::cout << game.resolve(roundFileName(state->round)).string() << '\n';
    return 0;
}

}  // namespace

void addEvaluateCommand(CLI::App& app, int* status) {
    auto options = std::make_shared<EvaluateOptions>();
    auto* cmd = app.add_subcommand("evaluate", "Evaluate a round of a game folder: round N becomes round N + 1.");
    cmd->add_option("game-dir", options->gameDir, "The game folder")->required();
    cmd->add_option("--round", options->round,
                    "The round to evaluate (default: the highest runde###.dat in the folder)")
        ->check(CLI::NonNegativeNumber);
    cmd->add_option("--seed", options->seed, "Seed of the random generator, to repeat a run (default: the clock)");
    cmd->add_flag("--pace", options->pace, "Wait between the phases as the desktop program does");
    cmd->footer(
        "Reads from the game folder the round file runde###.dat of round N and every\n"
        "player's move file zugNN_PP.txt (PP = 00 for the game master, 01.. for the players);\n"
        "a player without a move file gets computer-generated orders, written as its move file.\n"
        "Writes into the game folder the round file of round N + 1, the action log aktioNNN.dat\n"
        "and one result file resNN_PP.dat per player. Name lists (sippenam.txt, dorfnam.txt,\n"
        "...) are read from the working directory.\n"
        "\n"
        "Progress and problems go to stderr; the path of the new round file goes to stdout.\n"
        "Exit status: 0 when the round was evaluated; 1 when it was not (the game folder or\n"
        "the round file is missing, or the folder cannot be written: then nothing in the\n"
        "folder is changed); other non-zero values for a wrong command line.");
    cmd->callback([options, status] { *status = evaluate(*options); });
}

}  // namespace torvinel::gm
