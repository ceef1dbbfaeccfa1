/*
 * Checks how result and round files are recognised by their names, and how the highest round, the
 * gapless run of rounds and the date of a finished game are judged. The name parser gets its
 * strings directly, while the folder scans run over a scratch folder. Each file there holds the
 * same single byte, so the names alone carry the information.
 */
#include "state/game_folder.h"

#include <gtest/gtest.h>

#include "support/test_support.h"

namespace torvinel {
namespace {

using test::ScratchDir;

TEST(GameFolder, ResultFileNamesAreParsedInAnyCaseWithTwoDigitsOrMore) {
    const struct {
        const char* name;
        std::optional<int> round;
        int player;
    } cases[] = {
        {"res07_03.dat", 7, 3},
        {"RES12_00.DAT", 12, 0},
        {"res123_12.dat", 123, 12},
        {"res7_03.dat", std::nullopt, 0},    // one digit of the round
        {"res07_3.dat", std::nullopt, 0},    // one digit of the player
        {"res07-03.dat", std::nullopt, 0},   // no '_'
        {"res07_03.txt", std::nullopt, 0},
        {"zug07_03.dat", std::nullopt, 0},
        {"res0a_03.dat", std::nullopt, 0},
        {"res07_03_1.dat", std::nullopt, 0},
        {"res07_03.dat.tmp", std::nullopt, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto parsed = parseResultFileName(c.name);
        ASSERT_EQ(parsed.has_value(), c.round.has_value());
        if (!parsed) continue;
        EXPECT_EQ(parsed->round, *c.round);
        EXPECT_EQ(parsed->player, c.player);
        // The name built from the parsed numbers has to parse again, so builder and parser must
        // agree on the padding. The returned optional is dereferenced unchecked.
        EXPECT_EQ(parseResultFileName(resultFileName(parsed->round, parsed->player))->round, parsed->round);
    }
}

TEST(GameFolder, HighestRoundsAndTheUnbrokenRunFromRoundZero) {
    ScratchDir dir;
    for (const char* name : {"res00_02.dat", "RES01_02.DAT", "res03_02.dat", "res05_01.dat", "runde000.dat",
                             "Runde001.dat", "runde004.dat", "notes.txt"})
        test::writeFile(dir / name, "x");
    EXPECT_EQ(highestResultRound(dir.path(), 2), 3);
    EXPECT_EQ(highestResultRound(dir.path(), 1), 5);
    EXPECT_EQ(highestResultRound(dir.path(), 3), std::nullopt);
    EXPECT_EQ(highestRoundFile(dir.path()), 4);
    EXPECT_EQ(highestRoundFile(dir / "missing"), std::nullopt);
    // The run stops at the first gap; without round 0 there is none.
    const DataFolder folder(dir.path());
    // Player 2 has rounds 0, 1 and 3, so the run ends at 1. Without a player the runde files
    // count: 0, 1 and 4 give 1 as well. Player 1 has only round 5, hence -1.
    EXPECT_EQ(lastRoundOfRun(folder, 2), 1);
    EXPECT_EQ(lastRoundOfRun(folder, std::nullopt), 1);
    EXPECT_EQ(lastRoundOfRun(folder, 1), -1);
}

TEST(GameFolder, OnlyTheDashedDateIsTheZatOfAFinishedGame) {
    EXPECT_TRUE(isFinishedZat("--.--.---- --:--:--"));
    EXPECT_TRUE(isFinishedZat("--.--.----"));
    EXPECT_FALSE(isFinishedZat("24.12.2026 19:00:00"));
    EXPECT_FALSE(isFinishedZat(""));
    EXPECT_FALSE(isFinishedZat("--.--.--"));
}

}  // namespace
}  // namespace torvinel
