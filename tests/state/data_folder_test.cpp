/*
 * Checks file access through DataFolder against real files, each test in a scratch directory of
 * its own. Contents are mostly planted with dir.write and checked with dir.read, so the class
 * under test does not vouch for itself. Line reading is compared with literal lines or with a
 * plain model that works on the whole content at once. The last two tests make writes fail,
 * through folder permissions and a file size limit, and check that the old content survives.
 */
#include "state/data_folder.h"

#include <gtest/gtest.h>

#include "support/test_support.h"

namespace torvinel {
namespace {

// A failed open is recorded but does not stop the helper; the loop then tests the empty reader
// first and the result is an empty list.
std::vector<std::string> readAll(const DataFolder& folder, std::string_view name, std::size_t maxLength) {
    std::vector<std::string> lines;
    auto reader = folder.openLines(name, maxLength);
    EXPECT_TRUE(reader.has_value());
    std::string line;
    while (reader && reader->next(line)) lines.push_back(line);
    return lines;
}

TEST(DataFolder, FindsNamesWithoutRegardToCase) {
    test::ScratchDir dir;
    dir.write("Runde007.dat", "x");
    DataFolder folder(dir.path());
    EXPECT_TRUE(folder.exists("runde007.dat"));
    EXPECT_EQ(folder.resolve("RUNDE007.DAT").filename(), "Runde007.dat");
    EXPECT_FALSE(folder.exists("runde008.dat"));
    // Writing the lower-case name replaces the existing file instead of adding a second.
    ASSERT_TRUE(folder.writeFile("runde007.dat", "new"));
    EXPECT_EQ(dir.read("Runde007.dat"), "new");
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 1);
}

TEST(DataFolder, NamesThatLeaveTheFolderAreRefused) {
    test::ScratchDir dir;
    DataFolder folder(dir.path());
    // The explicit length 3 keeps the NUL inside the name; from the bare literal the view would
    // end after "a".
    for (std::string_view bad : std::initializer_list<std::string_view>{"", ".", "..", "../x.dat", "a/b", "a\\b", "c:x", std::string_view("a\0b", 3), "a\nb"}) {
        EXPECT_FALSE(isPlainFileName(bad)) << bad;
        EXPECT_FALSE(folder.writeFile(bad, "x")) << bad;
        EXPECT_FALSE(folder.openLines(bad, 10).has_value()) << bad;
    }
    EXPECT_TRUE(isPlainFileName("zug07_03.txt"));
}

TEST(LineReader, AcceptsCrLfAndLfAndCutsLongLines) {
    test::ScratchDir dir;
    std::string longLine(10000, 'z');
    // With a limit of 5 the long line yields "zzzzz" and its other 9995 characters are skipped,
    // not returned as further lines. "abcde" fits exactly, so its CR must not count towards the
    // limit.
    dir.write("a.txt", "one\r\ntwo\nthree\r\n\r\n" + longLine + "\r\nabcde\r\nlast");
    DataFolder folder(dir.path());
    auto lines = readAll(folder, "a.txt", 5);
    ASSERT_EQ(lines.size(), 7u);
    EXPECT_EQ(lines[0], "one");
    EXPECT_EQ(lines[1], "two");
    EXPECT_EQ(lines[2], "three");
    EXPECT_EQ(lines[3], "");
    EXPECT_EQ(lines[4], "zzzzz");
    EXPECT_EQ(lines[5], "abcde");
    EXPECT_EQ(lines[6], "last");
}

TEST(LineReader, LinesLongerThanItsBufferStayWhole) {
    test::ScratchDir dir;
    std::string big(200000, 'q');
    dir.write("b.txt", big + "\nend\n");
    auto lines = readAll(DataFolder(dir.path()), "b.txt", 300000);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0], big);
    EXPECT_EQ(lines[1], "end");
}

// What a line is, written plainly: the text up to each LF, a CR before it dropped, cut to
// maxLength.
std::vector<std::string> expectedLines(std::string_view content, std::size_t maxLength) {
    std::vector<std::string> lines;
    while (!content.empty()) {
        const std::size_t nl = content.find('\n');
        std::string_view line = content.substr(0, nl);
        // Without an LF the remainder is the last line. Content that ends in LF leaves nothing
        // here, so no empty line follows it.
        content.remove_prefix(nl == std::string_view::npos ? content.size() : nl + 1);
        // The CR goes before the cut. For "ab\rcd" with limit 3 the result is "ab\r"; cutting
        // first would lose that inner CR.
        if (line.ends_with('\r')) line.remove_suffix(1);
        lines.emplace_back(line.substr(0, maxLength));
    }
    return lines;
}

// The reader's buffer holds 64 kB: lines whose LF, CR or cut falls on either side of its
// edge read as any other, through both kinds of next(), and the rest after them is whole.
TEST(LineReader, LinesAcrossTheBufferEdgeReadAsAnyOther) {
    test::ScratchDir dir;
    constexpr std::size_t kEdge = 1 << 16;
    // The first line has pad characters, its CR at offset pad and its LF at pad + 1. With pad =
    // 65535 the CR is the last byte of the first 64 kB and the LF the first byte after it.
    for (std::size_t pad = kEdge - 4; pad <= kEdge + 2; ++pad) {
        // A CR inside the first line stays: only one before the LF goes.
        const std::string content = std::string(pad - 3, 'x') + "\rxx\r\nzwei\r\n\r\n" + std::string(300, 'y') +
                                    "\r\n" + std::string("a\0b\rc", 6) + "\nletzte\r";
        dir.write("edge.txt", content);
        // A limit of pad - 2 cuts right after the inner CR, which must stay; pad fits the line
        // exactly, and pad + 1 would let the final CR in if it were counted.
        for (const std::size_t maxLength : {std::size_t{5}, pad - 2, pad - 1, pad, pad + 1, 2 * kEdge}) {
            const auto expected = expectedLines(content, maxLength);
            EXPECT_EQ(readAll(DataFolder(dir.path()), "edge.txt", maxLength), expected) << pad << " " << maxLength;
            // The reader is used after the temporary DataFolder is gone, so it must not depend on
            // it.
            auto reader = DataFolder(dir.path()).openLines("edge.txt", maxLength);
            ASSERT_TRUE(reader.has_value());
            std::vector<std::string> viewed;
            std::string_view line;
            while (reader->next(line)) viewed.emplace_back(line);
            EXPECT_EQ(viewed, expected) << pad << " " << maxLength;
            EXPECT_FALSE(reader->failed());
        }
        auto reader = DataFolder(dir.path()).openLines("edge.txt", 200);
        std::string_view first;
        ASSERT_TRUE(reader && reader->next(first));
        std::string rest;
        ASSERT_TRUE(reader->readRest(rest));
        // The first line was cut to 200, yet the rest starts after its LF, at pad + 2, with line
        // ends kept and the 300 'y' uncut.
        EXPECT_EQ(rest, content.substr(pad + 2)) << pad;
    }
}

TEST(DataFolder, WritesAtomicallyAndAppendsWithCrLf) {
    test::ScratchDir dir;
    DataFolder folder(dir.path());
    ASSERT_TRUE(folder.appendLine("zug01_01.txt", "ab012,0040,o"));
    ASSERT_TRUE(folder.appendLine("zug01_01.txt", "p"));
    EXPECT_EQ(dir.read("zug01_01.txt"), "ab012,0040,o\r\np\r\n");
    ASSERT_TRUE(folder.writeFile("f.dat", "one"));
    ASSERT_TRUE(folder.writeFile("f.dat", "two"));
    EXPECT_EQ(dir.read("f.dat"), "two");
    // No temporary file is left behind.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 2);
}

TEST(DataFolder, AFolderThatCannotBeWrittenKeepsTheOldFile) {
    test::ScratchDir dir;
    dir.write("f.dat", "old");
    // Names can still be looked up, but no entry can be created or renamed. The permissions of
    // f.dat itself are not touched.
    std::filesystem::permissions(dir.path(), std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
    // Root passes over permission bits, so the write has to run without privileges to be refused.
    const int written = test::runUnprivileged([&] { return DataFolder(dir.path()).writeFile("f.dat", "new") ? 1 : 0; });
    EXPECT_EQ(written, 0);
    EXPECT_EQ(dir.read("f.dat"), "old");
}

TEST(DataFolder, AWriteThatFailsHalfWayKeepsTheOldFileAndLeavesNoTemporary) {
    test::ScratchDir dir;
    dir.write("f.dat", "old");
    DataFolder folder(dir.path());
    {
        // The old 3 bytes fit the limit, the 14 new ones do not.
        test::FileSizeLimit full(4);
        EXPECT_FALSE(folder.writeFile("f.dat", "new and longer"));
        EXPECT_FALSE(folder.appendLine("g.txt", "a line that does not fit"));
    }
    EXPECT_EQ(dir.read("f.dat"), "old");
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(dir.path())) names.push_back(e.path().filename().string());
    EXPECT_TRUE(std::find(names.begin(), names.end(), "f.dat") != names.end());
    // Only temporary names are ruled out, not a g.txt left by the failed append.
    for (const auto& n : names) EXPECT_EQ(n.find(".tmp"), std::string::npos) << n;
}

}  // namespace
}  // namespace torvinel
