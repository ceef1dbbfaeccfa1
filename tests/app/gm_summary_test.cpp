// torvinel-gm summary: one line per realm of a round file.
#include <gtest/gtest.h>

#include <utility>

#include "state/round_file.h"
#include "support/test_support.h"

namespace torvinel {
namespace {

// Builds a small game in memory, saves it as a round file in a scratch folder and runs the real
// torvinel-gm on that folder, judging it by exit status, stdout and stderr. The constructor writes
// the file anew for each test, so one test may damage its copy without touching the next. The
// tests then work through the disk alone: they edit or read the saved file, or point the command
// at a folder or round that has none.
class GmSummary : public ::testing::Test {
protected:
    // Round 4 of a two-realm game: three clans and one settlement for the first realm.
    GmSummary() {
        auto state = test::makeState(5, 5, 2);
        state->round = 4;
        state->gameName = "Nebelsee";
        state->player(1).realmName = "Grünwald"_cp;
        state->player(2).realmName = "Felsenvolk";
        // Clan c takes people[c - 1]; together 120 + 340 + 9 = 469, the sum expected in the people
        // column.
        const int people[] = {120, 340, 9};
        for (int c = 1; c <= 3; ++c) {
            ClanRecord& clan = state->clan(1, c);
            clan = ClanRecord::fromTemplate();
            clan.setPosition(formatCoord(c, 1));
            clan.setPeople(people[c - 1]);
        }
        // The counts are set by hand, since filling the clan and settlement records does not raise
        // them.
        state->player(1).clanCount = 3;
        state->settlementCount = 1;
        state->settlement(1) = SettlementRecord::fromTemplate();
        state->settlement(1).setPosition("aa001");
        state->settlement(1).setOwner(1);
        DataFolder game(dir.path());
        RecordingNotices notices;
        // EXPECT and not ASSERT: a fatal assertion returns from its function with a void value,
        // which a constructor cannot do.
        EXPECT_TRUE(writeRoundFile(*state, game, notices));
    }

    test::ScratchDir dir;
    // Passed as the last argument of runGm; it also serves as an existing folder without a round
    // file.
    test::ScratchDir logs;
};

TEST_F(GmSummary, ShowsClansPeopleAndSettlementsPerRealm) {
    // The name column is padded by letters, not bytes: "Grünwald" has 8 letters but 9 bytes in
    // UTF-8, and its numbers still line up with those of "Felsenvolk".
    const std::string expected =
        "round 4 of \"Nebelsee\": 2 realms on 5 x 5 fields\n"
        "realm  name                      clans  people settlements\n"
        "    1  Grünwald                      3     469           1\n"
        "    2  Felsenvolk                    0       0           0\n"
        "       all                           3     469           1\n";
    test::GmRun run = test::runGm({"summary", dir.path().string()}, dir.path(), logs.path());
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out, expected);

    // Round 4 is the only one in the folder, so naming it must give the same text as leaving the
    // choice to the program.
    run = test::runGm({"summary", dir.path().string(), "--round", "4"}, dir.path(), logs.path());
    EXPECT_EQ(run.out, expected);
}

// Realm names are the players' own: control characters reach the terminal in caret notation.
TEST_F(GmSummary, ControlCharactersInNamesAreMadeVisible) {
    std::string text = dir.read("runde004.dat");
    // The line ends around each name make sure a whole line is matched. The names are changed in
    // the file itself, so the bytes reach the program by its normal reading path.
    for (auto [from, to] : {std::pair<std::string, std::string>{"\r\nFelsenvolk\r\n", "\r\nFels\x1B[2J\x9Dvolk\r\n"},
                            {"\r\nNebelsee\r\n", "\r\nNebel\x07see\r\n"}}) {
        const std::size_t at = text.find(from);
        ASSERT_NE(at, std::string::npos) << from;
        text.replace(at, from.size(), to);
    }
    dir.write("runde004.dat", text);
    test::GmRun run = test::runGm({"summary", dir.path().string()}, dir.path(), logs.path());
    ASSERT_EQ(run.status, 0) << run.err;
    // Caret notation adds 0x40 to the byte: 0x07 becomes 0x47, "^G", and 0x1B becomes 0x5B, "^[".
    EXPECT_NE(run.out.find("round 4 of \"Nebel^Gsee\""), std::string::npos) << run.out;
    // The escape byte turns into "^[" and the "[2J" behind it stays as plain text; 0x9D comes out
    // as '?'.
    EXPECT_NE(run.out.find("    2  Fels^[[2J?volk "), std::string::npos) << run.out;
}

TEST_F(GmSummary, MissingFolderOrRoundIsAClearError) {
    test::GmRun run = test::runGm({"summary", (dir / "nirgends").string()}, dir.path(), logs.path());
    EXPECT_NE(run.status, 0);
    EXPECT_NE(run.err.find("does not exist"), std::string::npos) << run.err;

    run = test::runGm({"summary", logs.path().string()}, dir.path(), logs.path());
    EXPECT_NE(run.status, 0);
    EXPECT_NE(run.err.find("holds no round file"), std::string::npos) << run.err;

    // The folder is good but holds round 4 only, so the message has to name the round that was
    // asked for.
    run = test::runGm({"summary", dir.path().string(), "--round", "3"}, dir.path(), logs.path());
    EXPECT_NE(run.status, 0);
    EXPECT_NE(run.err.find("round 3"), std::string::npos) << run.err;
    EXPECT_TRUE(run.out.empty());
}

}  // namespace
}  // namespace torvinel
