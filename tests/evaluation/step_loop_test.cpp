/*
 * Runs the action phase on small maps and checks what it leaves behind: clan positions, shortened
 * order lines, the action log and the snapshots of each step. A line holds a clan number, a people
 * field and a program of tokens; a step normally takes the token at the front of each line, logs
 * it and carries it out, at the cost of one of the clan's 24 steps. The tests prepare state and
 * lines, call runActions once and read the results back. setLines gives lines in the form the loop
 * reads, and only the last test sends orders through prepareOrders first.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "evaluation/action_log.h"
#include "evaluation/evaluation_fixture.h"
#include "evaluation/phases.h"

namespace torvinel {
namespace {

using ::testing::HasSubstr;
using ::testing::IsEmpty;

// The log's records (lines that are not step headers) of one step.
std::vector<std::string> recordsOfStep(const std::string& log, int step) {
    // A header sets the current step, and the records after it belong to that step until the next
    // header. The log must end with a line break, because the search goes on two characters behind
    // each one found.
    std::vector<std::string> out;
    int current = 0;
    std::size_t start = 0;
    while (start < log.size()) {
        std::size_t end = log.find("\r\n", start);
        std::string line = log.substr(start, end - start);
        start = end + 2;
        if (line == "---------------") continue;
        if (line.rfind(" Schritt Nr.", 0) == 0) {
            // The number starts right after the 12 characters of the header's fixed text.
            current = leadingInt(line.substr(12));
            continue;
        }
        if (current == step) out.push_back(line);
    }
    return out;
}

// Tokens are logged whether or not they mean anything, like xyz, and keep their capitals. Round 7
// writes log number 008, and the old content of that file is gone afterwards.
TEST(ActionLog, RecordsEveryExecutedTokenInTheFormatsOfTheLog) {
    test::EvaluationFixture f;
    f.state->round = 7;
    f.addClan(1, "aa001", 40);
    f.addClan(2, "ae005", 60).setName("Bärenclan mit langem Nam"_cp);
    f.setLines(1, {"00001,alle,o,bef:a,xyz,p"});
    f.setLines(2, {"00001,alle,acker:50,waffen:100,vrate:+,bund:2,VERSCHIEBE:n,bef:,verschiebe:o"});
    f.dir.write("aktio008.dat", "old log");
    runActions(f.ctx);
    // The first 166 characters are the header of step 1 (49), two records (39 and 46) and the
    // header of step 2 (32).
    const std::string log = f.dir.read("aktio008.dat");
    // A name longer than 20 characters is cut, so the columns after it stay in place.
    EXPECT_EQ(log.substr(0, 166),
              "---------------\r\n Schritt Nr.1\r\n---------------\r\n"
              " 1   1 Sippe 1-1            aa001 : o\r\n"
              " 2   1 B\xe4renclan mit langem ae005 : acker:50\r\n"
              "---------------\r\n Schritt Nr.2\r\n");
    // Each record shows where the clan stood before its token ran: aa001 in step 1, and ab001 only
    // now, after the move.
    EXPECT_THAT(recordsOfStep(log, 2), ::testing::ElementsAre(" 1   1 Sippe 1-1            ab001 : bef:a",
                                                              " 2   1 B\xe4renclan mit langem ae005 : waffen:100"));
    EXPECT_THAT(recordsOfStep(log, 3), ::testing::ElementsAre(" 1   1 Sippe 1-1            ab001 : xyz",
                                                              " 2   1 B\xe4renclan mit langem ae005 : vrate:+"));
    EXPECT_THAT(recordsOfStep(log, 4), ::testing::ElementsAre(" 1   1 Sippe 1-1            ab001 : p",
                                                              " 2   1 B\xe4renclan mit langem ae005 : bund:2"));
    // Player 1's four tokens are used up, so from here on only player 2 has records.
    EXPECT_THAT(recordsOfStep(log, 5), ::testing::ElementsAre(" 2   1 B\xe4renclan mit langem ae005 : VERSCHIEBE:n"));
    EXPECT_THAT(recordsOfStep(log, 6), ::testing::ElementsAre(" 2   1 B\xe4renclan mit langem ae005 : bef:"));
    // The token is logged without its direction. Of the pauses that follow, 17 fit into steps 8 to
    // 24 of this round.
    EXPECT_THAT(recordsOfStep(log, 7), ::testing::ElementsAre(" 2   1 B\xe4renclan mit langem ae005 : verschiebe"));
    // The settlement move waits 38 pauses for its completing token.
    EXPECT_THAT(recordsOfStep(log, 8), ::testing::ElementsAre(" 2   1 B\xe4renclan mit langem ae005 : p"));
    EXPECT_THAT(recordsOfStep(log, 24), ::testing::ElementsAre(" 2   1 B\xe4renclan mit langem ae005 : p"));
    EXPECT_THAT(log, ::testing::EndsWith(" Schritt Nr.24\r\n---------------\r\n"
                                         " 2   1 B\xe4renclan mit langem ae005 : p\r\n"));
}

// Each step takes one token from both lines, so the clan's 24 steps are spent after step 12. In
// steps 13 to 20 the remaining tokens still leave the lines, but nothing is logged.
TEST(StepLoop, TwoLinesFeedOneClanAtMost24TokensInTheRound) {
    test::EvaluationFixture f;
    f.addClan(1, "aa001", 40);
    std::string program;
    for (int i = 0; i < 20; ++i) program += ",p";
    f.setLines(1, {"00001,alle" + program, "00001,alle" + program});
    runActions(f.ctx);
    const std::string log = f.dir.read("aktio001.dat");
    EXPECT_EQ(recordsOfStep(log, 1).size(), 2u);
    EXPECT_EQ(recordsOfStep(log, 12).size(), 2u);
    EXPECT_EQ(recordsOfStep(log, 13).size(), 0u);
    EXPECT_EQ(f.state->clan(1, 1).stepsLeft(), 0);
    // The tokens are used up all the same, one per line and step.
    EXPECT_EQ(f.line(1, 0).view(), "00001,alle,");
}

TEST(StepLoop, AClanWithoutPeopleLosesItsTokensAndStepsWithoutEffect) {
    test::EvaluationFixture f;
    f.addClan(1, "aa001", 0);
    f.setLines(1, {"00001,alle,o,o,o"});
    runActions(f.ctx);
    EXPECT_EQ(f.state->clan(1, 1).position(), "aa001");
    // Three tokens cost three of the 24 steps, although the clan neither moves nor appears in the
    // log.
    EXPECT_EQ(f.state->clan(1, 1).stepsLeft(), 21);
    EXPECT_EQ(f.line(1, 0).view(), "00001,alle,");
    EXPECT_THAT(recordsOfStep(f.dir.read("aktio001.dat"), 1), IsEmpty());
}

// After the first move the empty token stands at the front and is never removed, so the o behind
// it is not reached. Steps 2 to 24 each read it again, log an empty record and cost a step: 24 - 1
// - 23 = 0.
TEST(StepLoop, AnEmptyTokenBlocksTheLineForTheRestOfTheRound) {
    test::EvaluationFixture f;
    f.addClan(1, "aa001", 40);
    f.setLines(1, {"00001,alle,o,,o"});
    runActions(f.ctx);
    EXPECT_EQ(f.state->clan(1, 1).position(), "ab001");
    EXPECT_EQ(f.line(1, 0).view(), "00001,alle,,o");
    EXPECT_EQ(f.state->clan(1, 1).stepsLeft(), 0);
    EXPECT_THAT(recordsOfStep(f.dir.read("aktio001.dat"), 24),
                ::testing::ElementsAre(" 1   1 Sippe 1-1            ab001 : "));
}

TEST(StepLoop, RejectedAndShortLinesAreSkipped) {
    test::EvaluationFixture f;
    f.addClan(1, "aa001", 40);
    // Only the last line runs. The others have clan number 0, no program, a clan the player does
    // not have, or a negative number; they cost no steps, and the ones checked below stay as they
    // were.
    f.setLines(1, {"00000,0040,o", "00001,alle,", "00002,alle,o", "-0001,alle,o", "00001,alle,s"});
    runActions(f.ctx);
    EXPECT_EQ(f.state->clan(1, 1).position(), "aa002");
    EXPECT_EQ(f.line(1, 0).view(), "00000,0040,o");
    EXPECT_EQ(f.line(1, 2).view(), "00002,alle,o");
    EXPECT_EQ(f.state->clan(1, 1).stepsLeft(), 23);
}

// The record is written first, then the confusion fills the line, then the move runs: the
// water's pauses no longer fit behind the confusion's directions.
TEST(StepLoop, OnAConfusionFieldTheDirectionsGoInBeforeTheTokenRuns) {
    test::EvaluationFixture f;
    // With a single step the line can be examined right after the first token; further steps would
    // use up the directions filled in.
    f.state->stepsPerRound = 1;
    f.addClan(1, "ac003", 40);
    f.state->underlay(3, 3) = 'v';
    f.state->surface(4, 3) = 'w';
    f.setLines(1, {"00001,alle,o"});
    runActions(f.ctx);
    EXPECT_EQ(f.state->clan(1, 1).position(), "ad003");
    EXPECT_THAT(recordsOfStep(f.dir.read("aktio001.dat"), 1),
                ::testing::ElementsAre(" 1   1 Sippe 1-1            ac003 : o"));
    EXPECT_THAT(f.messages(1), ::testing::ElementsAre("'Sippe 1-1' wurden auf dem Feld ac003 verwirrt."));
    const std::string_view program = f.line(1, 0).view().substr(kProgramOffset);
    // The 11 characters before the program leave at most 129 of the line's 140, so 120 or more
    // means it is nearly full. A p would show that the water's pauses had still found room.
    EXPECT_GE(program.size(), 120u);
    EXPECT_EQ(program.find('p'), std::string_view::npos) << program;
}

// Snapshots are indexed by clan and then by step, both from 1, and are taken after the step's
// tokens have run. They go on up to step 24 when the line is used up, and also for player 2, who
// has no orders at all.
TEST(StepLoop, EveryStepLeavesASnapshotOfEveryClan) {
    test::EvaluationFixture f;
    f.addClan(1, "aa001", 40);
    f.addClan(2, "ae005", 50);
    f.setLines(1, {"00001,alle,o,s,s"});
    runActions(f.ctx);
    const PlayerState& one = f.state->player(1);
    EXPECT_EQ(one.stepClanCount, 1);
    EXPECT_EQ(one.stepClans[1][1].position(), "ab001");
    EXPECT_EQ(one.stepClans[1][2].position(), "ab002");
    EXPECT_EQ(one.stepClans[1][3].position(), "ab003");
    EXPECT_EQ(one.stepClans[1][24].position(), "ab003");
    EXPECT_EQ(one.stepClans[1][3].stepsLeft(), 21);
    EXPECT_EQ(f.state->player(2).stepClanCount, 1);
    EXPECT_EQ(f.state->player(2).stepClans[1][24].position(), "ae005");
}

// Without clans or orders nothing can add to these values during the steps, so what is left
// afterwards shows what the start of the phase clears.
TEST(StepLoop, StartsWithEmptyMagicOrdersAndGainsButKeepsFertilizer) {
    test::EvaluationFixture f;
    f.state->magicOrderCount = 3;
    f.state->magicOrders[1] = "  1m 1ab001";
    PlayerState& pl = f.state->player(2);
    pl.foodGain = pl.woodUse = pl.gemsGain = 5;
    pl.fertilizerGain = pl.fertilizerUse = 7;
    runActions(f.ctx);
    EXPECT_EQ(f.state->magicOrderCount, 0);
    EXPECT_TRUE(f.state->magicOrders[1].empty());
    EXPECT_EQ(pl.foodGain + pl.woodUse + pl.gemsGain, 0);
    EXPECT_EQ(pl.fertilizerGain, 7);
    EXPECT_EQ(pl.fertilizerUse, 7);
}

TEST(StepLoop, WithoutALogTheActionPhaseIsSkipped) {
    test::EvaluationFixture f;
    // The log cannot be created in a folder that does not exist. The new context shares the
    // fixture's state, so any change made by the phase would show there.
    DataFolder missing(f.dir / "missing");
    EvaluationContext ctx(*f.state, missing, f.lists, f.random, f.progress, f.notices);
    f.addClan(1, "aa001", 40);
    f.setLines(1, {"00001,alle,o"});
    runActions(ctx);
    EXPECT_EQ(f.state->clan(1, 1).position(), "aa001");
    EXPECT_EQ(f.line(1, 0).view(), "00001,alle,o");
    EXPECT_EQ(f.state->player(1).stepClanCount, 0);
    EXPECT_TRUE(f.notices.entries.empty());
}

// Orders straight from outside: every line of every shape, 200 lines of 140 characters.
TEST(StepLoop, SurvivesArbitraryOrdersAndNeverGrowsALinePast140) {
    // The fixed seed below makes the same orders in each run, so a failure can be repeated.
    test::EvaluationFixture f(8, 6, 2);
    for (int y = 1; y <= 6; ++y)
        for (int x = 1; x <= 8; ++x) {
            const char grounds[] = ".wbmf+lxhk";
            f.state->surface(x, y) = grounds[(x * 7 + y * 3) % 10];
            f.state->underlay(x, y) = "..fvhk"[(x + y) % 6];
            f.state->fertility(x, y) = static_cast<char>('0' + (x * y) % 10);
        }
    for (int c = 0; c < 30; ++c) f.addClan(1 + c % 2, formatCoord(1 + c % 8, 1 + c % 6), 300 + 17 * c);
    // Pieces of real command words and many commas, so that random picks sometimes form valid
    // tokens, sometimes broken or empty ones.
    const std::string_view alphabet = "nsowp,,:bef:abund:9acker:-5vrate:+zerstbauejohootrans ,";
    Random r(11);
    for (int p = 1; p <= 2; ++p)
        for (OrderLine& line : f.state->moveLines[p]) {
            // These lines begin with a coordinate, as players send them, not with a clan number,
            // which is why prepareOrders has to run before runActions.
            std::string text = formatCoord(1 + r.upTo(7), 1 + r.upTo(5)) + "," + (r.upTo(1) ? "alle" : "0100") + ",";
            while (text.size() < 140) text += alphabet[r.upTo(static_cast<int>(alphabet.size()) - 1)];
            line = text;
        }
    prepareOrders(f.ctx);
    runActions(f.ctx);
    for (int p = 1; p <= 2; ++p) {
        // Whatever the orders say, three rules must hold: no line is longer than its limit, each
        // remaining clan stands on the map, and its record keeps its fixed length.
        for (const OrderLine& line : f.state->moveLines[p]) EXPECT_LE(line.size(), kMoveLineLength);
        const PlayerState& pl = f.state->player(p);
        for (int c = 1; c <= pl.clanCount; ++c) {
            const FieldXY at = parseCoord(pl.clans[c].position());
            EXPECT_TRUE(f.state->onMap(at)) << pl.clans[c].position();
            EXPECT_EQ(pl.clans[c].text.size(), ClanRecord::kLength);
        }
    }
    // The header of the last step shows that the loop ran through the whole round.
    EXPECT_THAT(f.dir.read("aktio001.dat"), HasSubstr(" Schritt Nr.24\r\n"));
}

}  // namespace
}  // namespace torvinel
