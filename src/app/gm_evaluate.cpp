// torvinel-gm evaluate: turns round N of a game folder into round N + 1.
#include <malloc.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <new>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/console_sinks.h"
#include "app/gm_commands.h"
#include "evaluation/folder_evaluation.h"
#include "state/round_file.h"

namespace torvinel::gm {
namespace {
namespace fs = std::filesystem;

// Runs the evaluate subcommand: addEvaluateCommand binds the command line to an options object,
// and its callback hands that to evaluate, whose result becomes the exit status. evaluate settles
// the round, refuses one that is too high or a folder it cannot write into, and builds an
// EvaluationContext from the state, the two folders, the random generator and the sinks.
// evaluateRoundInFolder then works the round on that context. Only its success lets the new round
// file's path go to stdout.
struct EvaluateOptions {
    std::string gameDir;
    std::optional<int> round;
    // Optional rather than 0 for "not given", so that --seed 0 is a seed like any other.
    std::optional<std::uint32_t> seed;
    bool pace = false;
    bool replace = false;
};

// The state is some 8 MB and an evaluation touches all of it: in large pages, where the
// system gives them, it is faulted in a few times instead of some two thousand.
struct LargeStateDeleter {
    void operator()(GameState* state) const {
        state->~GameState();
        std::free(state);
    }
};

std::unique_ptr<GameState, LargeStateDeleter> makeLargeState() {
    constexpr std::size_t kLargePage = std::size_t{2} << 20;
    const std::size_t size = (sizeof(GameState) + kLargePage - 1) / kLargePage * kLargePage;
    void* memory = std::aligned_alloc(kLargePage, size);
    if (!memory) throw std::bad_alloc();
    ::madvise(memory, size, MADV_HUGEPAGE);
    return std::unique_ptr<GameState, LargeStateDeleter>(new (memory) GameState());
}

// An empty list prints nothing, so an ordinary run stays quiet. The names go to stderr because
// stdout carries only the path of the new round file.
void listFiles(std::string_view what, const std::vector<std::string>& names) {
    if (names.empty()) return;
    std::cerr << "evaluate: " << what << ':';
    for (const auto& name : names) std::cerr << ' ' << name;
    std::cerr << '\n';
}

int evaluate(const EvaluateOptions& options) {
    fs::path dir = options.gameDir;
    // The round is chosen before the folder is locked: a run that had to wait for another
    // one then finds its round evaluated and is refused, instead of going on to the next.
    std::optional<int> round = roundToUse("evaluate", dir, options.round);
    if (!round) return 1;
    if (*round >= kMaxRound) {
        std::cerr << "evaluate: the highest round file of " << dir << " is round " << *round
                  << "; round files carry three digits, so " << kMaxRound - 1
                  << " is the last round that can be evaluated\n";
        return 1;
    }
    // Checked before anything is written, so that a folder that cannot take the new round
    // is refused at once.
    if (::access(dir.c_str(), W_OK | X_OK) != 0) {
        std::cerr << "evaluate: cannot write into the game folder " << dir << ": " << std::strerror(errno) << '\n';
        return 1;
    }

    // A run allocates and frees result files of some hundred kilobytes: kept in the
    // process's heap, their memory is used again instead of handed back and faulted in anew.
    ::mallopt(M_MMAP_THRESHOLD, 64 << 20);
    ::mallopt(M_TRIM_THRESHOLD, 256 << 20);
    auto state = makeLargeState();
    state->round = *round;
    Random random;
    if (options.seed)
        random.seed(*options.seed);
    else
        random.seedFromClock();
    DataFolder game(dir);
    DataFolder lists = nameListFolder();
    StderrProgress progress(options.pace);
    StderrNotices notices;
    EvaluationContext ctx(*state, game, lists, random, progress, notices);
    FolderEvaluationOptions folderOptions;
    folderOptions.replace = options.replace;
    folderOptions.transaction = transactionOptions("evaluate");
    FolderEvaluationResult result = evaluateRoundInFolder(ctx, folderOptions);
    if (!result.evaluated) {
        std::cerr << "evaluate: " << result.error << '\n';
        std::cerr << "evaluate: round " << *round << " of " << dir << " was not evaluated; the folder is unchanged\n";
        return 1;
    }
    listFiles("replaced, as they were no regular files", result.replaced);
    listFiles("removed the files of the replaced later rounds", result.removedLater);
    listFiles("kept the move files of later rounds (they are orders for the new rounds)", result.keptLater);
    std::cout << game.resolve(roundFileName(*round + 1)).string() << '\n';
    return 0;
}

}  // namespace

void addEvaluateCommand(CLI::App& app, int* status) {
    // Shared, because the parser writes into the fields and runs the callback long after this
    // function has returned; the callback's copy of the pointer keeps them alive.
    auto options = std::make_shared<EvaluateOptions>();
    auto* cmd = app.add_subcommand("evaluate", "Evaluate a round of a game folder: round N becomes round N + 1.");
    cmd->add_option("game-dir", options->gameDir, "The game folder")->required();
    cmd->add_option("--round", options->round,
                    "The round to evaluate, 0 to 998 (default: the highest runde###.dat in the folder)")
        ->type_name("N")
        ->check(roundNumber(kMaxRound - 1));
    cmd->add_option("--seed", options->seed, "Seed of the random generator, to repeat a run (default: the clock)");
    cmd->add_flag("--pace", options->pace, "Wait between the phases as the desktop program does");
    cmd->add_flag("--replace", options->replace,
                  "Evaluate round N again although round N + 1 exists: the round files, action logs and result "
                  "files of the later rounds are replaced or removed; their move files stay");
    cmd->footer(
        "Reads from the game folder the round file runde###.dat of round N and every\n"
        "player's move file zugNN_PP.txt (PP = 00 for the game master, 01.. for the players);\n"
        "a player without a move file gets computer-generated orders, written as its move file.\n"
        "A link, FIFO or folder at a move file's name is reported, never followed, and replaced\n"
        "by the generated file. Writes into the game folder the round file of round N + 1, the\n"
        "action log aktioNNN.dat and one result file resNN_PP.dat per player. Name lists\n"
        "(sippenam.txt, dorfnam.txt, ...) are read from the working directory or the data folder\n"
        "installed with the program (see torvinel-gm --help).\n"
        "\n"
        "All or nothing: the files are written under hidden names and put into place at the end,\n"
        "the round file last. A run that fails leaves the folder as it was; a run that is killed\n"
        "leaves at most hidden .torvinel.* files, which the next run on the folder removes.\n"
        "One run per folder at a time: a second run waits for the first, and is then refused\n"
        "when it finds its round evaluated. A round whose next round file exists is evaluated\n"
        "again only with --replace.\n"
        "\n"
        "Progress and problems go to stderr; the path of the new round file goes to stdout.\n"
        "Exit status: 0 when the round was evaluated; 1 when it was not (the game folder or\n"
        "the round file is missing or damaged, the round was evaluated already, or a file\n"
        "could not be written: then nothing in the folder is changed); other non-zero values\n"
        "for a wrong command line.");
    cmd->callback([options, status] { *status = evaluate(*options); });
}

}  // namespace torvinel::gm
