// Deleting one saved line of the move file: byte for byte, the first equal line only, and
// nothing lost when the file cannot be replaced.
#include <gtest/gtest.h>

#include <filesystem>

#include "moveentry/move_file_lines.h"
#include "support/test_support.h"

namespace torvinel::moveentry {
namespace {

namespace fs = std::filesystem;

TEST(DeleteMoveLine, RemovesTheFirstEqualLineAndKeepsEveryOtherByte) {
    test::ScratchDir dir;
    const DataFolder folder(dir.path());
    const std::string umlaut = "Bund+:J\xF6rg";  // Windows-1252
    dir.write("zug03_01.txt", "ab002,alle,o\r\nae005,0040,s\r\n" + umlaut + "\nae005,0040,s\r\nlast,no,end");
    EXPECT_EQ(deleteMoveLine(folder, "zug03_01.txt", "ae005,0040,s"), DeleteResult::Deleted);
    EXPECT_EQ(dir.read("zug03_01.txt"), "ab002,alle,o\r\n" + umlaut + "\nae005,0040,s\r\nlast,no,end");
    EXPECT_EQ(deleteMoveLine(folder, "zug03_01.txt", umlaut), DeleteResult::Deleted);
    EXPECT_EQ(deleteMoveLine(folder, "zug03_01.txt", "last,no,end"), DeleteResult::Deleted);
    EXPECT_EQ(dir.read("zug03_01.txt"), "ab002,alle,o\r\nae005,0040,s\r\n");

    // A line longer than the evaluation reads is still one line.
    const std::string longLine = "ab002,alle" + std::string(300, 'p');
    dir.write("zug03_01.txt", longLine + "\r\nab002,alle,o\r\n");
    EXPECT_EQ(deleteMoveLine(folder, "zug03_01.txt", longLine), DeleteResult::Deleted);
    EXPECT_EQ(dir.read("zug03_01.txt"), "ab002,alle,o\r\n");
}

TEST(DeleteMoveLine, NothingChangesWithoutTheLineOrTheFile) {
    test::ScratchDir dir;
    const DataFolder folder(dir.path());
    dir.write("zug03_01.txt", "ab002,alle,o\r\n");
    EXPECT_EQ(deleteMoveLine(folder, "zug03_01.txt", "ab002,alle"), DeleteResult::NotFound);
    EXPECT_EQ(dir.read("zug03_01.txt"), "ab002,alle,o\r\n");
    EXPECT_EQ(deleteMoveLine(folder, "zug04_01.txt", "ab002,alle,o"), DeleteResult::NotFound);
    EXPECT_FALSE(fs::exists(dir / "zug04_01.txt"));
}

TEST(DeleteMoveLine, AFailingRewriteLeavesTheFileIntact) {
    test::ScratchDir dir;
    const DataFolder folder(dir.path());
    std::string content;
    for (int i = 0; i < 50; ++i) content += "ab002,0001,o,o,o,o,o,o\r\n";
    content += "ab002,alle,s\r\n";
    dir.write("zug03_01.txt", content);
    {
        // The new file would exceed the limit: the write fails as on a full disk.
        test::FileSizeLimit limit(100);
        EXPECT_EQ(deleteMoveLine(folder, "zug03_01.txt", "ab002,alle,s"), DeleteResult::Failed);
    }
    EXPECT_EQ(dir.read("zug03_01.txt"), content);
    for (const auto& entry : fs::directory_iterator(dir.path()))
        EXPECT_EQ(entry.path().filename(), "zug03_01.txt");  // no temporary file left behind

    // A folder at the name cannot be read.
    fs::create_directory(dir / "zug05_01.txt");
    EXPECT_EQ(deleteMoveLine(folder, "zug05_01.txt", "x"), DeleteResult::Failed);
}

TEST(AppendLines, AllLinesInOneWrite) {
    test::ScratchDir dir;
    const DataFolder folder(dir.path());
    dir.write("zug03_01.txt", "ab002,alle,o\r\n");
    EXPECT_TRUE(appendLines(folder, "zug03_01.txt", {"Tweet:alle:a", "Tweet:alle:&b"}));
    EXPECT_EQ(dir.read("zug03_01.txt"), "ab002,alle,o\r\nTweet:alle:a\r\nTweet:alle:&b\r\n");
    fs::create_directory(dir / "zug04_01.txt");
    EXPECT_FALSE(appendLines(folder, "zug04_01.txt", {"x"}));
}

TEST(SplitRawLines, LineEndsOfBothKinds) {
    EXPECT_EQ(splitRawLines(""), std::vector<std::string>{});
    EXPECT_EQ(splitRawLines("a\r\n\r\nb\nc"), (std::vector<std::string>{"a", "", "b", "c"}));
    EXPECT_EQ(splitRawLines("a\r\n"), std::vector<std::string>{"a"});
}

}  // namespace
}  // namespace torvinel::moveentry
