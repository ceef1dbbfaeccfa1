// torvinel-gm evaluate as a cron job runs it on a real server: full disks, killed runs, two
// runs at once, planted links, odd round numbers and damaged round files never leave half a
// round, and a retry gives what a clean run gives.
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <functional>
#include <map>
#include <thread>

#include <gtest/gtest.h>

#include "state/move_files.h"
#include "state/round_file.h"
#include "support/test_support.h"

namespace torvinel {
namespace {
namespace fs = std::filesystem;

using Contents = std::map<std::string, std::string>;

// Every entry of a folder: a file's bytes, or what else stands there.
Contents contents(const fs::path& dir) {
    Contents files;
    for (const auto& entry : fs::directory_iterator(dir)) {
        const std::string name = entry.path().filename().string();
        if (entry.is_symlink())
            files[name] = "link to " + fs::read_symlink(entry.path()).string();
        else if (entry.is_regular_file())
            files[name] = test::readFile(entry.path());
        else
            files[name] = entry.is_directory() ? "folder" : "special";
    }
    return files;
}

Contents visible(const Contents& all) {
    Contents shown;
    for (const auto& [name, content] : all)
        if (!name.starts_with('.')) shown[name] = content;
    return shown;
}

// Round 0 of a two-player game on a 5 × 5 island; player 1 sent orders, player 2 did not,
// so the computer writes player 2's move file.
struct GmAllOrNothing : ::testing::Test {
    GmAllOrNothing() {
        auto state = test::makeState(5, 5, 2);
        state->gameName = "Probe";
        state->zatText = "24.12.2026 19:00";
        for (int p = 1; p <= 2; ++p) {
            state->player(p).playerName = p == 1 ? "Anna" : "Bert";
            state->player(p).allies = "00";
            state->player(p).clanCount = 1;
            ClanRecord& clan = state->clan(p, 1);
            clan = ClanRecord::fromTemplate();
            clan.setPosition(formatCoord(p + 1, 2));
            clan.setName(p == 1 ? "Eichenhain" : "Nebelfurt");
            clan.setPeople(300);
        }
        RecordingNotices notices;
        EXPECT_TRUE(writeRoundFile(*state, DataFolder(pristine.path()), notices));
        pristine.write(moveFileName(0, 1), "ab002,alle,O\r\n");
        reset();
        initial = contents(dir.path());

        // What one clean run with the seed gives.
        test::ScratchDir clean;
        fs::copy(pristine.path(), clean.path(), fs::copy_options::recursive);
        test::GmRun run = gm({"evaluate", clean.path().string(), "--seed", "5"});
        EXPECT_EQ(run.status, 0) << run.err;
        evaluated = contents(clean.path());
        EXPECT_TRUE(evaluated.contains(roundFileName(1)));
        EXPECT_TRUE(evaluated.contains(moveFileName(0, 2)));
    }

    // The game folder as it was before any run.
    void reset() {
        fs::remove_all(dir.path());
        fs::create_directories(dir.path());
        fs::copy(pristine.path(), dir.path());
    }

    test::GmRun gm(const std::vector<std::string>& args, const fs::path& logs = {}) {
        return test::runGm(args, output.path(), logs.empty() ? output.path() : logs);
    }
    test::GmRun evaluate(std::vector<std::string> extra = {}) {
        std::vector<std::string> args{"evaluate", dir.path().string(), "--seed", "5"};
        args.insert(args.end(), extra.begin(), extra.end());
        return gm(args);
    }

    test::ScratchDir pristine;
    test::ScratchDir dir;
    test::ScratchDir output;
    Contents initial;
    Contents evaluated;
};

TEST_F(GmAllOrNothing, AFullDiskFailsChangesNothingAndTheRetryIsAFirstRun) {
    // From a disk too full for the first generated line to one with room for all but the
    // round file.
    const std::size_t roundSize = evaluated.at(roundFileName(1)).size();
    int failures = 0;
    for (std::size_t limit : {std::size_t{1}, std::size_t{40}, std::size_t{1000}, roundSize - 1}) {
        SCOPED_TRACE(limit);
        reset();
        test::GmRun run;
        {
            test::FileSizeLimit full(limit);
            run = evaluate();
        }
        if (run.status == 0) continue;  // everything fitted
        ++failures;
        EXPECT_EQ(run.status, 1);
        EXPECT_EQ(contents(dir.path()), initial);
        if (limit >= 1000) {
            EXPECT_NE(run.err.find("could not be written"), std::string::npos) << run.err;
            EXPECT_NE(run.err.find("the folder is unchanged"), std::string::npos) << run.err;
        }
        test::GmRun retry = evaluate();
        ASSERT_EQ(retry.status, 0) << retry.err;
        EXPECT_EQ(contents(dir.path()), evaluated);
    }
    EXPECT_GE(failures, 3);
}

// The program kills itself (SIGKILL) after its k-th file step, for every k until a run gets
// through. Until the round file is renamed into place the old round stands (the renames
// already done are undone by the next run); after it the new round does. Either way the next
// run makes the folder what one clean run makes it.
TEST_F(GmAllOrNothing, ARunKilledAtAnyMomentLeavesOneRoundAndTheRetryIsAFirstRun) {
    int killed = 0, midCommit = 0, afterCommit = 0;
    for (int k = 1; k < 500; ++k) {
        SCOPED_TRACE(k);
        reset();
        ::setenv("TORVINEL_TEST_KILL_AFTER_STEP", std::to_string(k).c_str(), 1);
        test::GmRun run = evaluate();
        ::unsetenv("TORVINEL_TEST_KILL_AFTER_STEP");
        if (run.status == 0) break;
        ASSERT_EQ(run.status, -1) << run.err;  // ended by the signal
        ++killed;
        const Contents left = visible(contents(dir.path()));
        const bool committed = left.contains(roundFileName(1));
        if (committed) {
            EXPECT_EQ(left, visible(evaluated));
            ++afterCommit;
        } else {
            // The old files unchanged; at most some new ones already renamed in.
            for (const auto& [name, content] : visible(initial)) EXPECT_EQ(left.at(name), content) << name;
            for (const auto& [name, content] : left) {
                if (!initial.contains(name)) {
                    EXPECT_EQ(evaluated.at(name), content) << name;
                }
            }
            midCommit += left != visible(initial);
        }

        // The round asked for by number, as a retry of that round.
        test::GmRun retry = evaluate({"--round", "0"});
        if (committed) {
            EXPECT_EQ(retry.status, 1);
            EXPECT_NE(retry.err.find("was evaluated already"), std::string::npos) << retry.err;
        } else {
            EXPECT_EQ(retry.status, 0) << retry.err;
        }
        EXPECT_EQ(contents(dir.path()), evaluated);
    }
    EXPECT_GE(killed, 8);
    EXPECT_GE(midCommit, 1);
    EXPECT_GE(afterCommit, 1);
}

TEST_F(GmAllOrNothing, TwoRunsAtOnceGiveOneRound) {
    for (int race = 0; race < 5; ++race) {
        SCOPED_TRACE(race);
        reset();
        test::ScratchDir logsA, logsB;
        test::GmRun a, b;
        // The round is named, so that a run started after the other one ended is refused too
        // instead of going on to round 1.
        const std::vector<std::string> args{"evaluate", dir.path().string(), "--round", "0", "--seed", "5"};
        std::thread first([&] { a = gm(args, logsA.path()); });
        std::thread second([&] { b = gm(args, logsB.path()); });
        first.join();
        second.join();
        EXPECT_EQ(a.status + b.status, 1) << a.err << b.err;
        const std::string& refused = a.status == 1 ? a.err : b.err;
        EXPECT_NE(refused.find("round 0 was evaluated already"), std::string::npos) << refused;
        EXPECT_EQ(contents(dir.path()), evaluated);
    }
}

// Links, a FIFO and folders at the names the evaluation writes: nothing outside the folder
// is written, nothing blocks, and the new files replace them.
TEST_F(GmAllOrNothing, PlantedLinksFifosAndFoldersAreNeverFollowed) {
    test::ScratchDir outside;
    outside.write("victim.dat", "keep me");
    const Contents outsideBefore = contents(outside.path());
    struct Case {
        std::string name;
        std::function<void(const fs::path&)> plant;
    };
    const std::vector<Case> cases = {
        {"dangling link at the generated move file",
         [&](const fs::path& at) { fs::create_symlink(outside / "new.txt", at / moveFileName(0, 2)); }},
        {"link to a file at the generated move file",
         [&](const fs::path& at) { fs::create_symlink(outside / "victim.dat", at / moveFileName(0, 2)); }},
        {"FIFO at the generated move file", [](const fs::path& at) { ::mkfifo((at / moveFileName(0, 2)).c_str(), 0644); }},
        {"empty folder at the generated move file", [](const fs::path& at) { fs::create_directory(at / moveFileName(0, 2)); }},
        {"link at the action log",
         [&](const fs::path& at) { fs::create_symlink(outside / "victim.dat", at / "aktio001.dat"); }},
        {"link at the commit journal",
         [&](const fs::path& at) { fs::create_symlink(outside / "victim.dat", at / ".torvinel.commit"); }},
        {"link at the old temporary name",
         [&](const fs::path& at) { fs::create_symlink(outside / "victim.dat", at / ".runde001.dat.tmp1234"); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        reset();
        c.plant(dir.path());
        test::GmRun run = evaluate();
        EXPECT_EQ(run.status, 0) << run.err;
        EXPECT_EQ(contents(dir.path()), evaluated);
        EXPECT_EQ(contents(outside.path()), outsideBefore);
    }

    // The game master's own move file is never generated: reported, not read, left alone.
    reset();
    ::mkfifo((dir / moveFileName(0, 0)).c_str(), 0644);
    test::GmRun fifo = evaluate();
    EXPECT_EQ(fifo.status, 0) << fifo.err;
    EXPECT_NE(fifo.err.find("zug00_00.txt ist eine FIFO"), std::string::npos) << fifo.err;

    // A link at the next round's file means that round is there: refused unless replaced.
    reset();
    fs::create_symlink(outside / "victim.dat", dir / roundFileName(1));
    EXPECT_EQ(evaluate({"--round", "0"}).status, 1);
    test::GmRun replaced = evaluate({"--round", "0", "--replace"});
    EXPECT_EQ(replaced.status, 0) << replaced.err;
    EXPECT_EQ(contents(dir.path()), evaluated);
    EXPECT_EQ(contents(outside.path()), outsideBefore);

    // A folder that holds files is never removed: the run fails and changes nothing.
    reset();
    fs::create_directory(dir / "aktio001.dat");
    dir.write("aktio001.dat/note.txt", "mine");
    const Contents before = contents(dir.path());
    test::GmRun blocked = evaluate();
    EXPECT_EQ(blocked.status, 1);
    EXPECT_NE(blocked.err.find("aktio001.dat is a folder that holds files"), std::string::npos) << blocked.err;
    EXPECT_EQ(contents(dir.path()), before);
    EXPECT_EQ(dir.read("aktio001.dat/note.txt"), "mine");
}

TEST_F(GmAllOrNothing, RoundNumbersStayWithinThreeDigits) {
    // 998 is the last round that can be evaluated.
    fs::rename(dir / roundFileName(0), dir / roundFileName(998));
    fs::rename(dir / moveFileName(0, 1), dir / moveFileName(998, 1));
    test::GmRun last = evaluate({"--round", "998"});
    EXPECT_EQ(last.status, 0) << last.err;
    EXPECT_TRUE(fs::exists(dir / roundFileName(999)));
    EXPECT_TRUE(fs::exists(dir / "aktio999.dat"));

    struct Case {
        std::vector<std::string> args;
        std::string says;
    };
    const std::vector<Case> cases = {
        {{"--round", "999"}, "round 999 is out of range"},
        {{"--round", "2147483647"}, "round 2147483647 is out of range"},
        {{"--round", "99999999999999999999"}, "out of range"},
        {{"--round=-1"}, "out of range"},
        {{"--round", "abc"}, "'abc' is not a round number"},
        {{"--round", "1e3"}, "'1e3' is not a round number"},
        {{}, "998 is the last round that can be evaluated"},  // the highest is runde999.dat
    };
    const Contents before = contents(dir.path());
    for (const Case& c : cases) {
        test::GmRun run = evaluate(c.args);
        EXPECT_NE(run.status, 0);
        EXPECT_NE(run.err.find(c.says), std::string::npos) << run.err;
        EXPECT_LT(run.err.size(), 400u) << run.err;
        EXPECT_EQ(contents(dir.path()), before);
    }

    // The search for the highest round sees names of any length.
    dir.write("runde1000.dat", "");
    test::GmRun beyond = evaluate();
    EXPECT_EQ(beyond.status, 1);
    EXPECT_NE(beyond.err.find("is round 1000"), std::string::npos) << beyond.err;
}

TEST_F(GmAllOrNothing, ACutOrEmptyRoundFileIsRefused) {
    const std::string round = dir.read(roundFileName(0));
    for (std::string cut : {round.substr(0, round.find("Sippen :")), std::string()}) {
        SCOPED_TRACE(cut.size());
        dir.write(roundFileName(0), cut);
        const Contents before = contents(dir.path());
        test::GmRun run = evaluate();
        EXPECT_EQ(run.status, 1);
        EXPECT_NE(run.err.find("runde000.dat endet vor ihrem letzten Abschnitt"), std::string::npos) << run.err;
        EXPECT_EQ(contents(dir.path()), before);
    }
}

TEST_F(GmAllOrNothing, ARoundIsEvaluatedAgainOnlyWithReplace) {
    ASSERT_EQ(evaluate().status, 0);
    ASSERT_EQ(evaluate().status, 0);  // round 1 into round 2
    dir.write(moveFileName(2, 1), "ab002,o\r\n");
    const Contents two = contents(dir.path());
    ASSERT_TRUE(two.contains(roundFileName(2)));

    test::GmRun refused = evaluate({"--round", "0"});
    EXPECT_EQ(refused.status, 1);
    EXPECT_NE(refused.err.find("round 0 was evaluated already: the folder holds runde001.dat"), std::string::npos)
        << refused.err;
    EXPECT_NE(refused.err.find("--replace"), std::string::npos) << refused.err;
    EXPECT_EQ(contents(dir.path()), two);

    test::GmRun replaced = evaluate({"--round", "0", "--replace"});
    ASSERT_EQ(replaced.status, 0) << replaced.err;
    EXPECT_NE(replaced.err.find("removed the files of the replaced later rounds: aktio002.dat res02_00.dat res02_01.dat "
                                 "res02_02.dat runde002.dat"),
              std::string::npos)
        << replaced.err;
    EXPECT_NE(replaced.err.find("kept the move files of later rounds"), std::string::npos) << replaced.err;
    EXPECT_NE(replaced.err.find("zug01_01.txt zug01_02.txt zug02_01.txt"), std::string::npos) << replaced.err;
    const Contents after = contents(dir.path());
    EXPECT_FALSE(after.contains(roundFileName(2)));
    EXPECT_FALSE(after.contains("aktio002.dat"));
    EXPECT_TRUE(after.contains(moveFileName(2, 1)));
    // The moves of round 0 are those in the folder now, the generated one of the first run
    // included.
    EXPECT_EQ(after.at(moveFileName(0, 2)), evaluated.at(moveFileName(0, 2)));
    EXPECT_TRUE(after.contains(roundFileName(1)));
    EXPECT_TRUE(after.contains("aktio001.dat"));
}

TEST_F(GmAllOrNothing, AnUnreadableMoveFileIsNamedInAWarning) {
    fs::permissions(dir / moveFileName(0, 1), fs::perms::none);
    test::GmRun run = test::runGm({"evaluate", dir.path().string(), "--seed", "5"}, output.path(), output.path(),
                                  test::Rights::Unprivileged);
    fs::permissions(dir / moveFileName(0, 1), fs::perms::owner_read | fs::perms::owner_write);
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_NE(run.err.find("Zugdatei zug00_01.txt kann nicht gelesen werden"), std::string::npos) << run.err;
}

TEST(GmNewGameAllOrNothing, AFullDiskLeavesNoGameAndNoFolder) {
    test::ScratchDir output;
    const fs::path dir = output / "Nebelsee";
    test::GmRun run;
    {
        test::FileSizeLimit full(2000);
        run = test::runGm({"new-game", dir.string(), "--name", "Nebelsee", "--players", "2", "--width", "30",
                           "--height", "30", "--interval", "60", "--start", "24.12.2026 19:00", "--victory", "3",
                           "--seed", "3"},
                          output.path(), output.path());
    }
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.err.find("nothing was created"), std::string::npos) << run.err;
    EXPECT_FALSE(fs::exists(dir));
}

}  // namespace
}  // namespace torvinel
