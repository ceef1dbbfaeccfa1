// Finding the round a command works on in a game folder, and what every command that writes
// into one shares.
#include <signal.h>
#include <unistd.h>

#include <charconv>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <optional>
#include <string>

#include <fmt/format.h>

#include "app/gm_commands.h"
#include "exchange/install_paths.h"
#include "state/game_folder.h"
#include "state/round_file.h"
#include "state/text.h"

namespace torvinel::gm {

DataFolder nameListFolder() {
    std::error_code ec;
    return DataFolder(exchange::findNameListFolder(std::filesystem::current_path(ec), exchange::runningProgramDir(),
                                                   [](const char* n) { return std::getenv(n); }));
}

namespace fs = std::filesystem;

CLI::Validator roundNumber(int highest) {
    return CLI::Validator(
        [highest](std::string& text) -> std::string {
            int value = 0;
            auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
            const bool whole = !text.empty() && ec != std::errc::invalid_argument && end == text.data() + text.size();
            if (!whole) return fmt::format("'{}' is not a round number; give a whole number from 0 to {}", text, highest);
            if (ec == std::errc::result_out_of_range || value < 0 || value > highest)
                return fmt::format("round {} is out of range: round files carry three digits, so rounds go from 0 to {}",
                                   text, highest);
            return {};
        },
        fmt::format("0-{}", highest));
}

// Test hook: with TORVINEL_TEST_KILL_AFTER_STEP=k in the environment the program kills itself
// (SIGKILL, as a power loss or kill -9 would) right after the k-th file step of its folder
// transaction: each staged write and each step of the commit. Tests use it to check what a
// run ended at that moment leaves. Without the variable, or with anything but a positive
// number, nothing happens.
FolderTransaction::Options transactionOptions(std::string_view command) {
    FolderTransaction::Options options;
    options.waiting = [command = std::string(command)] {
        std::cerr << command << ": another run is working on this game folder; waiting until it is done\n";
    };
    if (const char* kill = std::getenv("TORVINEL_TEST_KILL_AFTER_STEP")) {
        long long at = std::atoll(kill);
        if (at > 0)
            options.afterStep = [at, steps = 0LL]() mutable {
                if (++steps == at) ::kill(::getpid(), SIGKILL);
            };
    }
    return options;
}

std::optional<int> roundToUse(std::string_view command, const fs::path& dir, std::optional<int> asked) {
    std::error_code ec;
    if (!fs::is_directory(dir, ec)) {
        std::cerr << command << ": the game folder " << dir << " does not exist\n";
        return std::nullopt;
    }
    std::optional<int> round = asked ? asked : highestRoundFile(dir);
    if (!round)
        std::cerr << command << ": the game folder " << dir << " holds no round file (runde000.dat, runde001.dat, ...)\n";
    return round;
}

}  // namespace torvinel::gm
