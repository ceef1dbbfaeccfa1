// torvinel-gm evaluate, run as the game master runs it: a separate process on a game folder.
#include <map>

#include <gtest/gtest.h>

#include "state/move_files.h"
#include "state/round_file.h"
#include "support/test_support.h"

namespace torvinel {
namespace {
namespace fs = std::filesystem;

// Runs torvinel-gm with the arguments; its output is caught in files of the given folder,
// which is also its working directory.
test::GmRun runGm(const test::ScratchDir& outputDir, const std::vector<std::string>& args) {
    return test::runGm(args, outputDir.path(), outputDir.path());
}

// Maps each file name to its full content, so comparing two snapshots shows an added, removed,
// renamed or altered file alike. It looks at the top level only and does not descend into
// subfolders.
std::map<std::string, std::string> folderContents(const fs::path& dir) {
    std::map<std::string, std::string> files;
    for (const auto& entry : fs::directory_iterator(dir)) files[entry.path().filename().string()] = test::readFile(entry.path());
    return files;
}

// Round 0 of a two-player game on a 5 × 5 island, with a battle mark left from the round
// before, a tweet of each kind and an alliance.
struct GmEvaluate : ::testing::Test {
    GmEvaluate() {
        auto state = test::makeState(5, 5, 2);
        state->gameName = "Probe";
        state->player(1).playerName = "Anna";
        state->player(2).playerName = "Bert";
        for (int p = 1; p <= 2; ++p) {
            // One digit per player: once Anna's BUND+ line naming Bert, player 2, is carried out,
            // her "00" is expected to be "01".
            state->player(p).allies = "00";
            state->player(p).clanCount = 1;
            ClanRecord& clan = state->clan(p, 1);
            clan = ClanRecord::fromTemplate();
            clan.setPosition(formatCoord(p + 1, 2));
            clan.setName(p == 1 ? "Eichenhain" : "Nebelfurt");
            clan.setStepsLeft(3);
        }
        // The mark 'k' covers a 'q' kept in the underlay. Evaluation must bring the 'q' back to
        // the surface and leave '.' below. The 'x' at (5,5) is a leftover in the underlay alone,
        // which has to become '.' as well.
        state->surface(4, 4) = 'k';
        state->underlay(4, 4) = 'q';
        state->underlay(5, 5) = 'x';
        RecordingNotices notices;
        // EXPECT is used because the ASSERT macros return from the function, which a constructor
        // does not allow. A failed write is therefore recorded, but the test body still runs.
        EXPECT_TRUE(writeRoundFile(*state, game, notices));
        // The '&' makes the second Tweet line a continuation of the first. Both texts reach Bert
        // as message lines, yet Anna's tweetCounter is expected to be 1.
        dir.write(moveFileName(0, 1),
                  "Tweet:Bert:Hallo Bert\r\nTweet:Bert:&zweite Zeile\r\nBUND+:Bert\r\nab002,alle,O\r\n");
        dir.write(moveFileName(0, 2), "Tweet:alle:An alle\r\n");
    }

    test::ScratchDir dir;
    test::ScratchDir output;
    // Members are initialised in declaration order, so game has to stay below dir, whose path it
    // takes. All three are ready before the constructor body writes into them.
    DataFolder game{dir.path()};
};

TEST_F(GmEvaluate, WritesTheNextRoundWithTweetsAlliesAndTheStartDone) {
    test::GmRun run = runGm(output, {"evaluate", dir.path().string(), "--seed", "5"});
    ASSERT_EQ(run.status, 0) << run.err;
    // Standard output holds nothing but the path of the new round file and a line end, so a script
    // can use it directly. The progress texts go to standard error.
    EXPECT_EQ(run.out, (dir / "runde001.dat").string() + "\n");
    EXPECT_NE(run.err.find("Auswertung : Verbündete editieren"), std::string::npos) << run.err;  // UTF-8

    auto state = std::make_unique<GameState>();
    RecordingNotices notices;
    ASSERT_TRUE(readRoundFile(*state, 1, game, notices));
    // Message entries count from 1 up to and including count. A text must match a whole entry, so
    // the four leading spaces of tweet lines belong to the expectation.
    auto has = [&](int p, std::string_view text) {
        const MessageList& list = state->player(p).messages;
        for (int i = 1; i <= list.count; ++i)
            if (list.entries[i] == text) return true;
        return false;
    };
    EXPECT_TRUE(has(2, "*** Private Message :"));
    EXPECT_TRUE(has(2, "    Hallo Bert"));
    EXPECT_TRUE(has(2, "    zweite Zeile"));
    EXPECT_TRUE(has(1, "    An alle"));
    EXPECT_FALSE(has(1, "    Hallo Bert"));
    EXPECT_TRUE(has(1, "Bert wurde als Verbündeter eingetragen."_cp));
    EXPECT_EQ(state->player(1).allies, "01");
    EXPECT_EQ(state->player(1).tweetCounter, 1);
    EXPECT_EQ(state->surface(4, 4), 'q');
    EXPECT_EQ(state->underlay(4, 4), '.');
    EXPECT_EQ(state->underlay(5, 5), '.');
    // The order "ab002,alle,O" took one of the 24 steps.
    EXPECT_EQ(state->clan(1, 1).stepsLeft(), 23);
    EXPECT_EQ(state->clan(1, 1).position(), "ac002");
    EXPECT_EQ(state->clan(1, 1).cameFrom(1), "ab002");
    // The old round stays as it was.
    auto old = std::make_unique<GameState>();
    ASSERT_TRUE(readRoundFile(*old, 0, game, notices));
    EXPECT_EQ(old->surface(4, 4), 'k');
}

TEST_F(GmEvaluate, TheDefaultRoundIsTheHighestRoundFileInAnyCase) {
    // Round 4 exists only under an upper-case name and must still be found, giving round 5 under
    // the usual lower-case name. The decoy runde3.dat lacks the three-digit number and must not be
    // taken for a round.
    fs::rename(dir / "runde000.dat", dir / "RUNDE004.DAT");
    dir.write("runde3.dat", "not a round file name");
    test::GmRun run = runGm(output, {"evaluate", dir.path().string(), "--seed", "1"});
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_TRUE(fs::exists(dir / "runde005.dat"));
}

TEST_F(GmEvaluate, AMissingRoundFileChangesNothing) {
    // The snapshot is taken before the run and compared after it, so a partly written log or round
    // file would show up as well.
    auto before = folderContents(dir.path());
    test::GmRun run = runGm(output, {"evaluate", dir.path().string(), "--round", "7"});
    EXPECT_NE(run.status, 0);
    EXPECT_NE(run.err.find("Resultfile runde007.dat kann nicht geoeffnet werden !"), std::string::npos) << run.err;
    EXPECT_TRUE(run.out.empty());
    EXPECT_EQ(folderContents(dir.path()), before);
}

TEST_F(GmEvaluate, AMissingOrEmptyGameFolderIsRefused) {
    test::GmRun missing = runGm(output, {"evaluate", (dir / "nowhere").string()});
    EXPECT_NE(missing.status, 0);
    EXPECT_NE(missing.err.find("does not exist"), std::string::npos) << missing.err;

    test::ScratchDir empty;
    test::GmRun none = runGm(output, {"evaluate", empty.path().string()});
    EXPECT_NE(none.status, 0);
    EXPECT_NE(none.err.find("no round file"), std::string::npos) << none.err;
    EXPECT_TRUE(fs::is_empty(empty.path()));
}

TEST_F(GmEvaluate, AFolderThatCannotBeWrittenChangesNothing) {
    fs::remove(dir / moveFileName(0, 2));  // the computer player would have to write one
    auto before = folderContents(dir.path());
    fs::permissions(dir.path(), fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                    fs::perm_options::remove);
    // Root ignores permission bits, so a run with root's rights could write into the folder in
    // spite of them.
    test::GmRun run = test::runGm({"evaluate", dir.path().string()}, output.path(), output.path(),
                                  test::Rights::Unprivileged);
    // Write permission comes back before the checks, whatever the run returned, because files
    // cannot be deleted from a folder that lacks it.
    fs::permissions(dir.path(), fs::perms::owner_write, fs::perm_options::add);
    EXPECT_NE(run.status, 0);
    EXPECT_NE(run.err.find("cannot write"), std::string::npos) << run.err;
    EXPECT_EQ(folderContents(dir.path()), before);
}

TEST_F(GmEvaluate, ADiskThatFillsUpWhileSavingKeepsTheOldRoundAndFails) {
    const std::string before = dir.read(roundFileName(0));
    // Declared outside the block because the checks need the result after diskFull has gone out of
    // scope. The limit is meant for the run alone.
    test::GmRun run;
    {
        // Room for the progress texts and the small action log, not for the new round file.
        test::FileSizeLimit diskFull(3000);
        run = runGm(output, {"evaluate", dir.path().string(), "--seed", "1"});
    }
    EXPECT_NE(run.status, 0);
    // The wording is the one used for an unreadable round file, but here it names round 1, the
    // file being written. The old round must stay byte for byte the same, and no partial
    // runde001.dat may remain.
    EXPECT_NE(run.err.find("Resultfile runde001.dat kann nicht geoeffnet werden !"), std::string::npos) << run.err;
    EXPECT_NE(run.err.find("was not evaluated"), std::string::npos) << run.err;
    EXPECT_EQ(dir.read(roundFileName(0)), before);
    EXPECT_FALSE(fs::exists(dir / roundFileName(1)));
}

TEST(GmEvaluateHelp, TellsWhatItReadsWritesAndReturns) {
    test::ScratchDir output;
    test::GmRun run = runGm(output, {"evaluate", "--help"});
    EXPECT_EQ(run.status, 0);
    for (std::string_view word : {"runde###.dat", "zugNN_PP.txt", "--round", "--seed", "--pace", "Exit status"})
        EXPECT_NE(run.out.find(word), std::string::npos) << word;
}

}  // namespace
}  // namespace torvinel
