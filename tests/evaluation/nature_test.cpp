// The nature steps of the change of round, each run alone on a small island.
#include <algorithm>
#include <cmath>
#include <set>
#include <utility>

#include <fmt/format.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "evaluation/draws.h"
#include "evaluation/evaluation.h"
#include "evaluation/evaluation_fixture.h"
#include "evaluation/new_round.h"

namespace torvinel {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;
using Strings = std::vector<std::string>;

// A plain fixture object, so that a test can choose the size of the island and the number of
// players or build several in one loop. The names are set because messages call other players by
// them.
struct Island : test::EvaluationFixture {
    explicit Island(int width = 5, int height = 5, int players = 2) : EvaluationFixture(width, height, players) {
        state->player(1).playerName = "Anna";
        state->player(2).playerName = "Bert";
    }

    int count(const MapLayer& layer, char symbol) const {
        int n = 0;
        for (int y = 1; y <= state->mapHeight; ++y)
            for (int x = 1; x <= state->mapWidth; ++x) n += layer(x, y) == symbol;
        return n;
    }
    // Fields whose underlay is marked to catch fire.
    std::set<std::pair<int, int>> catching() const {
        // Searches the whole layer and not just the island, so a mark set beyond the map's edge
        // shows up as well.
        std::set<std::pair<int, int>> out;
        for (int y = 1; y <= kMaxHeight; ++y)
            for (int x = 1; x <= kMaxWidth; ++x)
                if (state->underlay(x, y) == 'x') out.insert({x, y});
        return out;
    }
};
struct Nature : Island, ::testing::Test {};

TEST(NatureSteps, RecognisingNamesEveryForeignClanOnTheTarget) {
    Island f(5, 5, 3);
    f.state->player(3).playerName = "Cora";
    f.addClan(2, "ac003", 10);
    // A clan without people is reported too, and there is one message per clan, not per player,
    // hence Bert twice.
    f.addClan(2, "ac003", 0);
    f.addClan(1, "ac003", 10);  // the caster's own clan is not reported
    f.addClan(3, "ac003", 10);
    f.addClan(3, "ab003", 10);
    f.state->magicOrderCount = 3;
    f.state->magicOrders[1] = "  1m 1ac003";
    f.state->magicOrders[2] = "  2m 2ac003";  // Weitblick has no effect here
    f.state->magicOrders[3] = "  3m 1ab003";
    newround::recogniseForeignClans(f.ctx);
    EXPECT_THAT(f.messages(1), ElementsAre("Auf Feld ac003 befindet sich Bert.", "Auf Feld ac003 befindet sich Bert.",
                                           "Auf Feld ac003 befindet sich Cora."));
    EXPECT_THAT(f.messages(2), IsEmpty());
    EXPECT_THAT(f.messages(3), IsEmpty());  // only its own clan there
}

TEST_F(Nature, ConfusionAndRainWaterLastOneRound) {
    // Herds share the underlay with confusion, and lasting water differs from rain water by case
    // alone, so each step has to clear its own symbol and nothing near it.
    state->underlay(1, 1) = 'v';
    state->underlay(2, 1) = 'j';
    state->surface(3, 3) = 'W';
    state->surface(4, 3) = 'w';
    newround::endConfusion(ctx);
    newround::dryRainWater(ctx);
    EXPECT_EQ(state->underlay(1, 1), '.');
    EXPECT_EQ(state->underlay(2, 1), 'j');
    EXPECT_EQ(state->surface(3, 3), '.');
    EXPECT_EQ(state->surface(4, 3), 'w');
}

TEST_F(Nature, FarmlandTiresAndOtherLandRecoversToItsMaximum) {
    // Fertility changes by one step at most: farmland loses 1, and the rows with ., g, + and f
    // gain 1 up to the maximum. A value already above the maximum is left alone, as the 4 with
    // maximum 3 shows.
    struct Case {
        char surface, fertility, maximum, after;
    } cases[] = {
        {'a', '3', '4', '2'}, {'a', '0', '4', '0'},  // farmland never below 0
        {'.', '2', '2', '2'}, {'.', '1', '3', '2'}, {'.', '4', '3', '4'},
        {'g', '0', '1', '1'}, {'+', '0', '1', '1'}, {'f', '0', '1', '1'},
        {'l', '1', '3', '1'}, {'d', '1', '3', '1'}, {'w', '1', '3', '1'}, {'m', '1', '3', '1'}, {'c', '1', '3', '1'},
    };
    // Spreads the rows over the fields from left to right, five per line: row 7 lies at (3, 2).
    // One call then handles all of them.
    auto fieldOf = [](int i) { return FieldXY{1 + i % 5, 1 + i / 5}; };
    for (int i = 0; i < std::ssize(cases); ++i) {
        state->surface[fieldOf(i)] = cases[i].surface;
        state->fertility[fieldOf(i)] = cases[i].fertility;
        state->maxFertility[fieldOf(i)] = cases[i].maximum;
    }
    newround::changeFertility(ctx);
    for (int i = 0; i < std::ssize(cases); ++i)
        EXPECT_EQ(state->fertility[fieldOf(i)], cases[i].after) << cases[i].surface << cases[i].fertility;
}

TEST(NatureSteps, HerdsMinesAndArtefactsPerRoundGrowWithThePlayers) {
    // In these rows gold and gems each come once per full five players: 4 give 0, 5 give 1, 12
    // give 2.
    struct Case {
        int players, herds, gold, gems, artefacts;
    } cases[] = {{4, 3, 0, 0, 1}, {5, 4, 1, 1, 2}, {12, 9, 2, 2, 4}, {1, 0, 0, 0, 0}};
    for (const Case& c : cases) {
        Island f(10, 10, c.players);
        f.state->height.fill('a' + 20);  // high ground: every herd draw passes the height test
        newround::placeJohooHerds(f.ctx);
        newround::placeGoldAndGems(f.ctx);
        newround::scatterArtefacts(f.ctx);
        EXPECT_EQ(f.count(f.state->underlay, 'j'), c.herds) << c.players;
        EXPECT_EQ(f.count(f.state->surface, 'g'), c.gold) << c.players;
        EXPECT_EQ(f.count(f.state->surface, 'e'), c.gems) << c.players;
        EXPECT_EQ(f.count(f.state->artefactField, 's'), c.artefacts) << c.players;
    }
}

TEST(NatureSteps, NewThingsAppearOnlyWhereTheyMay) {
    // Twelve players are due 9 herds, 2 gold, 2 gems and 4 artefacts, far more than the two usable
    // fields can hold, so both get filled and the rest has to be given up.
    Island f(5, 5, 12);
    // One field of each kind qualifies; every other field is water or taken.
    f.state->surface.fill('w');
    f.state->height.fill('a');
    f.state->surface(2, 2) = '.';  // low: herds rarely pass the height test here
    f.state->underlay(2, 2) = 'j';
    f.state->surface(4, 4) = '.';
    f.state->height(4, 4) = 'a' + 25;
    newround::placeJohooHerds(f.ctx);
    EXPECT_EQ(f.count(f.state->underlay, 'j'), 2);
    EXPECT_EQ(f.state->underlay(4, 4), 'j');

    newround::placeGoldAndGems(f.ctx);
    EXPECT_EQ(f.count(f.state->surface, 'g') + f.count(f.state->surface, 'e'), 2);
    EXPECT_EQ(f.count(f.state->surface, '.'), 0);

    // Both open fields hold gold or gems by now, yet artefacts still go there: water keeps them
    // out, gold and gems do not. Running this before the previous step would lose that check.
    newround::scatterArtefacts(f.ctx);
    EXPECT_EQ(f.state->artefactField(2, 2), 's');
    EXPECT_EQ(f.state->artefactField(4, 4), 's');
    EXPECT_EQ(f.count(f.state->artefactField, 's'), 2);
}

TEST(NatureSteps, AnIslandWithoutRoomForNewThingsDoesNotKeepTheEvaluationBusy) {
    Island f(30, 20, 12);
    f.state->surface.fill('w');
    // All three steps are due something for 12 players but find no field. A step that drew until
    // it succeeded would hang here.
    newround::placeJohooHerds(f.ctx);
    newround::placeGoldAndGems(f.ctx);
    newround::scatterArtefacts(f.ctx);
    EXPECT_EQ(f.count(f.state->underlay, 'j'), 0);
    EXPECT_EQ(f.count(f.state->surface, 'w'), 30 * 20);
    EXPECT_EQ(f.count(f.state->artefactField, 's'), 0);
}

TEST(NatureSteps, RandomFieldsStayOnTheMap) {
    // The highest first value gives a column one beyond the map's edge before it is folded back.
    Island f(5, 5, 5);
    f.random.seed(test::seedDrawingTheHighestFirst());
    newround::placeGoldAndGems(f.ctx);
    EXPECT_EQ(f.count(f.state->surface, 'g'), 1);
    // The highest draw would land in column 6; folded back it is column 5. The layer has a column
    // 6 although it is off the map, so a missing fold would show in the last loop.
    int onLastColumn = 0;
    for (int y = 1; y <= 5; ++y) onLastColumn += f.state->surface(5, y) == 'g';
    EXPECT_EQ(onLastColumn, 1);
    for (int y = 1; y <= kMaxHeight; ++y) EXPECT_EQ(f.state->surface(6, y), '.') << y;
}

TEST(NatureSteps, NoRainInTheFirstRoundButTheCloudsMove) {
    for (std::uint32_t seed = 1; seed <= 20; ++seed) {
        Island f(20, 20);
        f.random.seed(seed);
        f.state->round = 1;
        f.state->wind = "nord";
        f.state->rainClouds[1] = "aj010";
        f.state->rainClouds[2] = "aj010";
        newround::moveRainClouds(f.ctx);
        EXPECT_EQ(f.count(f.state->surface, 'W'), 0) << seed;
        EXPECT_GT(parseCoord(f.state->rainClouds[1]).y, 10) << seed;
        EXPECT_GT(parseCoord(f.state->rainClouds[2]).y, 10) << seed;
    }
}

TEST(NatureSteps, CloudsRainOnOpenLandAndFarmlandAroundThem) {
    // Over a few rounds every cell of the cloud's pattern gets wet, and nothing else.
    Island f(20, 20);
    f.state->surface(10, 10) = 'a';
    f.state->surface(10, 11) = 'w';
    std::set<std::pair<int, int>> wet;
    // One round need not wet the whole pattern, so the fields are collected over many seeds. The
    // clouds go back to (10, 10) each time because the step moves them on after the rain.
    for (std::uint32_t seed = 1; seed <= 200; ++seed) {
        f.random.seed(seed);
        f.state->round = 2;
        f.state->rainClouds[1] = "aj010";
        f.state->rainClouds[2] = "aj010";
        newround::moveRainClouds(f.ctx);
        for (int y = 1; y <= 20; ++y)
            for (int x = 1; x <= 20; ++x)
                if (f.state->surface(x, y) == 'W') wet.insert({x, y});
        // Dried fields come back as open land, so the field at (10, 10) counts as farmland until
        // its first rain.
        newround::dryRainWater(f.ctx);
    }
    // A product below 2 leaves the cross with arms of length 2 and the four diagonal neighbours:
    // (1, 1) gives 1 and is in, (2, 1) gives 2 and is out. The water at (10, 11) is taken out by
    // hand.
    std::set<std::pair<int, int>> pattern;
    for (int dx = -2; dx <= 2; ++dx)
        for (int dy = -2; dy <= 2; ++dy)
            if (std::abs(dx * dy) < 2 && !(dx == 0 && dy == 1)) pattern.insert({10 + dx, 10 + dy});
    EXPECT_EQ(wet, pattern);
    EXPECT_EQ(f.state->surface(10, 11), 'w');
}

TEST(NatureSteps, ACloudDrivenPastTheEastEdgeStopsOnIt) {
    // Wind from the west, a cloud at column 120 of 130 and the longest way, 16 fields.
    Island f(130, 100);
    f.random.seed(test::seedDrawingTheHighestFirst());
    f.state->round = 5;
    f.state->wind = "west";
    f.state->rainClouds[1] = formatCoord(120, 50);
    f.state->rainClouds[2] = formatCoord(60, 50);
    newround::moveRainClouds(f.ctx);
    const FieldXY cloud = parseCoord(f.state->rainClouds[1]);
    EXPECT_EQ(cloud.x, 130);
    EXPECT_LE(std::abs(cloud.y - 50), 9);  // drift of at most 0.6 × 16
}

TEST(NatureSteps, EachWindDrivesTheCloudsItsWay) {
    struct Case {
        const char* wind;
        int dx, dy;  // the sign of the main movement
    } cases[] = {{"nord", 0, 1}, {"sued", 0, -1}, {"west", 1, 0}, {"ost", -1, 0}};
    for (const Case& c : cases) {
        // From the middle even 16 fields end between 14 and 46, so no edge shortens a way and the
        // proportions checked below hold.
        Island f(60, 60);
        f.state->wind = c.wind;
        f.state->rainClouds[1] = formatCoord(30, 30);
        f.state->rainClouds[2] = formatCoord(30, 30);
        newround::moveRainClouds(f.ctx);
        for (int k = 1; k <= 2; ++k) {
            const FieldXY cloud = parseCoord(f.state->rainClouds[k]);
            // Multiplying by the sign makes the way positive for each wind: from 30 to 22 with
            // wind from the east is -8 × -1 = 8, and the drift may then be at most 4.8.
            const int along = c.dx != 0 ? (cloud.x - 30) * c.dx : (cloud.y - 30) * c.dy;
            const int across = c.dx != 0 ? cloud.y - 30 : cloud.x - 30;
            EXPECT_GE(along, 3) << c.wind;
            EXPECT_LE(along, 16) << c.wind;
            EXPECT_LE(std::abs(across), 0.6 * along) << c.wind;
        }
    }
}

TEST(NatureSteps, FireSpreadsToTheThreeCellsDownwindAndGoesOut) {
    struct Case {
        const char* wind;
        std::set<std::pair<int, int>> downwind;
    } cases[] = {
        {"nord", {{9, 6}, {10, 6}, {11, 6}}},
        {"sued", {{9, 4}, {10, 4}, {11, 4}}},
        {"west", {{11, 4}, {11, 5}, {11, 6}}},
        {"ost", {{9, 4}, {9, 5}, {9, 6}}},
    };
    Island f(20, 20);
    for (const Case& c : cases) {
        std::set<std::pair<int, int>> caught;
        f.state->wind = c.wind;
        for (std::uint32_t seed = 1; seed <= 40; ++seed) {
            f.random.seed(seed);
            // Has to come before the ground g is laid under the fire, which it would wipe out.
            // Without it the marks of earlier seeds would remain.
            f.state->underlay.fill('.');
            f.state->surface(10, 5) = 'f';
            f.state->underlay(10, 5) = 'g';  // it burns on gold
            newround::spreadFire(f.ctx);
            EXPECT_EQ(f.state->surface(10, 5), 'g') << c.wind;
            for (auto cell : f.catching()) caught.insert(cell);
        }
        EXPECT_EQ(caught, c.downwind) << c.wind;
    }
}

TEST(NatureSteps, BridgesAndWaterDoNotBurnAndCostNoDraw) {
    Island f(20, 20);
    f.state->wind = "nord";
    f.state->surface(10, 5) = 'f';
    f.state->surface(9, 6) = 'b';
    f.state->surface(10, 6) = 'w';
    f.state->surface(11, 6) = 'w';
    // The copy stays level with the generator only if spreading draws nothing, so equal next
    // values show that cells which cannot burn are skipped before the draw.
    Random probe = f.random;
    newround::spreadFire(f.ctx);
    EXPECT_TRUE(f.catching().empty());
    EXPECT_EQ(f.random.next(), probe.next());
}

TEST(NatureSteps, ASettlementOfTenFieldsDoesNotCatchFire) {
    Island f(20, 20);
    f.state->wind = "nord";
    f.state->settlementCount = 1;
    f.state->settlement(1) = SettlementRecord::fromTemplate();
    f.state->settlement(1).setPosition(formatCoord(10, 6));
    f.state->settlement(1).setOwner(1);
    f.state->surface(10, 6) = 'l';
    // Ten fields protect the settlement, nine do not. The second round shows that the first one's
    // result comes from the size and not from a fire that fails to reach the place.
    for (int extent : {10, 9}) {
        bool caught = false;
        f.state->settlement(1).setExtent(extent);
        for (std::uint32_t seed = 1; seed <= 40; ++seed) {
            f.random.seed(seed);
            f.state->underlay.fill('.');
            f.state->surface(10, 5) = 'f';
            newround::spreadFire(f.ctx);
            caught = caught || f.state->underlay(10, 6) == 'x';
        }
        EXPECT_EQ(caught, extent < 10) << extent;
    }
}

TEST(NatureSteps, AFieldThatStillBurnsKeepsItsGroundWhenItCatchesFireAgain) {
    // At the south edge the wind from the north folds the cells downwind back onto the
    // fire's own row, so the fire can set its own field alight again.
    const std::uint32_t seed = test::seedWhere([](Random& r) {
        r.upTo(10);
        return r.upTo(10) < 3;  // the middle cell, the fire's own field
    });
    Island f(5, 5);
    f.random.seed(seed);
    f.state->wind = "nord";
    f.state->surface(3, 5) = 'f';
    f.state->underlay(3, 5) = 'c';
    newround::spreadFire(f.ctx);
    // The ground has to return to the surface before the mark overwrites the underlay, otherwise
    // the c would be lost and igniteFires would save something else.
    EXPECT_EQ(f.state->surface(3, 5), 'c');
    EXPECT_EQ(f.state->underlay(3, 5), 'x');
    newround::igniteFires(f.ctx);
    EXPECT_EQ(f.state->surface(3, 5), 'f');
    EXPECT_EQ(f.state->underlay(3, 5), 'c');
    EXPECT_EQ(f.count(f.state->surface, 'x'), 0);
}

TEST(NatureSteps, AMarkedFieldBurnsWithTheGroundUnderTheMark) {
    const std::uint32_t seed = test::seedWhere([](Random& r) { return r.upTo(10) < 3; });
    Island f(5, 5);
    f.random.seed(seed);
    f.state->wind = "west";
    f.state->surface(1, 1) = 'f';  // its first cell downwind is (2, 1), folded from row 0
    // The field carries the mark k with its real ground l saved below. Catching fire needs the
    // underlay for x, so l has to be kept and k dropped; the fire then lies on l.
    f.state->surface(2, 1) = 'k';
    f.state->underlay(2, 1) = 'l';
    newround::spreadFire(f.ctx);
    newround::igniteFires(f.ctx);
    EXPECT_EQ(f.state->surface(2, 1), 'f');
    EXPECT_EQ(f.state->underlay(2, 1), 'l');
}

TEST(NatureSteps, AFireLaidByMagicOnAFireBurnsOnOpenLand) {
    Island f(5, 5);
    f.state->wind = "nord";
    f.state->surface(3, 1) = 'f';
    f.state->underlay(3, 1) = 'x';  // the burning field's ground was overwritten
    // The ground is no longer known, so open land takes its place; x itself must not reach the
    // surface. The mark stays in the underlay and lights the field again below.
    newround::spreadFire(f.ctx);
    EXPECT_EQ(f.state->surface(3, 1), '.');
    newround::igniteFires(f.ctx);
    EXPECT_EQ(f.state->surface(3, 1), 'f');
    EXPECT_EQ(f.state->underlay(3, 1), '.');
}

TEST(NatureSteps, ClansCaughtInANewFireLoseAFifthToTwoFifthsAndFlee) {
    for (std::uint32_t seed = 1; seed <= 30; ++seed) {
        Island f(5, 5);
        f.random.seed(seed);
        f.addClan(1, "ac003", 100);
        f.addClan(2, "ac003", 0);  // caught whatever its people
        f.addClan(2, "aa001", 100);
        f.state->underlay(3, 3) = 'x';
        f.state->surface(3, 3) = 'a';
        // Clan 1-1 is handled first and draws its loss, then its column, then its row. Clan 2-1
        // comes after it, and its refuge is not checked.
        Random probe(seed);
        const int loss = static_cast<int>(std::trunc(100 * (probe.upTo(100) * 0.002 + 0.2)));
        // A draw of 0 gives 2 and a draw of 1 gives 4, one field to either side of column 3, so
        // with the row drawn alike the clan leaves diagonally.
        const int x = std::clamp(2 + 2 * probe.upTo(2), 1, 5);
        const int y = std::clamp(2 + 2 * probe.upTo(2), 1, 5);
        newround::igniteFires(f.ctx);

        EXPECT_EQ(f.state->surface(3, 3), 'f');
        EXPECT_EQ(f.state->underlay(3, 3), 'a');
        const ClanRecord& clan = f.state->clan(1, 1);
        EXPECT_EQ(clan.people(), 100 - loss) << seed;
        EXPECT_GE(loss, 20);
        EXPECT_LE(loss, 40);
        EXPECT_EQ(clan.position(), formatCoord(x, y)) << seed;
        EXPECT_NE(parseCoord(clan.position()).x, 3);
        EXPECT_NE(parseCoord(clan.position()).y, 3);
        // Unlike a fire the clan walks into, this one leaves the loss percentage alone.
        EXPECT_EQ(clan.lossPercent(), 0);
        EXPECT_THAT(f.messages(1),
                    ElementsAre(fmt::format("'Sippe 1-1' sind auf ac003 in ein Feuer geraten. Verluste : {}", loss)));
        EXPECT_THAT(f.messages(2), ElementsAre("'Sippe 2-1' sind auf ac003 in ein Feuer geraten. Verluste : 0"));
        EXPECT_EQ(f.state->clan(2, 2).position(), "aa001");
    }
}

TEST(NatureSteps, AClanInACornerFleesOntoTheEdge) {
    for (std::uint32_t seed = 1; seed <= 20; ++seed) {
        Island f(5, 5);
        f.random.seed(seed);
        f.addClan(1, "aa001", 100);
        f.state->underlay(1, 1) = 'x';
        newround::igniteFires(f.ctx);
        const FieldXY to = parseCoord(f.state->clan(1, 1).position());
        EXPECT_TRUE(f.state->onMap(to)) << seed;
        // From column 1 the draw gives 0, 2 or 4, and 0 is brought back to 1. So the clan can stay
        // in the fire's column, and even on its field.
        EXPECT_TRUE(to.x == 1 || to.x == 2 || to.x == 4) << seed;
    }
}

TEST(NatureSteps, TheWindTurnsOrStays) {
    const char* const names[] = {"nord", "sued", "west", "ost"};
    for (std::uint32_t seed = 1; seed <= 20; ++seed) {
        Island f;
        f.random.seed(seed);
        f.state->wind = "west";
        Random probe(seed);
        newround::turnWind(f.ctx);
        EXPECT_EQ(f.state->wind, names[probe.upTo(4)]);
    }
    for (const char* wind : names) {
        Island f;
        // The highest draw lies past the four names, and then the old wind stays.
        f.random.seed(test::seedDrawingTheHighestFirst());
        f.state->wind = wind;
        newround::turnWind(f.ctx);
        EXPECT_EQ(f.state->wind, wind);
    }
}

TEST_F(Nature, TheLastingMapRemembersPathsAndWater) {
    // l and a come back onto open ground, while + and w are forgotten once the surface has lost
    // them. c is neither restored nor forgotten. + and w on the surface are written down, w even
    // over an older +; g changes nothing.
    struct Case {
        char surface, lasting, surfaceAfter, lastingAfter;
    } cases[] = {
        {'.', 'l', 'l', 'l'}, {'.', 'a', 'a', 'a'}, {'.', '+', '.', '.'}, {'.', 'w', '.', '.'},
        {'.', 'c', '.', 'c'}, {'+', '.', '+', '+'}, {'w', '.', 'w', 'w'}, {'w', '+', 'w', 'w'},
        {'g', 'w', 'g', 'w'}, {'.', '.', '.', '.'},
    };
    auto fieldOf = [](int i) { return FieldXY{1 + i % 5, 1 + i / 5}; };
    for (int i = 0; i < std::ssize(cases); ++i) {
        state->surface[fieldOf(i)] = cases[i].surface;
        state->initialSurface[fieldOf(i)] = cases[i].lasting;
    }
    newround::updateInitialSurface(ctx);
    for (int i = 0; i < std::ssize(cases); ++i) {
        EXPECT_EQ(state->surface[fieldOf(i)], cases[i].surfaceAfter) << i;
        EXPECT_EQ(state->initialSurface[fieldOf(i)], cases[i].lastingAfter) << i;
    }
}

TEST_F(Nature, AFireKeepsItsGroundUntilItGoesOutInTheNextRound) {
    // Set alight in one change of round, through the next evaluation's start, out in the next.
    state->wind = "nord";
    state->surface(3, 1) = 'l';
    state->underlay(3, 1) = 'x';
    newround::igniteFires(ctx);
    // The start of an evaluation must leave the burning field's underlay alone: it holds the l
    // that spreadFire puts back.
    initEvaluation(*state);
    EXPECT_EQ(state->surface(3, 1), 'f');
    EXPECT_EQ(state->underlay(3, 1), 'l');
    newround::spreadFire(ctx);
    EXPECT_EQ(state->surface(3, 1), 'l');
}

}  // namespace
}  // namespace torvinel
