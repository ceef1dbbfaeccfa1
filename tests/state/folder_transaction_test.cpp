// All or nothing for a folder's files, and the lock that keeps two runs apart.
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <map>
#include <thread>

#include <gtest/gtest.h>

#include "state/folder_transaction.h"
#include "support/test_support.h"

namespace torvinel {
namespace {
namespace fs = std::filesystem;

// Snapshot of a folder, keyed by file name, so that two states can be compared with ==. Hidden
// names are included, which makes a forgotten staged file show up as a difference.
std::map<std::string, std::string> contents(const fs::path& dir) {
    std::map<std::string, std::string> files;
    for (const auto& entry : fs::directory_iterator(dir)) {
        const std::string name = entry.path().filename().string();
        // The link test has to come first, because is_regular_file follows links and would report
        // the target's content. A FIFO ends up as "other" without being opened; opening it for
        // reading could block forever.
        files[name] = entry.is_symlink() ? "link" : entry.is_regular_file() ? test::readFile(entry.path()) : "other";
    }
    return files;
}

// Puts '|' after each line so that line borders stay visible: "ab001,o" and "p" give "ab001,o|p|".
// A file that cannot be opened gives an empty string, the same as an empty one.
std::string readLines(const DataFolder& folder, std::string_view name) {
    std::string text, line;
    if (auto lines = folder.openLines(name, 200))
        while (lines->next(line)) text += line + "|";
    return text;
}

TEST(FolderTransaction, WritesAreStagedUntilTheCommitAndReadsSeeThemFirst) {
    test::ScratchDir dir;
    dir.write("runde000.dat", "old round");
    DataFolder folder(dir.path());
    auto before = contents(dir.path());
    {
        FolderTransaction transaction(folder);
        ASSERT_TRUE(transaction.ok()) << transaction.error();
        ASSERT_TRUE(folder.appendLine("zug00_01.txt", "ab001,o"));
        // The other spelling must extend the file staged one line earlier; a second staged file
        // would raise the count after the commit to four.
        ASSERT_TRUE(folder.appendLine("ZUG00_01.TXT", "p"));
        ASSERT_TRUE(folder.writeFile("runde001.dat", "new round"));
        ASSERT_TRUE(folder.writeFile("runde001.dat", "newer round"));
        // Readers of the evaluation see the staged files, under any letter case...
        EXPECT_TRUE(folder.exists("Zug00_01.txt"));
        EXPECT_EQ(folder.kind("runde001.dat"), EntryKind::Regular);
        EXPECT_EQ(readLines(folder, "zug00_01.txt"), "ab001,o|p|");
        EXPECT_EQ(readLines(folder, "runde001.dat"), "newer round|");
        // ...nobody else does: only hidden names were added.
        for (const auto& [name, content] : contents(dir.path()))
            if (!before.contains(name)) {
                EXPECT_TRUE(name.starts_with(".torvinel.tmp.")) << name;
            }
        ASSERT_TRUE(transaction.commit("runde001.dat")) << transaction.error();
    }
    auto after = contents(dir.path());
    // The old round plus the two staged files. The exact count also proves that no hidden working
    // name outlives the commit.
    EXPECT_EQ(after.size(), 3u);
    EXPECT_EQ(after["zug00_01.txt"], "ab001,o\r\np\r\n");
    EXPECT_EQ(after["runde001.dat"], "newer round");
    EXPECT_EQ(after["runde000.dat"], "old round");
}

TEST(FolderTransaction, WithoutACommitOrWithAFailedWriteTheFolderStaysAsItWas) {
    test::ScratchDir dir;
    dir.write("runde000.dat", "old round");
    dir.write("zug00_01.txt", "ab001,o\r\n");
    DataFolder folder(dir.path());
    auto before = contents(dir.path());
    {
        // This transaction ends without a commit, so its destructor has to discard what was
        // staged.
        FolderTransaction transaction(folder);
        ASSERT_TRUE(folder.appendLine("zug00_01.txt", "more"));
        ASSERT_TRUE(folder.writeFile("runde001.dat", "new"));
        // An append to an existing file shows the committed line first, then the new one, although
        // the file in the folder is still untouched.
        EXPECT_EQ(readLines(folder, "zug00_01.txt"), "ab001,o|more|");
    }
    EXPECT_EQ(contents(dir.path()), before);
    {
        FolderTransaction transaction(folder);
        ASSERT_TRUE(folder.writeFile("runde001.dat", "new"));
        {
            // The limit starts only after runde001.dat was staged successfully, so exactly one of
            // the two writes fails.
            test::FileSizeLimit full(8);
            EXPECT_FALSE(folder.writeFile("aktio001.dat", "a log longer than eight bytes"));
        }
        // The folder remembers the failure after the write has returned, and even after the limit
        // is gone. That makes the commit refuse the whole set, including the intact runde001.dat,
        // even if a caller ignored the false result.
        ASSERT_TRUE(folder.writeFailure());
        EXPECT_EQ(folder.writeFailure()->name, "aktio001.dat");
        EXPECT_FALSE(transaction.commit("runde001.dat"));
        EXPECT_NE(transaction.error().find("aktio001.dat could not be written"), std::string::npos)
            << transaction.error();
    }
    EXPECT_EQ(contents(dir.path()), before);
}

TEST(FolderTransaction, ALinkFifoOrEmptyFolderInAFilesPlaceIsReplacedNeverFollowed) {
    test::ScratchDir dir, outside;
    // The target does not exist. A write that followed the link would create dangling.txt outside,
    // which the last check of this test would notice.
    fs::create_symlink(outside / "dangling.txt", dir / "zug00_01.txt");
    outside.write("victim.dat", "keep me");
    fs::create_symlink(outside / "victim.dat", dir / "aktio001.dat");
    // Opening a FIFO for writing normally blocks until a reader appears, so touching it directly
    // could hang the test instead of failing it.
    ASSERT_EQ(::mkfifo((dir / "zug00_02.txt").c_str(), 0644), 0);
    fs::create_directory(dir / "zug00_03.txt");
    DataFolder folder(dir.path());
    {
        FolderTransaction transaction(folder);
        for (std::string name : {"zug00_01.txt", "zug00_02.txt", "zug00_03.txt"})
            ASSERT_TRUE(folder.appendLine(name, "ab001,o")) << name;
        ASSERT_TRUE(folder.writeFile("aktio001.dat", "log"));
        ASSERT_TRUE(folder.writeFile("runde001.dat", "round"));
        ASSERT_TRUE(transaction.commit("runde001.dat")) << transaction.error();
        // The two links, the FIFO and the empty folder count as replaced; runde001.dat had nothing
        // in its place, so it is the fifth file but not a fifth replacement.
        EXPECT_EQ(transaction.replacedEntries().size(), 4u);
    }
    auto after = contents(dir.path());
    EXPECT_EQ(after.size(), 5u);
    for (std::string name : {"zug00_01.txt", "zug00_02.txt", "zug00_03.txt"}) EXPECT_EQ(after[name], "ab001,o\r\n");
    EXPECT_EQ(after["aktio001.dat"], "log");
    EXPECT_EQ(contents(outside.path()), (std::map<std::string, std::string>{{"victim.dat", "keep me"}}));
}

// Counterpart to the empty folder above: as soon as a folder has content, the commit gives up
// instead of replacing it.
TEST(FolderTransaction, AFolderThatHoldsFilesIsNeverRemoved) {
    test::ScratchDir dir;
    fs::create_directory(dir / "aktio001.dat");
    dir.write("aktio001.dat/note.txt", "mine");
    DataFolder folder(dir.path());
    {
        FolderTransaction transaction(folder);
        // Staging succeeds although a folder occupies the name; the conflict is reported only by
        // the commit.
        ASSERT_TRUE(folder.writeFile("aktio001.dat", "log"));
        ASSERT_TRUE(folder.writeFile("runde001.dat", "round"));
        EXPECT_FALSE(transaction.commit("runde001.dat"));
        EXPECT_NE(transaction.error().find("aktio001.dat is a folder"), std::string::npos) << transaction.error();
    }
    EXPECT_EQ(dir.read("aktio001.dat/note.txt"), "mine");
    EXPECT_FALSE(fs::exists(dir / "runde001.dat"));
    // Only the folder itself is left: neither runde001.dat nor a staged file remains after the
    // refused commit.
    EXPECT_EQ(std::distance(fs::directory_iterator(dir.path()), {}), 1);
}

TEST(FolderTransaction, LeftoversOfAKilledRunAreRemovedByTheNext) {
    test::ScratchDir dir;
    dir.write("runde000.dat", "old");
    dir.write(".torvinel.tmp.0123456789abcdef.runde001.dat", "half");
    dir.write(".runde001.dat.tmp4242", "half, from an earlier version");
    // Starts with a dot like the two leftovers but matches neither of their patterns, so the
    // cleanup must not go by the dot alone.
    dir.write(".hidden-but-not-ours", "stays");
    DataFolder folder(dir.path());
    { FolderTransaction transaction(folder); }
    auto after = contents(dir.path());
    EXPECT_EQ(after, (std::map<std::string, std::string>{{"runde000.dat", "old"}, {".hidden-but-not-ours", "stays"}}));
}

// The journal of a commit that stopped after two of its renames: before the last file is in
// place the next run undoes it; after, it only tidies up.
TEST(FolderTransaction, AJournalLeftByAKilledCommitIsUndoneOrFinished) {
    // The two passes differ only in runde001.dat, the last journal entry: still under its staged
    // name in the first, already in place in the second.
    for (bool lastDone : {false, true}) {
        test::ScratchDir dir;
        dir.write("runde000.dat", "old");
        // No set-aside file exists for this one, so it was new in the killed commit. Undoing means
        // deleting it, which is why the first expected result lacks it.
        dir.write("zug00_01.txt", "new orders");  // renamed in already
        // The earlier aktio001.dat. Undoing moves it back over "new log"; finishing deletes it.
        dir.write(".torvinel.old.00000000000000aa.aktio001.dat", "an old log set aside");
        dir.write("aktio001.dat", "new log");
        if (lastDone)
            dir.write("runde001.dat", "new round");
        else
            dir.write(".torvinel.tmp.00000000000000bb.runde001.dat", "new round");
        // After the title, each line holds the final name, the staged name and the set-aside name,
        // separated by tabs. Names are listed even where no such file exists, so the recovery has
        // to look at the folder to see how far the commit came.
        dir.write(".torvinel.commit",
                  "torvinel commit\n"
                  "zug00_01.txt\t.torvinel.tmp.00000000000000cc.zug00_01.txt\t.torvinel.old.00000000000000cc.zug00_01.txt\n"
                  "aktio001.dat\t.torvinel.tmp.00000000000000dd.aktio001.dat\t.torvinel.old.00000000000000aa.aktio001.dat\n"
                  "runde001.dat\t.torvinel.tmp.00000000000000bb.runde001.dat\t.torvinel.old.00000000000000bb.runde001.dat\n");
        DataFolder folder(dir.path());
        { FolderTransaction transaction(folder); }
        auto after = contents(dir.path());
        if (lastDone)
            EXPECT_EQ(after, (std::map<std::string, std::string>{{"runde000.dat", "old"},
                                                                  {"zug00_01.txt", "new orders"},
                                                                  {"aktio001.dat", "new log"},
                                                                  {"runde001.dat", "new round"}}));
        else
            EXPECT_EQ(after, (std::map<std::string, std::string>{{"runde000.dat", "old"},
                                                                  {"aktio001.dat", "an old log set aside"}}));
    }
}

TEST(FolderTransaction, ASecondTransactionOnTheFolderWaitsForTheFirst) {
    test::ScratchDir dir;
    // Two objects on one path stand for two runs: they share nothing in memory but the directory,
    // so the waiting must come from a lock on the folder.
    DataFolder first(dir.path()), second(dir.path());
    // Held by pointer so that the transaction can be ended in the middle of the test, while its
    // folder object lives on.
    auto transaction = std::make_unique<FolderTransaction>(first);
    std::atomic<bool> waited = false, locked = false;
    std::thread other([&] {
        FolderTransaction::Options options;
        // Called when the lock is found taken. The main thread polls this flag, so it goes on only
        // once the other thread is really waiting.
        options.waiting = [&] { waited = true; };
        FolderTransaction late(second, options);
        locked = true;
        EXPECT_TRUE(second.writeFile("runde001.dat", "second"));
        EXPECT_TRUE(late.commit("runde001.dat"));
    });
    while (!waited) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    // The flag is set after the constructor of the late transaction returns, so false here means
    // that the constructor is still blocked.
    EXPECT_FALSE(locked);
    ASSERT_TRUE(first.writeFile("runde001.dat", "first"));
    ASSERT_TRUE(transaction->commit("runde001.dat"));
    // The first transaction has to end before the join; if its lock were still held there, both
    // threads would wait for each other.
    transaction.reset();
    other.join();
    EXPECT_TRUE(locked);
    // The second commit ran after the first and replaced its file, so the order of the locks
    // decides the final content.
    EXPECT_EQ(dir.read("runde001.dat"), "second");
}

}  // namespace
}  // namespace torvinel
