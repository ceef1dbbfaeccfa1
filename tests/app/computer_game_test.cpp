// A generated game in which nobody sends orders: every realm is played by the computer.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <map>

#include "state/move_files.h"
#include "support/test_support.h"

namespace torvinel {
namespace {
namespace fs = std::filesystem;

// Creates a six-realm game through the command line, evaluates three copies of its folder and
// compares the results as maps from file name to bytes. Two copies share a seed and must match in
// every file, while the third has another seed and must differ.
std::map<std::string, std::string> folderContents(const fs::path& dir) {
    std::map<std::string, std::string> files;
    for (const auto& entry : fs::directory_iterator(dir)) files[entry.path().filename().string()] = test::readFile(entry.path());
    return files;
}

TEST(ComputerGame, EvaluatingTwiceWithTheSameSeedGivesTheSameFiles) {
    test::ScratchDir work;
    test::ScratchDir logs;
    test::GmRun run = test::runGm({"new-game", "insel", "--name", "Probe", "--players", "6", "--width", "60",
                                   "--height", "40", "--interval", "1440", "--start", "24.12.2026 19:00",
                                   "--victory", "3", "--seed", "3"},
                                  work.path(), logs.path());
    ASSERT_EQ(run.status, 0) << run.err;
    fs::copy(work / "insel", work / "a");
    fs::copy(work / "insel", work / "b");
    fs::copy(work / "insel", work / "c");

    // Copies are evaluated rather than the new game itself, so each run starts from the same round
    // 0 and only the seed can make a difference.
    for (auto [copy, seed] : {std::pair{"a", "7"}, {"b", "7"}, {"c", "8"}}) {
        run = test::runGm({"evaluate", (work / copy).string(), "--seed", seed}, work.path(), logs.path());
        ASSERT_EQ(run.status, 0) << copy << ": " << run.err;
    }
    auto a = folderContents(work / "a");
    auto b = folderContents(work / "b");
    EXPECT_EQ(a, b);
    // The orders do depend on the draws: another seed gives other orders.
    EXPECT_NE(a, folderContents(work / "c"));

    // Every realm got its orders; the game master got none.
    EXPECT_FALSE(a.count(moveFileName(0, 0)));
    for (int p = 1; p <= 6; ++p) {
        // The assertion must come before the lookup below, because operator[] on a missing name
        // would quietly add an empty entry.
        ASSERT_TRUE(a.count(moveFileName(0, p))) << p;
        EXPECT_THAT(a[moveFileName(0, p)], ::testing::StartsWith("<----autogenerierter Zug---->\r\n"));
    }
    EXPECT_TRUE(a.count("runde001.dat"));

    // The folder now holds rounds 0 and 1, and the summary has to pick the later one.
    run = test::runGm({"summary", (work / "a").string()}, work.path(), logs.path());
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_THAT(run.out, ::testing::StartsWith("round 1 of \"Probe\": 6 realms on 60 x 40 fields\n"));
}

}  // namespace
}  // namespace torvinel
