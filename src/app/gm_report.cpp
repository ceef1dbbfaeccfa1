// torvinel-gm report: what one player's result file of one round says, in a readable
// summary: the realm's totals, clans, settlements, allies, artefacts and messages.
#include <filesystem>
#include <iostream>
#include <memory>
#include <optional>
#include <string>

#include <fmt/printf.h>

#include "app/console_sinks.h"
#include "app/console_text.h"
#include "app/gm_commands.h"
#include "state/game_folder.h"
#include "state/result_reader.h"

namespace torvinel::gm {
namespace {
namespace fs = std::filesystem;

// Filled by CLI11 while it parses the command line and read by report() only after that.
struct ReportOptions {
    std::string gameDir;
    // Stays empty when --round is missing; report() then takes the latest result file. Round 0 is
    // a valid request, so no number could stand for "not given".
    std::optional<int> round;
    int player = 0;
};

// Turns a clan's stance letter into the German word for the table. Every letter other than the
// four listed, an unknown one included, comes out as "Verhandeln". Only "Spähen" needs the _cp
// literal, because its umlaut is outside ASCII and print() expects Windows-1252.
std::string stanceName(char stance) {
    switch (stance) {
        case 'a': return "Angriff";
        case 'f': return "Flucht";
        case 'n': return "Nahrungsdiebstahl";
        case 's': return "Spähen"_cp;
        default: return "Verhandeln";
    }
}

// Prints Windows-1252 text made with a printf format on the UTF-8 terminal.
template <typename... Args>
void print(const char* format, const Args&... args) {
    // The text is formatted first and converted last, so a width such as %-25s counts Windows-1252
    // bytes, one per character. Converting the arguments first would make an umlaut two bytes and
    // shift the columns after it. Arguments must therefore not be UTF-8 yet.
    std::cout << toUtf8(cformat(format, args...));
}

// Writes the whole report to stdout from a state that readResultFile() has filled. Slot 0 of the
// players holds the realm the report is about, while slots 1 to playerCount are the positions of
// the game. The player argument is only printed, never used to pick a slot.
void printReport(const GameState& s, const AllyList& allies, int round, int player) {
    const PlayerState& own = s.player(0);
    print("round %d of \"%s\", player %d \"%s\", realm \"%s\"\n", round, shownText(s.gameName).c_str(), player,
          shownText(own.playerName).c_str(), shownText(own.realmName).c_str());
    // The line is left open here, so that the next ZAT can follow on it when there is one; the two
    // newlines after that end it in both cases.
    print("map %d x %d, %d players, victory condition %d", s.mapWidth, s.mapHeight, s.playerCount,
          own.victoryCondition);
    if (!s.zatText.empty()) print(", next ZAT %s", shownText(s.zatText).c_str());
    std::cout << "\n\n";

    print("%-16s %8s %8s %8s\n", "realm totals", "stock", "gain", "usage");
    // One row of the totals table: a label and pointers to the three PlayerState members to print
    // for it. A further good needs only another row in kGoods.
    struct Good {
        const char* name;
        int PlayerState::*stock;
        int PlayerState::*gain;
        int PlayerState::*usage;
    };
    static constexpr Good kGoods[] = {
        {"food", &PlayerState::food, &PlayerState::foodGain, &PlayerState::foodUse},
        {"Johoos", &PlayerState::johoos, &PlayerState::johooGain, &PlayerState::johooUse},
        {"wood", &PlayerState::wood, &PlayerState::woodGain, &PlayerState::woodUse},
        {"stone", &PlayerState::stone, &PlayerState::stoneGain, &PlayerState::stoneUse},
        {"fertilizer", &PlayerState::fertilizer, &PlayerState::fertilizerGain, &PlayerState::fertilizerUse},
        {"gold", &PlayerState::gold, &PlayerState::goldGain, &PlayerState::goldUse},
        {"gems", &PlayerState::gems, &PlayerState::gemsGain, &PlayerState::gemsUse},
    };
    // Member access binds tighter than .*, so own.*good.stock picks the member from the row first
    // and then reads it from own. The row "wood" thus prints own.wood, own.woodGain and
    // own.woodUse.
    for (const Good& good : kGoods)
        print("  %-14s %8d %8d %8d\n", good.name, own.*good.stock, own.*good.gain, own.*good.usage);
    print("scores: power %d, fame %d, property %d, total %d, victory points %d\n", own.powerScore, own.fameScore,
          own.propertyScore, own.score, own.victoryPoints);
    print("all realms: average %d, lowest %d, highest %d; fights won %d\n\n", s.averageScore, s.lowestScore,
          s.highestScore, own.wonFights);

    print("clans: %d\n", own.clanCount);
    // The column header appears only when rows follow; the count above is printed even when it is
    // 0.
    if (own.clanCount > 0)
        print("  %-5s  %-25s %6s %-17s %7s %6s %8s %5s\n", "field", "name", "people", "stance", "weapons", "johoos",
              "supplies", "magic");
    for (int c = 0; c < own.clanCount; ++c) {
        const ClanRecord& clan = own.clans[c];
        // The widths repeat those of the header, so a change to one format string has to be made
        // in the other too.
        print("  %-5s  %-25s %6d %-17s %7d %6d %8d %5d\n", shownText(clan.position()).c_str(),
              shownText(clan.name()).c_str(), clan.people(), stanceName(clan.stance()).c_str(), clan.weapons(),
              clan.johoos(), clan.supplies(), clan.magicEnergy());
    }
    print("settlements: %d\n", s.settlementCount);
    if (s.settlementCount > 0)
        print("  %-5s  %-25s %6s %13s %5s\n", "field", "name", "extent", "fortification", "farms");
    for (int k = 0; k < s.settlementCount; ++k) {
        const SettlementRecord& settlement = s.settlement(k);
        print("  %-5s  %-25s %6d %13d %5d\n", shownText(settlement.position()).c_str(),
              shownText(settlement.name()).c_str(), settlement.extent(), settlement.fortification(),
              settlement.farmCount());
    }
    print("allies: %d\n", allies.count);
    for (int k = 0; k < allies.count; ++k) print("  %s\n", shownText(allies.names[k]).c_str());
    print("artefacts: %d\n", own.artefactCount);
    for (int k = 0; k < own.artefactCount; ++k) print("  %s\n", shownText(own.artefacts[k]).c_str());
    // Joins the names with commas: if only positions 2 and 5 have a name, the first is added bare
    // and the second after ", ".
    std::string known;
    for (int p = 1; p <= s.playerCount; ++p) {
        // A position without a player name in this file counts as not met and is left out.
        if (s.player(p).playerName.empty()) continue;
        if (!known.empty()) known += ", ";
        known += shownText(s.player(p).playerName);
    }
    print("realms met: %s\n", known.empty() ? "none" : known.c_str());
    print("messages: %d\n", own.messages.count);
    for (int k = 0; k < own.messages.count; ++k) print("  %s\n", shownText(own.messages.entries[k]).c_str());
}

// Checks the folder, the round and the file in that order, and prints to stdout only once the file
// has passed. Errors go to stderr with status 1, so a script never receives half a report.
int report(const ReportOptions& options) {
    const fs::path dir = options.gameDir;
    std::error_code ec;
    // With the error code this overload does not throw; a path that cannot be examined gives false
    // and ends in the same message.
    if (!fs::is_directory(dir, ec)) {
        std::cerr << "report: the game folder " << dir << " does not exist\n";
        return 1;
    }
    // Looked up even when --round is given, because the reader below also takes the latest round.
    const std::optional<int> latest = highestResultRound(dir, options.player);
    // Tests whether the option was given, not its value, so --round 0 counts. With --round 3 and a
    // latest round of 7, round is 3 and latest stays 7.
    const std::optional<int> round = options.round ? options.round : latest;
    if (!round) {
        std::cerr << "report: the game folder " << dir << " holds no result file of player " << options.player
                  << fmt::sprintf(" (res00_%02d.dat, res01_%02d.dat, ...)\n", options.player, options.player);
        return 1;
    }
    DataFolder game(dir);
    const std::string name = resultFileName(*round, options.player);
    // A round given by hand may have no file, so this is tested before the reader runs and the
    // message can name the missing file.
    if (!game.exists(name)) {
        std::cerr << "report: round " << *round << " of player " << options.player << ": " << name
                  << " is not in " << dir << '\n';
        return 1;
    }

    auto state = std::make_unique<GameState>();
    AllyList allies;
    RecordingNotices notices;  // shown once the file turns out to be a result file
    ResultFileCheck check;
    // If no latest round was found, the requested one stands in for it. Whether the file was
    // usable is judged from check, which the next step turns into a message.
    readResultFile(*state, allies, *round, options.player, latest.value_or(*round), game, notices, nullptr, &check);
    // A file without the sections every result file holds would print defaults as if read.
    if (const std::string problem = resultFileProblem(check, "\"" + game.resolve(name).string() + "\""); !problem.empty()) {
        std::cerr << "report: " << problem << '\n';
        return 1;
    }
    StderrNotices stderrNotices;  // earlier rounds that are missing are only mentioned
    // Replays the held-back notices in the order they were recorded, ahead of the report.
    for (const auto& entry : notices.entries) stderrNotices.notice(entry.kind, entry.text);
    printReport(*state, allies, *round, options.player);
    return 0;
}

}  // namespace

// Registers the subcommand; nothing runs until the command line is parsed. The status pointer must
// stay valid until then, since the callback writes the exit status through it.
void addReportCommand(CLI::App& app, int* status) {
    auto options = std::make_shared<ReportOptions>();
    auto* cmd = app.add_subcommand("report", "Show what one player's result file of a round says.");
    cmd->add_option("game-dir", options->gameDir, "The game folder")->required();
    cmd->add_option("--player", options->player, "The player (0: the game master's view)")
        ->required()
        ->check(CLI::Range(0, kMaxPlayers));
    cmd->add_option("--round", options->round, "The round to show (default: the player's latest result file)")
        ->check(CLI::NonNegativeNumber);
    // The lambda holds a copy of the shared pointer, which keeps the options alive after this
    // function returns. CLI11 writes into them while parsing and then runs the callback.
    cmd->callback([options, status] { *status = report(*options); });
}

}  // namespace torvinel::gm
