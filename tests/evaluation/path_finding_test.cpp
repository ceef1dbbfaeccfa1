#include "evaluation/path_finding.h"

#include <gtest/gtest.h>

#include <string>

#include "support/test_support.h"

namespace torvinel {
namespace {

// The field reached by following the tokens from (x, y); false when a token is not a
// movement letter.
bool walk(std::string_view route, int& x, int& y, int& steps) {
    steps = 0;
    for (std::size_t i = 0; i < route.size(); i += 2) {
        switch (route[i]) {
            case 'n': --y; break;
            case 's': ++y; break;
            case 'w': --x; break;
            case 'o': ++x; break;
            default: return false;
        }
        if (i + 1 < route.size() && route[i + 1] != ',') return false;
        ++steps;
    }
    return true;
}

TEST(StepCostTest, SurfaceTableAndSlope) {
    auto state = test::makeState(5, 5, 1);
    struct Case {
        char symbol;
        int cost;
    };
    const Case cases[] = {{'1', 2}, {'4', 2}, {'b', 2}, {'d', 2}, {'j', 2}, {'l', 2}, {'q', 2},
                          {'s', 4}, {'t', 6}, {'u', 8}, {'v', 10}, {'k', 10}, {'h', 10}, {'r', 10},
                          {' ', 10}, {'w', 30}, {'f', 999}, {'m', 999}, {'.', 0}, {'a', 0},
                          {'c', 0}, {'W', 0}};
    for (const Case& c : cases) {
        state->surface(3, 3) = c.symbol;
        EXPECT_EQ(stepCost(*state, 2, 3, 3, 3), c.cost) << "surface '" << c.symbol << "'";
    }

    // Only the field stepped onto counts for the surface; the climb counts either way.
    state->surface(3, 3) = 's';
    state->height(2, 3) = 'a';
    state->height(3, 3) = 'd';
    EXPECT_EQ(stepCost(*state, 2, 3, 3, 3), 4 + 6);
    state->surface(2, 3) = '.';
    EXPECT_EQ(stepCost(*state, 3, 3, 2, 3), 0 + 6);
}

TEST(FindPathTest, StraightLineHasOnlyOneRoute) {
    auto state = test::makeState(10, 10, 1);
    Random random(7);
    EXPECT_EQ(findPath(*state, random, 5, 5, 5, 8), "s,s,s");
    EXPECT_EQ(findPath(*state, random, 5, 5, 2, 5), "w,w,w");
    EXPECT_EQ(findPath(*state, random, 5, 5, 5, 4), "n");
    EXPECT_EQ(findPath(*state, random, 5, 5, 6, 5), "o");
}

TEST(FindPathTest, RouteOverAWallLosesAgainstAnyOther) {
    // From (1, 1) to (2, 2): "o,s" crosses the wall at (2, 1), "s,o" goes round it. Among
    // 100 routes both turn up (100 alike has odds far below 1 in 10^17).
    for (std::uint32_t seed : {1u, 7u, 12345u}) {
        auto state = test::makeState(5, 5, 1);
        state->surface(2, 1) = 'm';
        Random random(seed);
        EXPECT_EQ(findPath(*state, random, 1, 1, 2, 2), "s,o") << "seed " << seed;

        // With a wall or fire on both ways one of them is still returned.
        state->surface(1, 2) = 'f';
        std::string route = findPath(*state, random, 1, 1, 2, 2);
        EXPECT_TRUE(route == "s,o" || route == "o,s") << route;
    }
}

TEST(FindPathTest, CheapestRouteAvoidsWaterAndClimbs) {
    // A 3 x 3 block from (1, 1) to (3, 3): everything but the west and south border is water,
    // so the only dry route is south twice, then east twice.
    auto state = test::makeState(3, 3, 1);
    for (int x = 2; x <= 3; ++x)
        for (int y = 1; y <= 2; ++y) state->surface(x, y) = 'w';
    Random random(3);
    EXPECT_EQ(findPath(*state, random, 1, 1, 3, 3), "s,s,o,o");

    // A cliff on that route (20 levels up and down again: 80) makes a wet one (30) cheaper.
    state->height(1, 3) = 'u';
    std::string route = findPath(*state, random, 1, 1, 3, 3);
    EXPECT_NE(route, "s,s,o,o");
}

TEST(FindPathTest, EqualCostsKeepTheFirstRouteFound) {
    // Open land costs nothing, so every route is equally cheap and the first one drawn wins.
    auto state = test::makeState(10, 10, 1);
    Random random(99);
    Random replay(99);
    std::string first;
    int x = 2, y = 2;
    while (x != 6 || y != 5) {
        if (replay.upTo(2) != 0) {
            if (y < 5) first += "s,", ++y;
        } else if (x < 6) {
            first += "o,", ++x;
        }
    }
    first.pop_back();
    EXPECT_EQ(findPath(*state, random, 2, 2, 6, 5), first);
}

TEST(FindPathTest, RoutesAreMonotoneAndReachTheTarget) {
    auto state = test::makeState(20, 20, 1);
    state->surface(8, 8) = 'w';
    state->surface(9, 9) = 'f';
    Random random(5);
    const int targets[][4] = {{10, 10, 4, 3}, {3, 4, 12, 15}, {15, 2, 2, 17}, {1, 20, 20, 1}};
    for (const auto& t : targets) {
        std::string route = findPath(*state, random, t[0], t[1], t[2], t[3]);
        int x = t[0], y = t[1], steps = 0;
        ASSERT_TRUE(walk(route, x, y, steps)) << route;
        EXPECT_EQ(x, t[2]);
        EXPECT_EQ(y, t[3]);
        EXPECT_EQ(steps, std::abs(t[2] - t[0]) + std::abs(t[3] - t[1]));
        EXPECT_TRUE(route.empty() || route.back() != ',');
    }
}

TEST(FindPathTest, FarTargetGetsTheFirstFiftySteps) {
    auto state = test::makeState(130, 100, 1);
    Random random(11);
    std::string route = findPath(*state, random, 1, 1, 70, 1);
    EXPECT_EQ(route.size(), 99u);  // 50 tokens and 49 commas: within the 101 characters
    EXPECT_EQ(route.find_first_not_of("o,"), std::string::npos);

    route = findPath(*state, random, 100, 90, 60, 50);
    int x = 100, y = 90, steps = 0;
    ASSERT_TRUE(walk(route, x, y, steps)) << route;
    EXPECT_EQ(steps, kMaxPathSteps);
    EXPECT_EQ((100 - x) + (90 - y), kMaxPathSteps);  // every step heads for the target
    EXPECT_TRUE(x >= 60 && y >= 50);
}

TEST(FindPathTest, NoRouteWhenNothingIsCheaperThanTheLimit) {
    // Eleven fields of fire cost 10989: no route is kept.
    auto state = test::makeState(3, 20, 1);
    for (int y = 1; y <= 20; ++y) state->surface(1, y) = 'f';
    Random random(1);
    EXPECT_EQ(findPath(*state, random, 1, 1, 1, 12), "");
    EXPECT_EQ(findPath(*state, random, 1, 1, 1, 11), "s,s,s,s,s,s,s,s,s,s");
}

TEST(FindPathTest, SameFieldOrOffTheMapGivesNothing) {
    auto state = test::makeState(5, 5, 1);
    Random random(1);
    EXPECT_EQ(findPath(*state, random, 3, 3, 3, 3), "");
    EXPECT_EQ(findPath(*state, random, 3, 3, 6, 3), "");
    EXPECT_EQ(findPath(*state, random, 0, 3, 3, 3), "");
}

}  // namespace
}  // namespace torvinel
