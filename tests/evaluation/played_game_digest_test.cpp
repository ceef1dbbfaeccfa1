// A game of 6 realms on 52 x 40 fields, played by the computer alone for 40 rounds with
// fixed seeds, as `torvinel-gm new-game --seed 7` and `torvinel-gm evaluate --seed 1000+r`
// make it: every file of the folder (round files, action logs, move and result files) must
// be byte for byte what the program wrote before its writers were made faster. The list of
// sizes and FNV-1a digests was made by the command line with the name lists of examples/.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>

#include "evaluation/folder_evaluation.h"
#include "setup/game_start.h"
#include "state/folder_transaction.h"
#include "state/round_file.h"
#include "support/test_support.h"

namespace torvinel {
namespace {

namespace fs = std::filesystem;

constexpr int kRounds = 40;

std::string digestLine(const std::string& name, const std::string& content) {
    std::uint64_t h = 0xcbf29ce484222325ULL;
    for (unsigned char c : content) {
        h ^= c;
        h *= 0x100000001b3ULL;
    }
    return fmt::format("{} {} {:016x}", name, content.size(), h);
}

// The digest lines of every file of the folder, by name.
std::vector<std::string> folderDigests(const fs::path& dir) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir)) names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    std::vector<std::string> lines;
    for (const std::string& name : names) lines.push_back(digestLine(name, test::readFile(dir / name)));
    return lines;
}

std::vector<std::string> expectedDigests() {
    std::ifstream in(test::fixture("played_game/digests.txt"));
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);)
        if (!line.empty()) lines.push_back(line);
    return lines;
}

TEST(PlayedGame, FortyRoundsWriteTheSameBytesAsBefore) {
    test::ScratchDir dir;
    DataFolder game(dir.path());
    DataFolder lists(TORVINEL_EXAMPLES);
    RecordingProgress progress;
    RecordingNotices notices;
    {
        NewGameParams params;
        params.gameName = "Probe";
        params.playerCount = 6;
        params.mapWidth = 52;
        params.mapHeight = 40;
        params.zatMinutes = 1440;
        params.zatText = firstZatText("24.12.2026", "19:00");
        params.victoryCondition = 6;
        params.seed = 7;
        FolderTransaction transaction(game);
        ASSERT_TRUE(transaction.ok()) << transaction.error();
        Random random(params.seed);
        auto state = std::make_unique<GameState>();
        EvaluationContext ctx(*state, game, lists, random, progress, notices);
        ASSERT_TRUE(startNewGame(ctx, params));
        ASSERT_TRUE(transaction.commit(roundFileName(0))) << transaction.error();
    }
    for (int round = 0; round < kRounds; ++round) {
        auto state = std::make_unique<GameState>();
        state->round = round;
        Random random(1000 + round);
        EvaluationContext ctx(*state, game, lists, random, progress, notices);
        FolderEvaluationResult result = evaluateRoundInFolder(ctx, {});
        ASSERT_TRUE(result.evaluated) << "round " << round << ": " << result.error;
    }

    const std::vector<std::string> expected = expectedDigests();
    const std::vector<std::string> actual = folderDigests(dir.path());
    ASSERT_EQ(expected.size(), 608u);
    EXPECT_EQ(actual.size(), expected.size());
    // Named one by one, so that a difference says which file changed.
    for (std::size_t i = 0; i < std::min(actual.size(), expected.size()); ++i) EXPECT_EQ(actual[i], expected[i]);
}

}  // namespace
}  // namespace torvinel
