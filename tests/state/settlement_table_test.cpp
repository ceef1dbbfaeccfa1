// The settlement look-ups answer from a field index; these tests hold them against the plain
// scans of the table, through every way the table can change.
#include "state/settlement_table.h"

#include <cstdlib>
#include <memory>
#include <string>

#include <fmt/format.h>
#include <gtest/gtest.h>

#include "evaluation/evaluation_helpers.h"
#include "state/random.h"
#include "support/test_support.h"

namespace torvinel {
namespace {

// The reference answers: every settlement of the table looked at in turn.
bool wellFormedOnMap(const GameState& state, std::string_view coord, FieldXY& out) {
    if (coord == SettlementRecord::kEmptyField) return false;
    out = parseCoord(coord);
    return state.onMap(out) && formatCoord(out) == coord;
}

int scanAt(const GameState& state, int x, int y) {
    const std::string coord = formatCoord(x, y);
    for (int s = state.settlementCount; s >= 1; --s)
        if (state.settlement(s).position() == coord) return s;
    return 0;
}

int scanCovering(const GameState& state, int x, int y) {
    if (!state.onMap(x, y)) return 0;
    const std::string coord = formatCoord(x, y);
    for (int s = 1; s <= state.settlementCount; ++s) {
        const SettlementRecord& r = state.settlement(s);
        if (r.position() == coord) return s;
        for (int f = 1; f <= std::min(r.extent(), SettlementRecord::kFieldSlots); ++f)
            if (r.fields[f] == coord) return s;
    }
    return 0;
}

int scanWithField(const GameState& state, int x, int y) {
    if (!state.onMap(x, y)) return 0;
    const std::string coord = formatCoord(x, y);
    for (int s = 1; s <= state.settlementCount; ++s) {
        const SettlementRecord& r = state.settlement(s);
        for (int f = 1; f <= std::min(r.extent() - 1, SettlementRecord::kFieldSlots); ++f)
            if (r.fields[f] == coord) return s;
    }
    return 0;
}

bool scanSiteIsFree(const GameState& state, int x, int y, int exclude) {
    if (!state.onMap(x, y)) return false;
    if (std::string_view("wWcgek").find(state.surface(x, y)) != std::string_view::npos) return false;
    auto near = [&](std::string_view coord) {
        FieldXY f;
        return wellFormedOnMap(state, coord, f) && std::abs(f.x - x) <= 2 && std::abs(f.y - y) <= 2;
    };
    for (int s = 1; s <= state.settlementCount; ++s) {
        if (s == exclude) continue;
        const SettlementRecord& r = state.settlement(s);
        if (near(r.position())) return false;
        for (int f = 1; f <= SettlementRecord::kFieldSlots; ++f)
            if (near(r.fields[f])) return false;
    }
    return true;
}

// Every field of the map (and one ring beyond), asked both ways.
void expectSameAnswers(const GameState& state, const std::string& when) {
    for (int x = 0; x <= state.mapWidth + 1; ++x) {
        for (int y = 0; y <= state.mapHeight + 1; ++y) {
            const std::string where = fmt::format("{} at {},{}", when, x, y);
            ASSERT_EQ(settlementAt(state, x, y), scanAt(state, x, y)) << where;
            ASSERT_EQ(settlementCovering(state, x, y), scanCovering(state, x, y)) << where;
            ASSERT_EQ(settlementWithField(state, x, y), scanWithField(state, x, y)) << where;
            ASSERT_EQ(isSettlementGround(state, x, y), scanCovering(state, x, y) != 0) << where;
            for (int exclude : {0, 1, 2, 3, state.settlementCount})
                ASSERT_EQ(siteIsFree(state, x, y, exclude), scanSiteIsFree(state, x, y, exclude))
                    << where << " without " << exclude;
        }
    }
}

// A field text of the map, now and then one that is malformed, empty or off the map.
std::string randomCoord(Random& r, const GameState& state) {
    switch (r.upTo(12)) {
        case 0: return "-----";
        case 1: return "zz999";
        case 2: return "ab01";
        case 3: return formatCoord(state.mapWidth + 1, 3);
        default: return formatCoord(1 + r.upTo(state.mapWidth - 1), 1 + r.upTo(state.mapHeight - 1));
    }
}

void randomSettlement(Random& r, GameState& state, int s) {
    SettlementRecord record = SettlementRecord::fromTemplate();
    record.setPosition(randomCoord(r, state));
    record.setExtent(1 + r.upTo(27));
    for (int slot = 1; slot <= SettlementRecord::kFieldSlots; ++slot)
        if (r.upTo(2) > 0) record.setField(slot, randomCoord(r, state));
    state.settlement(s) = record;
}

TEST(SettlementIndex, AnswersAsTheScansDoThroughEveryKindOfChange) {
    auto state = test::makeState(12, 9, 2);
    state->surface(4, 4) = 'w';
    state->surface(7, 2) = 'k';
    Random r{5};
    for (int s = 1; s <= 6; ++s) randomSettlement(r, *state, s);
    state->settlementCount = 6;
    expectSameAnswers(*state, "start");

    for (int round = 0; round < 60; ++round) {
        const int s = 1 + r.upTo(std::max(state->settlementCount, 1) - 1);
        std::string change;
        switch (r.upTo(9)) {
            case 0:
                state->settlement(s).setPosition(randomCoord(r, *state));
                change = "position";
                break;
            case 1:
                state->settlement(s).setExtent(1 + r.upTo(27));
                change = "extent";
                break;
            case 2:
                state->settlement(s).setField(1 + r.upTo(23), randomCoord(r, *state));
                change = "field";
                break;
            case 3:
                randomSettlement(r, *state, s);
                change = "record";
                break;
            case 4:
                removeSettlement(*state, s);
                change = "remove";
                break;
            case 5:
                if (state->settlementCount < 12) randomSettlement(r, *state, ++state->settlementCount);
                change = "add";
                break;
            case 6:
                state->settlementCount = r.upTo(12);
                change = "count";
                break;
            case 7: {
                // A reference held across a look-up still reaches the index when written.
                SettlementRecord& held = state->settlement(s);
                (void)settlementCovering(*state, 1, 1);
                held.setText(fmt::format("{}02000001500000", randomCoord(r, *state)));
                change = "held reference";
                break;
            }
            default:
                state->settlement(s).clearFields();
                change = "clear";
                break;
        }
        expectSameAnswers(*state, fmt::format("change {} ({})", round, change));
    }
}

TEST(SettlementIndex, CopiesAndLoadedTablesAreNeverStale) {
    auto a = test::makeState(8, 8, 2);
    auto b = test::makeState(8, 8, 2);
    Random r{9};
    for (int s = 1; s <= 4; ++s) {
        randomSettlement(r, *a, s);
        randomSettlement(r, *b, s);
    }
    a->settlementCount = b->settlementCount = 4;
    expectSameAnswers(*a, "a");
    expectSameAnswers(*b, "b");

    // The whole table over another one that was already asked.
    a->settlements = b->settlements;
    expectSameAnswers(*a, "table assigned");
    // A copy of the whole state, then changed on its own.
    auto c = std::make_unique<GameState>(*a);
    c->settlement(2).setPosition("ac003");
    expectSameAnswers(*c, "copy changed");
    expectSameAnswers(*a, "original after the copy changed");
    // One record copied over another, and a copy out of the table changed (it is no longer
    // part of the table).
    a->settlement(1) = a->settlement(3);
    SettlementRecord loose = a->settlement(4);
    loose.setPosition("aa001");
    expectSameAnswers(*a, "record copied");
    EXPECT_NE(a->settlement(4).position(), "aa001");
}

TEST(SettlementIndex, TwoSettlementsOnOneCentreAndTheFieldSlots) {
    auto state = test::makeState(10, 10, 2);
    for (int s = 1; s <= 2; ++s) {
        state->settlement(s) = SettlementRecord::fromTemplate();
        state->settlement(s).setPosition("ae005");
        state->settlement(s).setExtent(1);
    }
    state->settlementCount = 2;
    state->settlement(2).setField(1, "af005");  // extent 1: a slot beyond the built fields
    EXPECT_EQ(settlementAt(*state, 5, 5), 2);
    EXPECT_EQ(settlementCovering(*state, 5, 5), 1);
    // Slot 1 counts for covering up to the extent, for building only below it.
    EXPECT_EQ(settlementCovering(*state, 6, 5), 2);
    EXPECT_EQ(settlementWithField(*state, 6, 5), 0);
    state->settlement(2).setExtent(2);
    EXPECT_EQ(settlementWithField(*state, 6, 5), 2);
    // Slot 24 is looked at for the site but not for covering below an extent of 24.
    state->settlement(1).setField(24, "ai009");
    EXPECT_EQ(settlementCovering(*state, 9, 9), 0);
    EXPECT_FALSE(siteIsFree(*state, 9, 9, 0));
    EXPECT_TRUE(siteIsFree(*state, 9, 9, 1));
}

}  // namespace
}  // namespace torvinel
