// Finding the round a command works on in a game folder.
#include <filesystem>
#include <iostream>
#include <optional>
#include <string>

#include "app/gm_commands.h"
#include "state/text.h"

namespace torvinel::gm {
namespace fs = std::filesystem;
namespace {

// The round of a name "runde%03d.dat" in any letter case; none for other names.
std::optional<int> roundOfFileName(const std::string& name) {
    std::string lower = toLowerAscii(name);
    if (lower.size() < 12 || !lower.starts_with("runde") || !lower.ends_with(".dat")) return std::nullopt;
    std::string_view digits = std::string_view(lower).substr(5, lower.size() - 9);
    if (digits.size() > 6 || digits.find_first_not_of("0123456789") != std::string_view::npos) return std::nullopt;
    return leadingInt(digits);
}

}  // namespace

std::optional<int> highestRound(const fs::path& dir) {
    std::optional<int> highest;
    std::error_code ec;
    for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
        auto round = roundOfFileName(it->path().filename().string());
        if (round && (!highest || *round > *highest)) highest = round;
    }
    return highest;
}

std::optional<int> roundToUse(std::string_view command, const fs::path& dir, std::optional<int> asked) {
    std::error_code ec;
    if (!fs::is_directory(dir, ec)) {
        std::cerr << command << ": the game folder " << dir << " does not exist\n";
        return std::nullopt;
    }
    std::optional<int> round = asked ? asked : highestRound(dir);
    if (!round)
        std::cerr << command << ": the game folder " << dir << " holds no round file (runde000.dat, runde001.dat, ...)\n";
    return round;
}

}  // namespace torvinel::gm
