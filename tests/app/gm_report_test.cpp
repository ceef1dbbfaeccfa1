// torvinel-gm report: a player's result file in a readable summary.
#include <gtest/gtest.h>

#include <filesystem>

#include "support/test_support.h"

namespace torvinel {
namespace {
namespace fs = std::filesystem;

class GmReport : public ::testing::Test {
protected:
    // The hand-made results of player 1 for rounds 0-2.
    GmReport() {
        for (const auto& entry : fs::directory_iterator(test::fixture("result_history")))
            fs::copy_file(entry.path(), dir / entry.path().filename().string());
    }

    test::ScratchDir dir;
    test::ScratchDir logs;
};

TEST_F(GmReport, ShowsTheRealmOfTheLatestRound) {
    const std::string expected =
        "round 2 of \"Nebelsee\", player 1 \"Aldo\", realm \"Grünwald\"\n"
        "map 6 x 4, 3 players, victory condition 2, next ZAT 17.12.2026 20:00\n"
        "\n"
        "realm totals        stock     gain    usage\n"
        "  food               1200       80       60\n"
        "  Johoos               40        4        2\n"
        "  wood                300       30       10\n"
        "  stone               200       20        5\n"
        "  fertilizer           10        1        0\n"
        "  gold                  5        0        0\n"
        "  gems                  2        0        0\n"
        "scores: power 11, fame 12, property 13, total 36, victory points 1\n"
        "all realms: average 30, lowest 10, highest 50; fights won 1\n"
        "\n"
        "clans: 2\n"
        "  field  name                      people stance            weapons johoos supplies magic\n"
        "  ab002  Wolfsrudel                   120 Angriff                 5     10      500     3\n"
        "  ab003  Bärenclan                     80 Verhandeln              2      0      150     0\n"
        "settlements: 1\n"
        "  field  name                      extent fortification farms\n"
        "  af001  Grünau                         7            28     3\n"
        "allies: 1\n"
        "  Bert\n"
        "artefacts: 1\n"
        "  Amulett der Weisheit\n"
        "realms met: Nordmark, Felsenvolk, Zorro\n"
        "messages: 2\n"
        "  Bert grüßt euch.\n"
        "  Die Ernte war gut.\n";
    test::GmRun run = test::runGm({"report", dir.path().string(), "--player", "1"}, dir.path(), logs.path());
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out, expected);
    EXPECT_EQ(run.err, "");

    run = test::runGm({"report", dir.path().string(), "--player", "1", "--round", "2"}, dir.path(), logs.path());
    EXPECT_EQ(run.out, expected);
}

TEST_F(GmReport, AnEarlierRoundHasNoZatAndAMissingOneIsMentioned) {
    fs::remove(dir / "res00_01.dat");
    test::GmRun run =
        test::runGm({"report", dir.path().string(), "--player", "1", "--round", "1"}, dir.path(), logs.path());
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_NE(run.out.find("map 6 x 4, 3 players, victory condition 2\n"), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("realms met: Felsenvolk\n"), std::string::npos) << run.out;
    EXPECT_EQ(run.err, "Resultfile res00_01.dat kann nicht geoeffnet werden !\n");
}

TEST_F(GmReport, MissingFolderPlayerOrRoundIsAClearError) {
    test::GmRun run = test::runGm({"report", (dir / "nirgends").string(), "--player", "1"}, dir.path(), logs.path());
    EXPECT_NE(run.status, 0);
    EXPECT_NE(run.err.find("does not exist"), std::string::npos) << run.err;

    run = test::runGm({"report", dir.path().string(), "--player", "4"}, dir.path(), logs.path());
    EXPECT_NE(run.status, 0);
    EXPECT_NE(run.err.find("holds no result file of player 4"), std::string::npos) << run.err;

    run = test::runGm({"report", dir.path().string(), "--player", "1", "--round", "5"}, dir.path(), logs.path());
    EXPECT_NE(run.status, 0);
    EXPECT_NE(run.err.find("res05_01.dat"), std::string::npos) << run.err;
    EXPECT_TRUE(run.out.empty());

    run = test::runGm({"report", dir.path().string(), "--player", "13"}, dir.path(), logs.path());
    EXPECT_NE(run.status, 0);
    EXPECT_TRUE(run.out.empty());
}

}  // namespace
}  // namespace torvinel
