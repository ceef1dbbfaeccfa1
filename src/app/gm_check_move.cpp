// torvinel-gm check-move: what the next evaluation will make of a player's move, for players
// who write their moves in a text editor. Exit status 0: nothing found, 1: findings, 2: the
// input cannot be used (the main maps a bad command line to 2 as well).
#include <cstring>
#include <filesystem>
#include <iostream>
#include <memory>
#include <optional>
#include <string>

#include <fmt/printf.h>

#include "app/console_sinks.h"
#include "app/console_text.h"
#include "app/gm_commands.h"
#include "evaluation/order_check.h"
#include "state/map_view.h"
#include "state/move_files.h"
#include "state/game_folder.h"
#include "state/result_reader.h"

namespace torvinel::gm {
namespace {
namespace fs = std::filesystem;

constexpr int kUnusable = 2;

struct CheckMoveOptions {
    std::string gameDir;
    int player = 0;
    std::optional<int> round;
    std::optional<std::string> move;
};

int unusable(const std::string& text) {
    std::cerr << "check-move: " << text << '\n';
    return kUnusable;
}

int checkMove(const CheckMoveOptions& options) {
    const fs::path dir = options.gameDir;
    std::error_code ec;
    if (!fs::is_directory(dir, ec)) return unusable(fmt::format("the game folder {} does not exist", dir.string()));
    const std::optional<int> latest = highestResultRound(dir, options.player);
    const std::optional<int> round = options.round ? options.round : latest;
    if (!round)
        return unusable(fmt::sprintf("the game folder %s holds no result file of player %d (res00_%02d.dat, ...)",
                                     dir.string(), options.player, options.player));
    DataFolder game(dir);
    const std::string resultName = resultFileName(*round, options.player);
    if (!game.exists(resultName))
        return unusable(fmt::format("round {} of player {}: {} is not in {}", *round, options.player, resultName,
                                    dir.string()));

    // The move: the round's move file of the game folder, or the file given.
    fs::path moveDir = dir;
    std::string moveName = moveFileName(*round, options.player);
    if (options.move) {
        const fs::path given = *options.move;
        moveDir = given.has_parent_path() ? given.parent_path() : fs::path(".");
        moveName = given.filename().string();
    }
    const DataFolder moveFolder(moveDir);
    // The evaluation reads only a regular file at the move's name; at a link it makes orders
    // of its own, so checking the link's target would tell the player the wrong thing.
    if (const EntryKind kind = moveFolder.kind(moveName);
        !options.move && kind != EntryKind::Regular && kind != EntryKind::Missing)
        return unusable(fmt::format("{} is {}, which the evaluation does not read as a move",
                                    (moveDir / moveName).string(), describe(kind)));
    if (!moveFolder.exists(moveName))
        return unusable(fmt::format("the move file {} does not exist", (moveDir / moveName).string()));

    auto state = std::make_unique<GameState>();
    AllyList allies;
    RecordingNotices notices;  // shown once the file turns out to be a result file
    ResultCache cache;
    ResultFileCheck check;
    readResultFile(*state, allies, *round, options.player, latest.value_or(*round), game, notices, &cache, &check);
    // A move judged against a damaged result file would be judged against defaults.
    if (const std::string problem = resultFileProblem(check, (dir / resultName).string()); !problem.empty())
        return unusable(problem);
    StderrNotices stderrNotices;  // earlier rounds that are missing are only mentioned
    for (const auto& entry : notices.entries) stderrNotices.notice(entry.kind, entry.text);
    RecordingNotices mapNotices;  // the same missing files again: said once above
    loadMapView(*state, *round, options.player, game, mapNotices, &cache);

    int error = 0;
    const auto findings = checkMoveFile(*state, options.player, moveFolder, moveName, &error);
    if (!findings)
        return unusable(fmt::format("the move file {} cannot be read: {}", (moveDir / moveName).string(),
                                    std::strerror(error)));
    for (const OrderFinding& f : *findings)
        // The texts quote the player's lines: no byte of them may steer the terminal.
        std::cout << toUtf8(fmt::sprintf("Zeile %d: %s%s\n", f.line,
                                         f.kind == FindingKind::Warning ? "Hinweis: " : "", shownText(f.text)));
    return findings->empty() ? 0 : 1;
}

}  // namespace

void addCheckMoveCommand(CLI::App& app, int* status) {
    auto options = std::make_shared<CheckMoveOptions>();
    auto* cmd = app.add_subcommand(
        "check-move",
        "Check a player's move before sending it: every line the evaluation would refuse, with its message,\n"
        "and what it would drop without a word (long lines, unknown commands, messages and alliances that\n"
        "name no realm). Magic codewords are not judged. Exit status 0: nothing found, 1: findings,\n"
        "2: unusable input.");
    cmd->add_option("game-dir", options->gameDir, "The game folder")->required();
    cmd->add_option("--player", options->player, "The player's number")->required()->check(CLI::Range(1, kMaxPlayers));
    cmd->add_option("--round", options->round, "The round (default: the player's latest result file)")
        ->check(roundNumber(kMaxRound - 1));
    cmd->add_option("--move", options->move, "The move file (default: zugNN_PP.txt of the round in the game folder)");
    cmd->callback([options, status] { *status = checkMove(*options); });
}

}  // namespace torvinel::gm
