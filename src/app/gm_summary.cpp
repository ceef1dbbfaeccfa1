// torvinel-gm summary: a short overview of one round of a game folder, one line per realm,
// for the game master and for scripts that follow a game round by round.
#include <filesystem>
#include <iostream>
#include <memory>
#include <optional>
#include <string>

#include <fmt/printf.h>

#include "app/console_sinks.h"
#include "app/console_text.h"
#include "app/gm_commands.h"
#include "state/round_file.h"

namespace torvinel::gm {
namespace {
namespace fs = std::filesystem;

struct SummaryOptions {
    std::string gameDir;
    std::optional<int> round;
};

int summary(const SummaryOptions& options) {
    fs::path dir = options.gameDir;
    std::optional<int> round = roundToUse("summary", dir, options.round);
    if (!round) return 1;

    auto state = std::make_unique<GameState>();
    DataFolder game(dir);
    StderrNotices notices;
    if (!readRoundFile(*state, *round, game, notices)) {
        std::cerr << "summary: round " << *round << " of " << dir << " cannot be read\n";
        return 1;
    }
    state->round = *round;  // the file's name carries the round, not its content

    // Names are Windows-1252: padded there, so that umlauts count as one column.
    std::cout << toUtf8(cformat("round %d of \"%s\": %d realms on %d x %d fields\n", state->round,
                                shownText(state->gameName).c_str(), state->playerCount, state->mapWidth,
                                state->mapHeight));
    std::cout << fmt::sprintf("%5s  %-25s %5s %7s %11s\n", "realm", "name", "clans", "people", "settlements");
    int totalClans = 0, totalPeople = 0;
    for (int p = 1; p <= state->playerCount; ++p) {
        const PlayerState& player = state->player(p);
        int settlements = 0;
        for (int s = 1; s <= state->settlementCount; ++s)
            if (state->settlement(s).owner() == p) ++settlements;
        int people = state->totalPeople(p);
        totalClans += player.clanCount;
        totalPeople += people;
        std::cout << toUtf8(cformat("%5d  %-25.25s %5d %7d %11d\n", p, shownText(player.realmName).c_str(),
                                    player.clanCount, people, settlements));
    }
    std::cout << fmt::sprintf("%5s  %-25s %5d %7d %11d\n", "", "all", totalClans, totalPeople, state->settlementCount);
    return 0;
}

}  // namespace

void addSummaryCommand(CLI::App& app, int* status) {
    auto options = std::make_shared<SummaryOptions>();
    auto* cmd = app.add_subcommand("summary", "Show clans, people and settlements of every realm in one round.");
    cmd->add_option("game-dir", options->gameDir, "The game folder")->required();
    cmd->add_option("--round", options->round, "The round to show (default: the highest runde###.dat in the folder)")
        ->type_name("N")
        ->check(roundNumber(kMaxRound));
    cmd->callback([options, status] { *status = summary(*options); });
}

}  // namespace torvinel::gm
