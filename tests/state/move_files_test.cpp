/*
 * Checks the files that hold a player's orders: how they are named, read into the fixed MoveLines
 * array, appended to and loaded for a round. Reading fills the array from index 0 and puts "-----"
 * behind the last line, unless all 200 places are taken. Most tests therefore check the entry
 * after the last line as well as the lines themselves.
 */
#include "state/move_files.h"

#include <gtest/gtest.h>

#include "support/test_support.h"

namespace torvinel {
namespace {

// The lines are numbered from 0, so the text of a line names the index it must have in the array:
// 250 lines run from "line0" to "line249".
std::string manyLines(int count, std::string_view prefix) {
    std::string text;
    for (int i = 0; i < count; ++i) text += std::string(prefix) + std::to_string(i) + "\r\n";
    return text;
}

TEST(MoveFiles, NameCarriesRoundAndPlayer) {
    EXPECT_EQ(moveFileName(7, 3), "zug07_03.txt");
    EXPECT_EQ(moveFileName(0, 0), "zug00_00.txt");
    // Two digits are a minimum width, not a limit; round 123 is written in full.
    EXPECT_EQ(moveFileName(123, 12), "zug123_12.txt");
}

TEST(MoveFiles, EmptyOrMissingFileGivesTwoTerminators) {
    test::ScratchDir dir;
    dir.write("zug01_01.txt", "");
    DataFolder folder(dir.path());
    for (std::string_view name : {"zug01_01.txt", "zug01_02.txt"}) {
        MoveLines lines;
        // Old content shows that the terminators are really written, even when the file is missing
        // and there is nothing to read.
        lines[0] = lines[1] = "stale";
        readMoveFile(folder, name, lines);
        EXPECT_EQ(lines[0], "-----") << name;
        EXPECT_EQ(lines[1], "-----") << name;
    }
}

TEST(MoveFiles, LinesKeepFileOrderAndEndWithTerminator) {
    test::ScratchDir dir;
    dir.write("ZUG01_01.TXT", "aa001,0010,n\r\nTweet:alle:Hallo\nBund+:Anna\r\n");
    DataFolder folder(dir.path());
    MoveLines lines;
    readMoveFile(folder, "zug01_01.txt", lines);
    EXPECT_EQ(lines[0], "aa001,0010,n");
    EXPECT_EQ(lines[1], "Tweet:alle:Hallo");
    EXPECT_EQ(lines[2], "Bund+:Anna");
    EXPECT_EQ(lines[3], "-----");
}

TEST(MoveFiles, At200LinesReadingStopsWithoutTerminator) {
    test::ScratchDir dir;
    dir.write("zug01_01.txt", manyLines(250, "line"));
    dir.write("zug01_02.txt", manyLines(199, "line"));
    DataFolder folder(dir.path());
    MoveLines lines;
    readMoveFile(folder, "zug01_01.txt", lines);
    EXPECT_EQ(lines[0], "line0");
    // The last place holds an order, not a terminator, so code that walks the array must also stop
    // at 200.
    EXPECT_EQ(lines[199], "line199");
    readMoveFile(folder, "zug01_02.txt", lines);
    EXPECT_EQ(lines[198], "line198");
    // With 199 lines the terminator just fits into the last place. It also overwrites "line199"
    // from the read before, as the array is reused.
    EXPECT_EQ(lines[199], "-----");
}

TEST(MoveFiles, LongLinesAreCutAndCountAsOneLine) {
    test::ScratchDir dir;
    // The change from a to b sits exactly at the limit of 140, so a cut one character too late
    // would leave a 'b' in the line.
    std::string line170 = std::string(140, 'a') + std::string(30, 'b');
    dir.write("zug01_01.txt", line170 + "\r\n" + std::string(5000, 'c') + "\r\nnext\r\n");
    DataFolder folder(dir.path());
    MoveLines lines;
    readMoveFile(folder, "zug01_01.txt", lines);
    EXPECT_EQ(lines[0], std::string(140, 'a'));
    EXPECT_EQ(lines[1], std::string(140, 'c'));
    // The 4860 characters cut from the second line must not appear as lines of their own, or
    // "next" would move to a later index.
    EXPECT_EQ(lines[2], "next");
    EXPECT_EQ(lines[3], "-----");
}

TEST(MoveFiles, AppendOrderLineCreatesTheFileOfTheCurrentRound) {
    test::ScratchDir dir;
    DataFolder folder(dir.path());
    auto state = test::makeState();
    state->round = 4;
    RecordingNotices notices;
    EXPECT_TRUE(appendOrderLine(*state, folder, notices, "aa001,0010,n", 2));
    EXPECT_TRUE(appendOrderLine(*state, folder, notices, "ab002,0020,s", 2));
    EXPECT_EQ(dir.read("zug04_02.txt"), "aa001,0010,n\r\nab002,0020,s\r\n");
    EXPECT_TRUE(notices.entries.empty());
}

TEST(MoveFiles, AppendOrderLineReportsAFileThatCannotBeOpened) {
    test::ScratchDir dir;
    // An existing folder of that name makes the open fail without changing permissions, so the
    // test also works when run as root.
    std::filesystem::create_directory(dir / "zug04_02.txt");  // a folder where the file should be
    DataFolder folder(dir.path());
    auto state = test::makeState();
    state->round = 4;
    RecordingNotices notices;
    EXPECT_FALSE(appendOrderLine(*state, folder, notices, "aa001", 2));
    ASSERT_EQ(notices.entries.size(), 1u);
    EXPECT_EQ(notices.entries[0].kind, NoticeKind::Warning);
    EXPECT_EQ(notices.entries[0].text, "Datei mit den Zügen kann nicht geöffnet werden !"_cp);
}

TEST(MoveFiles, OwnFilesOfThisAndThePreviousRound) {
    test::ScratchDir dir;
    dir.write("zug05_03.txt", "now\r\n");
    dir.write("zug04_03.txt", "before\r\n");
    DataFolder folder(dir.path());
    auto state = test::makeState();
    // The own lines go to index 0 of moveLines although the player is number 3.
    loadOwnMoveFiles(*state, folder, 5, 3);
    EXPECT_EQ(state->moveLines[0][0], "now");
    EXPECT_EQ(state->moveLines[0][1], "-----");
    EXPECT_EQ(state->previousMoveLines[0], "before");

    // Round 0 has no previous round; a missing file leaves the terminators.
    dir.write("zug00_03.txt", "first\r\n");
    // The call before left "before" in the array for the previous round, so this also checks that
    // round 0 clears it.
    loadOwnMoveFiles(*state, folder, 0, 3);
    EXPECT_EQ(state->moveLines[0][0], "first");
    EXPECT_EQ(state->previousMoveLines[0], "-----");
    EXPECT_EQ(state->previousMoveLines[1], "-----");
    // Neither round 9 nor round 8 has a file, and "first" from the last call must not survive.
    loadOwnMoveFiles(*state, folder, 9, 3);
    EXPECT_EQ(state->moveLines[0][0], "-----");
    EXPECT_EQ(state->moveLines[0][1], "-----");
}

}  // namespace
}  // namespace torvinel
