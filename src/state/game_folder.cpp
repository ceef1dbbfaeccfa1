/*
 * Builds and parses result file names and searches a game folder for rounds. The highest-round
 * searches walk the names once and tolerate gaps, while lastRoundOfRun() probes from round 0 and
 * stops at the first gap.
 */
#include "state/game_folder.h"

#include <fmt/printf.h>

#include "state/game_state.h"
#include "state/round_file.h"

namespace torvinel {

std::string resultFileName(int round, int player) { return fmt::sprintf("res%02d_%02d.dat", round, player); }

// "res07_03.dat" is cut at the first underscore into "res07" and "03.dat", giving round 7, player
// 3.
std::optional<ResultFileName> parseResultFileName(std::string_view name) {
    const std::size_t cut = name.find('_');
    if (cut == std::string_view::npos) return std::nullopt;
    const auto round = numberInFileName(name.substr(0, cut), "res", 2, "");
    const auto player = numberInFileName(name.substr(cut + 1), "", 2, ".dat");
    // Rounds have at most three digits: a planted res999999_01.dat would have a search for the
    // names met walk a million rounds.
    if (!round || !player || *round > kMaxRound) return std::nullopt;
    return ResultFileName{*round, *player};
}

namespace {

// The highest round that roundOf finds in a name of the folder.
template <typename RoundOf>
std::optional<int> highestRound(const std::filesystem::path& folder, RoundOf roundOf) {
    std::optional<int> highest;
    for (const std::string& name : folderEntryNames(folder)) {
        const std::optional<int> round = roundOf(name);
        // Compares numbers, not names, so the order of the listing does not matter.
        if (round && (!highest || *round > *highest)) highest = round;
    }
    return highest;
}

}  // namespace

std::optional<int> highestRoundFile(const std::filesystem::path& folder) {
    return highestRound(folder, [](const std::string& name) { return roundOfRoundFileName(name); });
}

std::optional<int> highestResultRound(const std::filesystem::path& folder, int player) {
    return highestRound(folder, [player](const std::string& name) -> std::optional<int> {
        const auto result = parseResultFileName(name);
        if (!result || result->player != player) return std::nullopt;
        return result->round;
    });
}

// With rounds 0, 1 and 3 present the result is 1, where highestRoundFile() would give 3.
int lastRoundOfRun(const DataFolder& folder, std::optional<int> player) {
    int last = -1;
    // Round 998 is the last one probed.
    for (int r = 0; r < kMaxRound; ++r) {
        if (!folder.exists(player ? resultFileName(r, *player) : roundFileName(r))) break;
        last = r;
    }
    return last;
}

// Compares only the date part, so whatever time follows is ignored.
bool isFinishedZat(std::string_view zat) { return zat.starts_with("--.--.----"); }

}  // namespace torvinel
