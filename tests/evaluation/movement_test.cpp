/*
 * Sends one clan over prepared fields of a small map and checks where it ends up, how many pauses
 * the ground puts in front of its program, whom it loses and which messages it gets. Most tests
 * call the movement code directly through MoveFixture, whose order line receives the pauses; the
 * last one plays a whole action phase. Where chance is involved, the test copies the generator
 * before the call and repeats the draws in the same order, so a changed order of draws fails here.
 */
#include "evaluation/movement.h"

#include <cmath>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "evaluation/evaluation_fixture.h"
#include "evaluation/phases.h"

namespace torvinel {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

std::string repeat(std::string_view piece, int count) {
    std::string out;
    for (int i = 0; i < count; ++i) out += piece;
    return out;
}

// One clan of player 1 on ac003 of a 5 × 5 map, about to execute a direction.
struct MoveFixture : test::EvaluationFixture {
    MoveFixture() { addClan(1, "ac003", 100); }

    // The direction is handed over directly and is not taken from the line, so the line keeps its
    // program n and the pauses land in front of it. CommandLine works on line itself, which is why
    // pauses() can read the result afterwards.
    void move(char direction) {
        ClanAction a{phase, 1, 1, CommandLine(line), Token{std::string(1, direction), "", ""}};
        moveClan(a, direction);
    }
    // The pause tokens now in front of the program.
    int pauses() const {
        int n = 0;
        // Stops at the first token that is not a pause: 00001,alle,p,p,n gives 2. The head
        // 00001,alle, is eleven characters long, and a p at the end without a comma is not
        // counted.
        for (std::size_t i = kProgramOffset; i + 1 < line.size() && line.view().substr(i, 2) == "p,"; i += 2) ++n;
        return n;
    }
    ClanRecord& clan() { return state->clan(1, 1); }

    // phase is built from log, and members are initialised in the order of their declaration, so
    // log has to stay in front.
    ActionLog log;
    ActionPhase phase{ctx, log, 1};
    OrderLine line{"00001,alle,n"};
};

struct GroundCase {
    char surface, underlay, fertility;
    int people;
    int pauses;
    char surfaceAfter;
};

TEST(Movement, TheGroundEnteredCostsPauses) {
    // On open ground the fertility digit is the number of pauses for 1 and 4, while 5 costs
    // nothing.
    const GroundCase cases[] = {
        {'.', '.', '0', 100, 0, '.'}, {'.', '.', '1', 100, 1, '.'}, {'.', '.', '4', 100, 4, '.'},
        {'.', '.', '5', 100, 0, '.'}, {'w', '.', '3', 100, 9, 'w'}, {'b', '.', '3', 100, 3, 'b'},
        {'m', '.', '3', 499, 39, 'm'},
        // 500 people break the wall on entering; they still pay for it.
        {'m', '.', '3', 500, 39, '.'},
        {'+', '.', '3', 100, 0, '+'}, {'c', '.', '3', 100, 0, 'c'}, {'x', '.', '3', 100, 0, 'x'},
        // Under a battle or a sprung trap the saved ground counts; a mark there counts as a path.
        {'k', 'w', '3', 100, 9, 'k'}, {'h', '.', '2', 100, 2, 'h'}, {'k', 'h', '3', 100, 0, 'k'},
        // Settlement ground without a settlement costs nothing.
        {'l', '.', '3', 100, 0, 'l'},
    };
    for (const GroundCase& c : cases) {
        MoveFixture f;
        f.state->surface(4, 3) = c.surface;
        f.state->underlay(4, 3) = c.underlay;
        f.state->fertility(4, 3) = c.fertility;
        f.clan().setPeople(c.people);
        f.move('o');
        const std::string label = fmt::format("{}/{} with {}", c.surface, c.underlay, c.people);
        EXPECT_EQ(f.pauses(), c.pauses) << label;
        EXPECT_EQ(f.state->surface(4, 3), c.surfaceAfter) << label;
        EXPECT_EQ(f.clan().position(), "ad003") << label;
        EXPECT_EQ(f.clan().people(), c.people) << label;
        EXPECT_THAT(f.messages(1), IsEmpty()) << label;
    }
}

TEST(Movement, AForeignSettlementCostsThreePausesAndAnOwnNone) {
    for (int owner : {1, 2}) {
        MoveFixture f;
        SettlementRecord& s = f.state->settlement(1);
        s = SettlementRecord::fromTemplate();
        s.setPosition("ae003");
        s.setOwner(owner);
        s.setExtent(2);
        s.setField(1, "ad003");
        f.state->settlementCount = 1;
        f.state->surface(5, 3) = 'l';
        f.state->surface(4, 3) = 'd';
        f.move('o');
        EXPECT_EQ(f.pauses(), owner == 1 ? 0 : 3) << owner;
        // The first move enters the settlement's further field, the second its position. Without a
        // new line the three pauses of the first would still be there and the second check would
        // count 6.
        f.line = "00001,alle,n";
        f.move('o');
        EXPECT_EQ(f.pauses(), owner == 1 ? 0 : 3) << owner;
        EXPECT_EQ(f.clan().position(), "ae003");
    }
}

// Row numbers grow to the south, and a step over the edge leaves the clan where it is: there is no
// wrapping to the other side.
TEST(Movement, DirectionsAndMapEdges) {
    struct Case {
        std::string_view from;
        char direction;
        std::string_view to;
    };
    const Case cases[] = {
        {"ac003", 'n', "ac002"}, {"ac003", 's', "ac004"}, {"ac003", 'o', "ad003"}, {"ac003", 'w', "ab003"},
        {"aa001", 'n', "aa001"}, {"aa001", 'w', "aa001"}, {"ae005", 'o', "ae005"}, {"ae005", 's', "ae005"},
    };
    for (const Case& c : cases) {
        MoveFixture f;
        f.clan().setPosition(c.from);
        f.move(c.direction);
        EXPECT_EQ(f.clan().position(), c.to) << c.from << ' ' << c.direction;
    }
}

TEST(Movement, FireThenTrapOnOneFieldBothCostPeopleFireFirst) {
    MoveFixture f;
    f.clan().setPeople(200);
    f.state->surface(4, 3) = 'f';
    f.state->underlay(4, 3) = 'f';
    f.state->magic(4, 3) = '7';
    Random expected = f.random;
    // The share is 0.2 plus 0.002 per drawn point, so between 40 and 80 of the 200 people; a draw
    // of 50 gives 0.3 and costs 60.
    const int fire = static_cast<int>(std::trunc(200 * (expected.upTo(100) * 0.002 + 0.2)));
    // The trap takes 10 plus its draw, limited to those the fire left. At least 120 are left here,
    // so the limit does not apply.
    const int trap = std::min(expected.upTo(40) + 10, 200 - fire);
    ASSERT_GE(fire, 40);
    ASSERT_LE(fire, 80);

    f.move('o');
    EXPECT_EQ(f.clan().people(), 200 - fire - trap);
    // The two percentages are added, each measured against the people present at that moment. With
    // 50 lost to the fire and 30 to the trap that is 25 + 3000 / 150 = 45, not 40.
    EXPECT_EQ(f.clan().lossPercent(), fire * 100 / 200 + trap * 100 / (200 - fire));
    EXPECT_THAT(f.messages(1),
                ElementsAre(fmt::format("'Sippe 1-1' sind auf ad003 in ein Feuer geraten. Verluste : {}", fire),
                            fmt::format("'Sippe 1-1' sind auf Feld ad003 in eine Falle geraten. Verluste : {}.", trap)));
    // The trap is sprung: its mark covers the field, the fire is not saved under it.
    EXPECT_EQ(f.state->surface(4, 3), 'h');
    EXPECT_EQ(f.state->underlay(4, 3), '.');
    EXPECT_EQ(f.state->magic(4, 3), '0');
    // 25 pauses for the fire, then only 38 of the trap's 39 fit into 140 characters.
    EXPECT_EQ(f.pauses(), 63);
    // 11 for the head, 63 × 2 for the pauses and 1 for n. One more pause would make 140, and the
    // line has to stay below that.
    EXPECT_EQ(f.line.size(), 138u);
}

TEST(Movement, ATrapKeepsTheGroundItCoversAndTakesAtMostThePeople) {
    MoveFixture f;
    f.clan().setPeople(12);
    f.state->surface(4, 3) = 'w';
    f.state->underlay(4, 3) = 'f';
    f.move('o');
    EXPECT_EQ(f.state->surface(4, 3), 'h');
    EXPECT_EQ(f.state->underlay(4, 3), 'w');
    EXPECT_LE(f.clan().people(), 2);
    EXPECT_EQ(f.pauses(), 9 + 39);
}

TEST(Movement, AClanAtTheEastEdgeSpringsTheTrapOnItsOwnField) {
    MoveFixture f;
    f.clan().setPosition("ae003");
    f.state->underlay(5, 3) = 'f';
    f.move('o');
    EXPECT_EQ(f.clan().position(), "ae003");
    EXPECT_EQ(f.state->surface(5, 3), 'h');
    EXPECT_EQ(f.state->underlay(5, 3), '.');
    EXPECT_LT(f.clan().people(), 100);
    ASSERT_EQ(f.messages(1).size(), 1u);
    EXPECT_THAT(f.messages(1)[0], ::testing::StartsWith("'Sippe 1-1' sind auf Feld ae003 in eine Falle geraten."));
}

TEST(Confusion, PutsRandomDirectionsInFrontButNeverBeyond140Characters) {
    for (std::uint32_t seed = 1; seed <= 40; ++seed) {
        // With the long program the line has 132 characters, so three more tokens fit. With the
        // short one it has 12 and 63 fit, fewer than the hundred that ten rounds could insert.
        for (const std::string& program : {std::string("n"), repeat("n,", 60) + "n"}) {
            MoveFixture f;
            f.random.seed(seed);
            f.state->underlay(3, 3) = 'v';
            f.line = "00001,alle," + std::string(program);
            const std::size_t before = f.line.size();
            // Draws 0, 1, 2, 3 stand for w, o, n, s, ten copies each; 4 inserts nothing.
            OrderLine expected = f.line;
            Random draws = f.random;
            for (int i = 0; i < 10; ++i) {
                const int r = draws.upTo(4);
                if (r < 4) insertTokens(expected, std::string(1, "wons"[r]), 10);
            }
            ClanAction a{f.phase, 1, 1, CommandLine(f.line), Token{"p", "", ""}};
            confuseOnField(a);
            EXPECT_LT(f.line.size(), kMoveLineLength);
            EXPECT_EQ(f.line.view().substr(f.line.size() - (before - kProgramOffset)), program);
            EXPECT_EQ(f.line.view(), expected.view()) << "seed " << seed;
            for (char c : f.line.view().substr(kProgramOffset, f.line.size() - before))
                EXPECT_TRUE(c == ',' || c == 'n' || c == 's' || c == 'o' || c == 'w') << f.line.view();
            EXPECT_THAT(f.messages(1), ElementsAre("'Sippe 1-1' wurden auf dem Feld ac003 verwirrt."));
        }
    }
}

TEST(Movement, WaterCostsTenStepsAndAWallForty) {
    for (char ground : {'w', 'm'}) {
        test::EvaluationFixture f;
        f.addClan(1, "ac003", 100);
        f.state->surface(4, 3) = ground;
        f.setLines(1, {"00001,alle,o,n"});
        runActions(f.ctx);
        // steps[n] is the clan after step n. Step 1 enters the field, steps 2 to 10 use up the
        // nine pauses of the water, and step 11 goes north.
        const auto& steps = f.state->player(1).stepClans[1];
        EXPECT_EQ(steps[1].position(), "ad003");
        if (ground == 'w') {
            EXPECT_EQ(steps[10].position(), "ad003");
            EXPECT_EQ(steps[11].position(), "ad002");
        } else {
            // 39 pauses: 23 are used up in this round, the rest go with the program.
            EXPECT_EQ(steps[24].position(), "ad003");
            EXPECT_EQ(f.line(1, 0).view(), "00001,alle," + repeat("p,", 16) + "n");
        }
    }
}

}  // namespace
}  // namespace torvinel
