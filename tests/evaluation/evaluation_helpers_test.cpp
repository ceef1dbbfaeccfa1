/*
 * Exercises the helpers for clan losses, wrapped distances and settlements on small states built
 * by hand. The settlement tests place centres with addSettlement and further fields with addField,
 * which keep the record's field list, its extent and the marks on the map in step. Each
 * addSettlement call takes the next number, so the order of the calls fixes the numbers that the
 * expectations name. After a helper has run, the tests compare both map layers and the record,
 * because the helpers do not change these together in every case.
 */
#include "evaluation/evaluation_helpers.h"

#include <cmath>
#include <limits>
#include <vector>

#include <gtest/gtest.h>

#include "support/test_support.h"

namespace torvinel {
namespace {

// Numbers start at 1, which leaves 0 free to mean "no settlement" in the lookups. An extent of 1
// counts the centre alone.
int addSettlement(GameState& state, int x, int y, int owner = 1) {
    int s = ++state.settlementCount;
    SettlementRecord& r = state.settlement(s);
    r = SettlementRecord::fromTemplate();
    r.setPosition(formatCoord(x, y));
    r.setOwner(owner);
    r.setExtent(1);
    state.surface(x, y) = 'l';
    return s;
}

// The extent before the call is the index of the new entry: with extent 1 the field goes to
// fields[1] and the extent becomes 2. The settlement must therefore exist before its fields are
// added.
void addField(GameState& state, int s, int x, int y) {
    SettlementRecord& r = state.settlement(s);
    r.setField(r.extent(), formatCoord(x, y));
    r.setExtent(r.extent() + 1);
    state.surface(x, y) = 'd';
}

// The added percentage is measured against the people before the loss: 50 of 200 is 25, and 10 +
// 25 gives 35.
TEST(ApplyLosses, RaisesLossPercentAndLowersPeople) {
    auto state = test::makeState();
    state->player(1).clanCount = 2;
    ClanRecord& a = state->clan(1, 1);
    a = ClanRecord::fromTemplate();
    a.setPeople(200);
    a.setLossPercent(10);
    applyLosses(*state, 1, 1, 50);
    EXPECT_EQ(a.lossPercent(), 35);
    EXPECT_EQ(a.people(), 150);

    applyLosses(*state, 1, 1, 7);  // 7 × 100 / 150 = 4.67, cut to 4
    EXPECT_EQ(a.lossPercent(), 39);
    EXPECT_EQ(a.people(), 143);

    // A clan without people would mean a division by zero for the percentage. Comparing the whole
    // text record shows that no field in it is touched.
    ClanRecord& empty = state->clan(1, 2);
    empty = ClanRecord::fromTemplate();
    empty.setPeople(0);
    std::string before = empty.text.str();
    applyLosses(*state, 1, 2, 50);
    EXPECT_EQ(empty.text.str(), before);
}

TEST(ApplyLosses, LossesBeyondThePeopleEmptyTheClanAndCapThePercentage) {
    auto state = test::makeState();
    ClanRecord& a = state->clan(1, 1);
    a = ClanRecord::fromTemplate();
    a.setPeople(10);
    // 2000000000 × 100 does not fit into 32 bits, so this also catches an overflow in the
    // percentage, not just a negative number of people.
    applyLosses(*state, 1, 1, 2000000000);
    EXPECT_EQ(a.people(), 0);
    EXPECT_EQ(a.lossPercent(), 100);
}

// The map wraps around for magic: a field's copies a map's width or height away count too.
TEST(TorusDistance, TheNearestCopyCounts) {
    auto state = test::makeState(20, 10, 2);
    struct Case {
        int x1, y1, x2, y2;
        float distance;
    };
    // On the 20 × 10 map, columns 1 and 20 are 19 apart directly but 1 across the edge, and rows 2
    // and 9 are 7 or 3 apart. Columns 3 and 13 are exactly half a width apart, so both ways give
    // 10.
    for (const Case& c : {Case{1, 1, 1, 1, 0.0f}, Case{1, 1, 4, 5, 5.0f}, Case{4, 5, 1, 1, 5.0f},
                          Case{1, 1, 20, 1, 1.0f}, Case{1, 1, 20, 10, std::sqrt(2.0f)}, Case{3, 2, 13, 2, 10.0f},
                          Case{1, 5, 17, 5, 4.0f}, Case{2, 2, 2, 9, 3.0f}}) {
        EXPECT_EQ(torusDistance(*state, c.x1, c.y1, c.x2, c.y2), c.distance)
            << c.x1 << "," << c.y1 << " to " << c.x2 << "," << c.y2;
    }
}

// Comparing squares must decide as the root does, for every square a map gives and for
// ranges at and between the roots, tiny, huge, zero, negative and not a number.
TEST(LeastSquareReaching, ASquareIsBelowItExactlyWhenItsRootIsBelowTheRange) {
    // The extremes break a plain range × range: 1e-30 squared becomes 0 although square 0 is still
    // in range, a negative range squared turns positive, and 1e20 squared exceeds the largest
    // float. No square is below a range that is not a number.
    std::vector<float> ranges = {0.0f, -1.0f, std::numeric_limits<float>::quiet_NaN(),
                                 std::numeric_limits<float>::infinity(), 1e-30f, 1e20f, 3.0f, 8.048f, 12.200001f};
    for (int root = 1; root <= 200; ++root) {
        const float r = static_cast<float>(root);
        // The neighbours of a whole root are where rounding could flip the answer: for root 3,
        // square 9 is outside 3 and the float just below it, but inside the float just above.
        ranges.insert(ranges.end(), {r, std::nextafter(r, 0.0f), std::nextafter(r, 1e9f), std::sqrt(r)});
    }
    for (const float range : ranges) {
        SCOPED_TRACE(range);
        const float reaching = leastSquareReaching(range);
        for (int square = 0; square <= 70'000; ++square) {
            const float s = static_cast<float>(square);
            ASSERT_EQ(s < reaching, std::sqrt(s) < range) << square;
        }
        for (const float s : {std::numeric_limits<float>::max(), std::numeric_limits<float>::infinity()})
            EXPECT_EQ(s < reaching, std::sqrt(s) < range) << s;
    }
}

// With two settlements on one field the lookups differ: settlementAt gives the last one,
// settlementCovering the first. Callers cannot swap one for the other.
TEST(SettlementLookups, TwoSettlementsOnOneField) {
    auto state = test::makeState(8, 8, 2);
    addSettlement(*state, 2, 2);
    addSettlement(*state, 5, 5);
    addSettlement(*state, 5, 5);
    EXPECT_EQ(settlementAt(*state, 5, 5), 3);
    EXPECT_EQ(settlementCovering(*state, 5, 5), 2);
    EXPECT_EQ(settlementAt(*state, 2, 2), 1);
    EXPECT_EQ(settlementAt(*state, 3, 3), 0);
}

TEST(SettlementLookups, CoveringCountsListedFieldsUpToTheExtent) {
    auto state = test::makeState(8, 8, 2);
    int s = addSettlement(*state, 3, 3);
    addField(*state, s, 4, 3);
    // A field in the list beyond the extent does not count, nor does the map edge.
    state->settlement(s).setField(3, formatCoord(6, 6));
    EXPECT_EQ(settlementCovering(*state, 4, 3), s);
    EXPECT_TRUE(isSettlementGround(*state, 4, 3));
    EXPECT_EQ(settlementCovering(*state, 6, 6), 0);
    EXPECT_FALSE(isSettlementGround(*state, 2, 2));
    EXPECT_EQ(settlementCovering(*state, 0, 3), 0);
    EXPECT_EQ(settlementCovering(*state, 3, 9), 0);
    // settlementAt ignores settlement fields.
    EXPECT_EQ(settlementAt(*state, 4, 3), 0);
}

// Distance is measured from the centre and from its listed field: (6, 3) is three columns from the
// centre but only two from (4, 3), so it is refused.
TEST(SiteIsFree, DistanceToOtherSettlementsAndItsFields) {
    auto state = test::makeState(12, 12, 2);
    int s = addSettlement(*state, 3, 3);
    addField(*state, s, 4, 3);
    struct Case {
        int x, y, exclude;
        bool free;
    } cases[] = {
        {6, 3, 0, false},  // two fields from the settlement field (4, 3)
        {7, 3, 0, true},   // three fields away
        {3, 6, 0, true},   // three rows below the centre
        {3, 5, 0, false},  // two rows below the centre
        {6, 5, 0, false},  // diagonal, two in both directions
        {6, 3, s, true},   // the excluded settlement does not count
    };
    for (const Case& c : cases) EXPECT_EQ(siteIsFree(*state, c.x, c.y, c.exclude), c.free) << c.x << "," << c.y;
    // (9, 9) is at least five columns from the settlement's ground, so the character on the map
    // alone decides here.
    for (char ground : std::string_view("wWcgek")) {
        state->surface(9, 9) = ground;
        EXPECT_FALSE(siteIsFree(*state, 9, 9, 0)) << ground;
    }
    state->surface(9, 9) = 'q';
    EXPECT_TRUE(siteIsFree(*state, 9, 9, 0));
    EXPECT_FALSE(siteIsFree(*state, 13, 9, 0));
}

// The search runs down column 3 first: (3, 3) is water, (3, 4) has water in the underlay, so (3,
// 5) is taken. The second call goes on to (4, 3). Only the extent and the map record the growth,
// so the field list cannot be used to find grown fields.
TEST(GrowSettlement, TakesTheFirstFreeFieldColumnByColumn) {
    auto state = test::makeState(8, 8, 2);
    int s = addSettlement(*state, 4, 4);
    state->surface(3, 3) = 'w';
    state->surface(3, 4) = 'k';
    state->underlay(3, 4) = 'w';  // water under a battle mark
    growSettlement(*state, s);
    EXPECT_EQ(state->surface(3, 5), 'd');
    EXPECT_EQ(state->settlement(s).extent(), 2);
    EXPECT_EQ(state->settlement(s).fields[1], "-----");  // not listed
    growSettlement(*state, s);
    EXPECT_EQ(state->surface(4, 3), 'd');
    EXPECT_EQ(state->settlement(s).extent(), 3);
}

TEST(GrowSettlement, KeepsThreeFieldsFromOtherCentresAndStaysOnTheMap) {
    auto state = test::makeState(5, 5, 2);
    int s = addSettlement(*state, 1, 1);
    addSettlement(*state, 5, 3);  // three columns from column 2, four from column 1
    // (1, 2) is four columns from the other centre and is taken; (2, 1) is three columns away and
    // is refused. Growth is thus stricter than siteIsFree, which accepts a distance of three.
    growSettlement(*state, s);
    EXPECT_EQ(state->settlement(s).extent(), 2);
    EXPECT_EQ(state->surface(1, 2), 'd');
    EXPECT_EQ(state->surface(2, 1), '.');
    // Nothing left: every field is settlement ground or too near the other centre.
    growSettlement(*state, s);
    EXPECT_EQ(state->settlement(s).extent(), 2);
}

TEST(ShrinkSettlement, ClearsTheFirstFieldAndKeepsExtentAtLeastOne) {
    auto state = test::makeState(8, 8, 2);
    int s = addSettlement(*state, 4, 4);
    addField(*state, s, 5, 4);
    state->surface(3, 5) = 'h';
    state->underlay(3, 5) = 'd';  // a sprung trap on a settlement field
    // Fields are found by their mark, in column order, not through the list: (3, 5) goes first
    // although it was never listed. Both layers are cleared, so the trap mark disappears with the
    // field.
    shrinkSettlement(*state, s);
    EXPECT_EQ(state->surface(3, 5), '.');
    EXPECT_EQ(state->underlay(3, 5), '.');
    EXPECT_EQ(state->surface(5, 4), 'd');
    EXPECT_EQ(state->settlement(s).extent(), 1);
    EXPECT_EQ(state->settlement(s).fields[1], formatCoord(5, 4));  // the list is not changed
    shrinkSettlement(*state, s);
    EXPECT_EQ(state->surface(5, 4), '.');
    EXPECT_EQ(state->settlement(s).extent(), 1);
}

TEST(RemoveSettlement, LaterSettlementsMoveUpWithTheirFields) {
    auto state = test::makeState(8, 8, 2);
    int a = addSettlement(*state, 2, 2);
    addField(*state, a, 3, 2);
    int b = addSettlement(*state, 6, 6);
    addField(*state, b, 6, 7);
    state->settlement(b).setName("Zweitdorf");
    state->surface(2, 2) = 'k';
    state->underlay(2, 2) = 'l';
    // Only the centre's own mark is cleared, here in the underlay, while the battle mark above it
    // stays. Settlement b moves from number 2 to 1, so numbers held from before the call are
    // stale.
    removeSettlement(*state, a);
    EXPECT_EQ(state->settlementCount, 1);
    EXPECT_EQ(state->underlay(2, 2), '.');
    EXPECT_EQ(state->surface(2, 2), 'k');
    EXPECT_EQ(state->surface(3, 2), 'd');  // its fields stay marked
    EXPECT_EQ(state->settlement(1).name(), "Zweitdorf");
    EXPECT_EQ(state->settlement(1).fields[1], formatCoord(6, 7));
    removeSettlement(*state, 1);
    EXPECT_EQ(state->settlementCount, 0);
    EXPECT_EQ(state->surface(6, 6), '.');
}

}  // namespace
}  // namespace torvinel
