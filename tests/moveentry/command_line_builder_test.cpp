// The move entry's line without a window: typed counts, presses and clicks, the estimate,
// and what "Befehlszeile abschließen" saves.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "moveentry/command_line_builder.h"
#include "support/test_support.h"

namespace torvinel::moveentry {
namespace {

using ::testing::ElementsAre;

// Numbers are clamped to 1..9999 and padded to four digits, so "-3" gives 0001 and "12345" gives
// 9999. Text such as "zehn" yields no value rather than a default. In the last case the 5 is
// character 101, so only blanks are read and the result is the same as for " ".
TEST(PeopleCount, TypedTextsBecomeThePeopleField) {
    const std::vector<std::pair<std::string, std::optional<std::string>>> cases = {
        {"", "alle"},          {"abc", "alle"},     {"Alle", "alle"},    {"alle", "alle"},
        {"0", "0001"},         {"40", "0040"},      {" 7", "0007"},      {"12345", "9999"},
        {"-3", "0001"},        {"zehn", std::nullopt}, {" ", std::nullopt}, {std::string(150, '9'), "9999"},
        // Only the first 100 characters are read.
        {std::string(100, ' ') + "5", std::nullopt},
    };
    for (const auto& [typed, expected] : cases) EXPECT_EQ(parsePeopleCount(typed), expected) << '"' << typed << '"';
}

std::string estimateOf(std::string_view symbols) {
    StepEstimate e;
    for (char c : symbols) e.enter(c);
    return e.text();
}

// Costs add up per symbol: with q at 1 and s at 2, "q q s" makes 4, and each blank adds nothing
// but turns the sum into a lower bound. f and m make the whole estimate unknown, even with a blank
// beside them.
TEST(StepEstimate, NumbersLowerBoundsAndUnknown) {
    EXPECT_EQ(StepEstimate().text(), "0");
    EXPECT_EQ(estimateOf("qstuvw"), "25");
    EXPECT_EQ(estimateOf("1234djlnopcgebq"), "15");
    EXPECT_EQ(estimateOf("xy+."), "0");
    EXPECT_EQ(estimateOf(" "), "> 0");
    EXPECT_EQ(estimateOf("q q s"), "> 4");
    EXPECT_EQ(estimateOf("fq"), "???");
    // Unknown stays unknown, whatever follows; a real 999 is a number.
    EXPECT_EQ(estimateOf("m q"), "???");
    // 99 times 10 plus 9 gives exactly 999, and one more q gives 1000, so neither a cap nor a
    // reserved value may sit at 999.
    EXPECT_EQ(estimateOf(std::string(99, 'w') + std::string(9, 'q')), "999");
    EXPECT_EQ(estimateOf(std::string(99, 'w') + std::string(9, 'q') + "q"), "1000");
}

class LineBuilding : public ::testing::Test {
protected:
    // The builder is constructed before the fields are painted, yet the tests expect the painted
    // costs, so it has to see later changes to the map. Coordinates start at 1.
    LineBuilding() : map(test::makeState(10, 8, 2)), builder(*map) {
        for (int x = 1; x <= 10; ++x)
            for (int y = 1; y <= 8; ++y) map->surface(x, y) = 'q';
        map->surface(6, 5) = 'w';
        map->surface(8, 5) = ' ';
    }
    // Must stay declared before the builder: members are initialised in this order, and the
    // builder is constructed from *map.
    std::unique_ptr<GameState> map;
    CommandLineBuilder builder;
};

TEST_F(LineBuilding, ClicksAndButtonsBuildTheLine) {
    builder.start({5, 5});
    EXPECT_EQ(builder.line(), "ae005,");
    builder.setCount(*parsePeopleCount("Alle"));
    // A click three columns east and one row south: east only.
    const auto presses = builder.pressesTowards({8, 6});
    EXPECT_THAT(presses, ElementsAre('o', 'o', 'o'));
    for (char p : presses) EXPECT_TRUE(builder.step(p));
    EXPECT_EQ(builder.line(), "ae005,alle,o,o,o");
    // The steps enter (6,5), (7,5) and (8,5). The starting field (5,5) is not charged, otherwise
    // the sum would be 12.
    EXPECT_EQ(builder.estimate().text(), "> 11");  // water 10, open land 1, an unseen field
    EXPECT_EQ(builder.position().x, 8);
    // pressesTowards only proposes presses and does not move the position, so these calls all
    // measure from (8,5). The longer axis wins, and a click on the current field proposes nothing.
    EXPECT_THAT(builder.pressesTowards({5, 6}), ElementsAre('w', 'w', 'w'));
    EXPECT_THAT(builder.pressesTowards({6, 7}), ElementsAre('s', 's'));  // |dy| = |dx|: vertical
    EXPECT_THAT(builder.pressesTowards({8, 2}), ElementsAre('n', 'n', 'n'));
    EXPECT_THAT(builder.pressesTowards({8, 5}), ::testing::IsEmpty());

    const TokenButton* baue = tokenButton(420);
    ASSERT_NE(baue, nullptr);
    builder.append(baue->token, baue->steps);
    builder.append(tokenButton(412)->token, tokenButton(412)->steps);
    EXPECT_EQ(builder.line(), "ae005,alle,o,o,o,baue,bef:a");
    // The two tokens add 21 steps to the earlier 11, and the lower bound mark from the unseen
    // field stays.
    EXPECT_EQ(builder.estimate().text(), "> 32");
    EXPECT_EQ(tokenButton(401), nullptr);
}

TEST_F(LineBuilding, PressesThatWouldLeaveTheMapAreIgnored) {
    builder.start({1, 1});
    builder.setCount("0040");
    EXPECT_FALSE(builder.step('n'));
    EXPECT_FALSE(builder.step('w'));
    // A second start discards the old line and position: nothing of the first attempt shows up in
    // the line below. Refused presses add neither a token nor a cost.
    builder.start({10, 8});
    builder.setCount("0040");
    EXPECT_FALSE(builder.step('o'));
    EXPECT_FALSE(builder.step('s'));
    EXPECT_TRUE(builder.step('n'));
    EXPECT_EQ(builder.line(), "aj008,0040,n");
    EXPECT_EQ(builder.estimate().text(), "1");
}

TEST(FinishLine, ShortLinesAreRefusedLongOnesCutAtAToken) {
    struct Case {
        std::string line;
        std::string saved;
        bool cut;
        bool tooShort;
    };
    std::string moves = "ab012,alle";
    while (moves.size() < 150) moves += ",o";
    std::string artefact = "ab012,alle";
    while (artefact.size() < 130) artefact += ",p";
    // Comes to 145 characters. Cutting after "magie:code" would fit at 139, but a colon does not
    // end a token, so the whole order has to go and 128 characters remain.
    std::string magic = artefact.substr(0, 128) + ",magie:code:ab012";
    // A line needs at least one order after the people field, and a trailing comma does not count
    // as one. The cut for moves falls exactly on a token end, since 10 + 65 * 2 = 140.
    const std::vector<Case> cases = {
        {"ab012,0040", "", false, true},
        {"ab012,0040,", "", false, true},
        {"ab012,0040,p", "ab012,0040,p", false, false},
        {moves, moves.substr(0, 140), true, false},
        {artefact + ",bibedi babedi bu", artefact, true, false},
        {magic, artefact.substr(0, 128), true, false},
    };
    for (const Case& c : cases) {
        const FinishedLine done = finishLine(c.line);
        EXPECT_EQ(done.text, c.saved) << c.line;
        EXPECT_EQ(done.cut, c.cut) << c.line;
        EXPECT_EQ(done.tooShort, c.tooShort) << c.line;
        EXPECT_LE(done.text.size(), 140u);
    }
}

}  // namespace
}  // namespace torvinel::moveentry
