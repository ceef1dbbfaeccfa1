// torvinel-gm evaluate on a game whose player splits a clan: the new clan walks, the old one
// keeps the rest, and the action log tells it.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>

#include "app/gm_commands.h"
#include "state/round_file.h"
#include "support/test_support.h"

namespace torvinel {
namespace {

namespace fs = std::filesystem;
using ::testing::HasSubstr;

// Runs the evaluate command inside the test process: a CLI app gets the command registered, parses
// a hand-made argument list and leaves the exit status in an int. The effects are then read back
// from the folder, the clans and their steps through readRoundFile for round 1 and the log as raw
// text. The move files must be in place before parse, because that call does the whole evaluation.
TEST(GmEvaluateSplit, ANewClanOf40WalksAndTheOldOneKeepsTheRest) {
    test::ScratchDir dir;
    fs::copy_file(test::fixture("golden/runde000.dat"), dir / "runde000.dat");
    dir.write("zug00_01.txt", "ab002,0040,n,o,o\r\n");
    dir.write("zug00_02.txt", "");

    CLI::App app;
    int status = -1;
    gm::addEvaluateCommand(app, &status);
    const std::string folder = dir.path().string();
    const char* argv[] = {"torvinel-gm", "evaluate", folder.c_str(), "--seed", "1"};
    app.parse(5, argv);
    ASSERT_EQ(status, 0);

    auto state = std::make_unique<GameState>();
    DataFolder game(dir.path());
    RecordingNotices notices;
    ASSERT_TRUE(readRoundFile(*state, 1, game, notices));
    const PlayerState& anna = state->player(1);
    ASSERT_EQ(anna.clanCount, 2);
    EXPECT_EQ(anna.clans[1].position(), "ab002");
    EXPECT_EQ(anna.clans[2].position(), "ad001");
    // Both are people counts at step 24: the 40 sent off and the 160 that stay make 200. The
    // walker goes ab002, n to ab001, o to ac001, o to ad001.
    EXPECT_EQ(anna.stepClans[1][24].people(), 160);
    EXPECT_EQ(anna.stepClans[2][24].people(), 40);

    const std::string log = dir.read("aktio001.dat");
    EXPECT_THAT(log, HasSubstr(" Schritt Nr.1\r\n---------------\r\n 1   2 "));
    EXPECT_THAT(log, HasSubstr(" ab002 : n\r\n"));
    EXPECT_THAT(log, HasSubstr(" ab001 : o\r\n"));
    EXPECT_THAT(log, HasSubstr(" ac001 : o\r\n"));
}

}  // namespace
}  // namespace torvinel
