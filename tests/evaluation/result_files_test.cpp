// The last phase of an evaluation: every player's result file, with each order line as sent
// followed by what its clan did.
#include "evaluation/result_files.h"

#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "evaluation/evaluation.h"
#include "evaluation/evaluation_fixture.h"
#include "state/move_files.h"
#include "state/game_folder.h"
#include "state/round_file.h"

namespace torvinel {
namespace {

using ::testing::ElementsAre;
using ::testing::StartsWith;

std::vector<std::string> ordersSection(const std::string& text) {
    std::vector<std::string> out;
    std::size_t at = text.find("----Zuege und Aktionen\r\n");
    if (at == std::string::npos) return out;
    at += 24;
    while (at < text.size() && text.compare(at, 4, "----") != 0) {
        std::size_t end = text.find("\r\n", at);
        out.push_back(text.substr(at, end - at));
        at = end + 2;
    }
    return out;
}

// A tweet, an alliance, a comment and a refused line come before and between the command
// lines: each line as sent keeps the actions of its own clan, and the others get none.
TEST(ResultFiles, EveryOrderLineShowsTheActionsOfTheClanItWasGivenTo) {
    test::EvaluationFixture f(8, 5, 2);
    GameState& s = *f.state;
    s.player(1).playerName = "Anna";
    s.player(2).playerName = "Bert";
    for (int p : {1, 2}) {
        s.player(p).victoryCondition = 3;
        s.player(p).allies = "00";
    }
    f.addClan(1, "ab002", 200).setName("Adlerhorstbewohnerschaft");  // longer than 20
    f.addClan(2, "ag004", 100);
    s.zatText = "24.12.2026 19:00:00";
    s.zatMinutes = 1440;
    RecordingNotices notices;
    ASSERT_TRUE(writeRoundFile(s, f.game, notices));
    f.dir.write(moveFileName(0, 1),
                "Tweet:Bert:Hallo\r\nBund+:Bert\r\nab002,0050,o\r\n<--- Kommentar\r\nab002,alle,s\r\n"
                "ah005,alle,o\r\n");
    f.dir.write(moveFileName(0, 2), "ag004,alle,w\r\n");

    ASSERT_TRUE(runEvaluation(f.ctx));
    const auto orders = ordersSection(f.dir.read(resultFileName(1, 1)));
    ASSERT_EQ(orders.size(), 12u);
    EXPECT_EQ(orders[0], " 1 : Tweet:Bert:Hallo    ");
    EXPECT_EQ(orders[1], "");
    EXPECT_EQ(orders[2], " 2 : Bund+:Bert          ");
    EXPECT_EQ(orders[3], "");
    EXPECT_EQ(orders[4], " 3 : ab002,0050,o        ");
    EXPECT_THAT(orders[5], StartsWith("   : ab002, Dummy                > o"));
    EXPECT_EQ(orders[6], " 4 : <--- Kommentar      ");
    EXPECT_EQ(orders[7], "");
    EXPECT_EQ(orders[8], " 5 : ab002,alle,s        ");
    EXPECT_THAT(orders[9], StartsWith("   : ab002, Adlerhorstbewohnersc > s"));
    EXPECT_EQ(orders[10], " 6 : ah005,alle,o        ");  // no clan there: refused
    EXPECT_EQ(orders[11], "");

    // Bert's file, and the game master's without orders.
    EXPECT_THAT(ordersSection(f.dir.read(resultFileName(1, 2)))[1], StartsWith("   : ag004, Sippe 2-1"));
    EXPECT_TRUE(ordersSection(f.dir.read(resultFileName(1, 0))).empty());
    EXPECT_NE(f.dir.read(resultFileName(1, 0)).find("----ZAT\r\n25.12.2026 19:00:00\r\n"), std::string::npos);
}

// The lines of a result file's section: those after the title up to the next title.
std::vector<std::string> section(const std::string& text, const std::string& title) {
    std::vector<std::string> out;
    std::size_t at = text.find("\r\n" + title + "\r\n");
    if (at == std::string::npos) return {"(no section " + title + ")"};
    at += title.size() + 4;
    while (at < text.size() && text.compare(at, 1, "-") != 0) {
        const std::size_t end = text.find("\r\n", at);
        out.push_back(text.substr(at, end - at));
        at = end + 2;
    }
    return out;
}

// A clan that walks onto another clan of its realm merges into it after the actions and is
// gone from the round's clan table; the steps still show it where it stood, in the realm's
// file and the game master's.
TEST(ResultFiles, TheStepsShowAClanThatMergedAfterTheActions) {
    test::EvaluationFixture f(8, 5, 2);
    GameState& s = *f.state;
    for (int p : {1, 2}) {
        s.player(p).playerName = p == 1 ? "Anna" : "Bert";
        s.player(p).victoryCondition = 3;
        s.player(p).allies = "00";
    }
    f.addClan(1, "ab002", 200);
    f.addClan(1, "ae002", 100);
    f.addClan(2, "ah005", 50);
    RecordingNotices notices;
    ASSERT_TRUE(writeRoundFile(s, f.game, notices));
    f.dir.write(moveFileName(0, 1), "ae002,alle,w,w,w\r\n");
    f.dir.write(moveFileName(0, 2), "ah005,alle,n\r\n");

    ASSERT_TRUE(runEvaluation(f.ctx));
    ASSERT_TRUE(readRoundFile(s, 1, f.game, notices));
    ASSERT_EQ(s.player(1).clanCount, 1);
    ASSERT_EQ(s.player(1).stepClanCount, 2);

    const std::string realm = f.dir.read(resultFileName(1, 1));
    const std::string master = f.dir.read(resultFileName(1, 0));
    EXPECT_THAT(section(realm, "----eigene Bewohner"), ElementsAre(StartsWith("ab002")));
    struct Step {
        int step;
        std::vector<std::string> own;  // the realm's, with stances
        std::vector<std::string> all;  // the game master's
    };
    const Step steps[] = {
        {1, {"ab002 200v", "ad002 100v"}, {"ab002 200 ", "ad002 100 ", "ah004  50 "}},
        {2, {"ab002 200v", "ac002 100v"}, {"ab002 200 ", "ac002 100 ", "ah004  50 "}},
        {3, {"ab002 300v"}, {"ab002 300 ", "ah004  50 "}},
        {24, {"ab002 300v"}, {"ab002 300 ", "ah004  50 "}},
    };
    for (const Step& step : steps) {
        const std::string title = "----Zwischenschritt eigene Bewohner " + std::to_string(step.step);
        EXPECT_EQ(section(realm, title), step.own) << title;
        EXPECT_EQ(section(master, title), step.all) << title;
    }
}

// One position's file alone (a join) is the file the whole set holds for it, and no other
// position's file is written.
TEST(ResultFiles, OnePositionsFileAloneIsTheSameAsInTheWholeSet) {
    test::EvaluationFixture f(8, 5, 3);
    f.addClan(1, "ab002", 200);
    f.addClan(2, "ag004", 100);
    f.addClan(3, "cd003", 50);
    RecordingNotices notices;
    ASSERT_TRUE(writeRoundFile(*f.state, f.game, notices));
    ASSERT_TRUE(writeAllResultFiles(f.ctx));
    const std::string whole = f.dir.read(resultFileName(0, 2));
    for (int p = 0; p <= 3; ++p) std::filesystem::remove(f.dir / resultFileName(0, p));

    ASSERT_TRUE(writePlayerResultFile(f.ctx, 2));
    EXPECT_EQ(f.dir.read(resultFileName(0, 2)), whole);
    for (int p : {0, 1, 3}) EXPECT_FALSE(std::filesystem::exists(f.dir / resultFileName(0, p))) << p;
    // No such position in the round file.
    EXPECT_FALSE(writePlayerResultFile(f.ctx, 4));
    EXPECT_FALSE(std::filesystem::exists(f.dir / resultFileName(0, 4)));
}

}  // namespace
}  // namespace torvinel
