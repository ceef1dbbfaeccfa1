#include "evaluation/player_view.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "support/test_support.h"

namespace torvinel {
namespace {

ClanRecord& addClan(GameState& s, int p, std::string_view field, int people, char stance = 'v') {
    PlayerState& pl = s.player(p);
    ClanRecord& c = pl.clans[++pl.clanCount];
    c = ClanRecord::fromTemplate();
    c.setPosition(field);
    c.setPeople(people);
    c.setStance(stance);
    return c;
}

int count(const CountLayer& layer, const GameState& s, int value) {
    int n = 0;
    for (int y = 1; y <= s.mapHeight; ++y)
        for (int x = 1; x <= s.mapWidth; ++x) n += layer(x, y) == value;
    return n;
}

TEST(PlayerView, RainIsMarkedFromRoundOneOnOnly) {
    auto s = test::makeState(12, 12, 1);
    s->rainClouds[1] = "af006";
    s->rainClouds[2] = "aa001";  // at the corner the marks are clamped onto the map
    Random random(1);
    buildView(*s, 1, random);
    EXPECT_EQ(count(s->cloudMarks, *s, 'r'), 0);
    s->round = 1;
    buildView(*s, 1, random);
    EXPECT_EQ(s->cloudMarks(6, 4), 'r');
    EXPECT_EQ(s->cloudMarks(8, 6), 'r');
    EXPECT_EQ(s->cloudMarks(7, 7), 'r');
    EXPECT_EQ(s->cloudMarks(8, 7), ' ');
    EXPECT_EQ(count(s->cloudMarks, *s, 'r'), 13 + 6);
    EXPECT_EQ(s->visibleMap(6, 6), 'r');  // seen from everywhere
}

// A scouting party of at most 10 people is seen in about one view of ten; one more person
// and it is always seen.
TEST(PlayerView, SmallScoutsHideMostOfTheTime) {
    auto s = test::makeState(9, 9, 2);
    addClan(*s, 1, "ae005", 100);
    ClanRecord& scout = addClan(*s, 2, "af005", 10, 's');
    Random random(99);
    int seen = 0;
    const int views = 2000;
    for (int i = 0; i < views; ++i) {
        buildView(*s, 1, random);
        seen += s->foreignPeople(6, 5) == 10;
    }
    EXPECT_GT(seen, views / 10 - 60);
    EXPECT_LT(seen, views / 10 + 60);
    scout.setPeople(11);
    for (int i = 0; i < 50; ++i) {
        buildView(*s, 1, random);
        ASSERT_EQ(s->foreignPeople(6, 5), 11);
    }
    scout.setStance('v');
    scout.setPeople(3);
    buildView(*s, 1, random);
    EXPECT_EQ(s->foreignPeople(6, 5), 3);  // other stances are always seen
}

TEST(PlayerView, PeopleOnAFieldStopAt9999AndForeignersOutOfSightAreNotCounted) {
    auto s = test::makeState(12, 5, 2);
    addClan(*s, 1, "ab003", 6000, 'a');
    addClan(*s, 1, "ab003", 6000, 'n');
    addClan(*s, 2, "ad003", 6000);
    addClan(*s, 2, "ad003", 6000);
    addClan(*s, 2, "aj003", 500);  // 8 fields away
    Random random(1);
    buildView(*s, 1, random);
    EXPECT_EQ(s->ownPeople(2, 3), 9999);
    EXPECT_EQ(s->ownStance(2, 3), 'n');  // the last clan on the field
    EXPECT_EQ(s->foreignPeople(4, 3), 9999);
    EXPECT_EQ(s->foreignPeople(10, 3), 0);
    EXPECT_EQ(s->visibleMap(10, 3), ' ');
    EXPECT_EQ(s->visibleMap(4, 3), '.');
    EXPECT_EQ(s->visibleMap(5, 3), ' ');  // distance 3 is not below the range 3

    buildView(*s, 0, random);  // the game master sees every realm's people as one
    EXPECT_EQ(s->ownPeople(2, 3), 9999);
    EXPECT_EQ(s->ownPeople(10, 3), 500);
    EXPECT_EQ(s->ownStance(2, 3), ' ');
}

TEST(PlayerView, JohoosIllusionsFireAndElfStones) {
    auto s = test::makeState(10, 5, 2);
    addClan(*s, 1, "ab003", 100);
    addClan(*s, 2, "aj001", 100).setElfStones(2);  // out of sight, but its stones shine
    s->underlay(3, 3) = 'j';
    s->underlay(9, 3) = 'j';  // not visible
    s->surface(9, 5) = 'f';
    s->magicOrderCount = 2;
    s->magicOrders[1] = "  2m 4ab004";  // an illusion on a visible field
    s->magicOrders[2] = "  2m 1ab002";  // Erkennen: no people
    Random random(1);
    buildView(*s, 1, random);
    EXPECT_EQ(s->foreignPeople(3, 3), -1);
    EXPECT_EQ(s->foreignPeople(9, 3), 0);
    EXPECT_GE(s->foreignPeople(2, 4), 100);
    EXPECT_LE(s->foreignPeople(2, 4), 2100);
    EXPECT_EQ(s->foreignPeople(2, 2), 0);
    EXPECT_EQ(s->visibleMap(9, 5), 'f');
    EXPECT_EQ(s->visibleMap(10, 1), 'y');
}

TEST(PlayerView, AfterTheGameEveryoneSeesTheWholeIsland) {
    auto s = test::makeState(10, 5, 2);
    addClan(*s, 1, "ab003", 100);
    addClan(*s, 2, "aj001", 70);
    s->surface(9, 5) = 'g';
    for (int p : {1, 2}) s->player(p).victoryCondition = 1;  // 60 points with two players
    Random random(1);
    buildView(*s, 1, random);
    EXPECT_EQ(s->visibleMap(9, 5), ' ');
    s->player(2).victoryPoints = 60;
    buildView(*s, 1, random);
    EXPECT_EQ(s->visibleMap(9, 5), 'g');
    EXPECT_EQ(s->ownPeople(10, 1), 70);
    EXPECT_EQ(s->foreignPeople(10, 1), 0);
}

// The views of a round share one basis (each clan read once, the marks every view shows,
// the fields given people): built in turn for every position with it, each view is the one
// built alone, its sight is the disc of its range, and the fields it lists are exactly those
// holding people, row by row.
TEST(PlayerView, ViewsSharingABasisAreTheViewsBuiltAlone) {
    auto shared = test::makeState(30, 20, 3);
    GameState& s = *shared;
    s.round = 1;
    s.rainClouds[1] = "ao010";
    s.rainClouds[2] = "ab019";
    s.player(1).johoos = 1000;  // a range of 11
    addClan(s, 1, "ae005", 100);
    addClan(s, 1, "ae005", 50, 'n');  // a second clan on the field
    addClan(s, 1, "bc018", 300);      // x 29, by the edge
    addClan(s, 2, "ah007", 80);
    addClan(s, 2, "ah007", 5, 's');
    addClan(s, 2, "az020", 400).setElfStones(1);
    addClan(s, 3, "aa001", 900);
    addClan(s, 3, "ag009", 20);
    for (int x = 1; x <= 30; x += 7) s.underlay(x, 6) = 'j';
    s.surface(12, 3) = 'f';
    s.surface(3, 17) = 'k';
    s.magicOrderCount = 1;
    s.magicOrders[1] = "  1m 4af004";
    auto alone = std::make_unique<GameState>(s);

    Random sharedRandom(5), aloneRandom(5);
    ViewBasis basis;
    for (int p = 0; p <= 3; ++p) {
        buildView(s, p, sharedRandom, basis);
        buildView(*alone, p, aloneRandom);
        for (int y = 1; y <= s.mapHeight; ++y)
            for (int x = 1; x <= s.mapWidth; ++x) {
                ASSERT_EQ(s.visibleMap(x, y), alone->visibleMap(x, y)) << p << ": " << x << ',' << y;
                ASSERT_EQ(s.ownPeople(x, y), alone->ownPeople(x, y)) << p << ": " << x << ',' << y;
                ASSERT_EQ(s.foreignPeople(x, y), alone->foreignPeople(x, y)) << p << ": " << x << ',' << y;
                ASSERT_EQ(s.ownStance(x, y), alone->ownStance(x, y)) << p << ": " << x << ',' << y;
            }
        for (const bool own : {true, false}) {
            std::vector<FieldXY> holding;
            for (int y = 1; y <= s.mapHeight; ++y)
                for (int x = 1; x <= s.mapWidth; ++x)
                    if ((own ? s.ownPeople : s.foreignPeople)(x, y) > 0) holding.push_back({x, y});
            EXPECT_EQ(basis.peopleFields(own), holding) << p << (own ? " own" : " foreign");
        }
        // With the wild Johoos: row by row, and every field that is not 0 among them.
        const std::vector<FieldXY> withJohoos = basis.peopleFields(false, true);
        EXPECT_TRUE(std::is_sorted(withJohoos.begin(), withJohoos.end(), [](FieldXY a, FieldXY b) {
            return a.y != b.y ? a.y < b.y : a.x < b.x;
        })) << p;
        for (int y = 1; y <= s.mapHeight; ++y)
            for (int x = 1; x <= s.mapWidth; ++x)
                if (s.foreignPeople(x, y) != 0) {
                    EXPECT_NE(std::find(withJohoos.begin(), withJohoos.end(), FieldXY{x, y}), withJohoos.end())
                        << p << ": " << x << ',' << y;
                }
    }

    buildView(s, 1, sharedRandom, basis);
    const std::vector<FieldXY> clans = {{5, 5}, {29, 18}};
    for (int y = 1; y <= s.mapHeight; ++y)
        for (int x = 1; x <= s.mapWidth; ++x) {
            bool inSight = false;
            for (const FieldXY c : clans) inSight = inSight || std::hypot(x - c.x, y - c.y) < 11;
            const char surface = s.surface(x, y);
            if (s.cloudMarks(x, y) == 'r' || surface == 'f' || surface == 'k' || surface == 'h') continue;
            EXPECT_EQ(s.visibleMap(x, y) != ' ', inSight) << x << ',' << y;
        }
}

// A step of a result file shows only people: built without the map, a view gives every
// position the same people, stances and draws as the whole view, and leaves the map as it
// was. Among the clans a scout that is seen only now and then, an illusion, wild Johoos, a
// clan in sight on a field without surface (shown by no view), one out of sight, and
// clans about row 64, where a column's rows go on in a second word of bits.
TEST(PlayerView, APeopleOnlyViewHasTheViewsPeopleAndDraws) {
    auto made = test::makeState(30, 100, 3);
    GameState& s = *made;
    s.round = 1;
    s.rainClouds[1] = "ao010";
    s.player(1).johoos = 1000;  // a range of 11
    addClan(s, 1, "ae005", 100);
    addClan(s, 1, "bc018", 300, 'a');
    addClan(s, 2, "ah007", 80);
    addClan(s, 2, "ah006", 5, 's');
    addClan(s, 2, "ak009", 40);
    s.surface(11, 9) = ' ';
    addClan(s, 3, "aa020", 900);
    addClan(s, 3, "af004", 20);
    addClan(s, 1, "ad064", 60);
    addClan(s, 2, "ad071", 30);
    addClan(s, 3, "ae063", 30);
    addClan(s, 2, "ad075", 30);  // out of sight
    for (int x = 1; x <= 30; x += 7) s.underlay(x, 6) = 'j';
    s.magicOrderCount = 1;
    s.magicOrders[1] = "  1m 4ag004";
    s.currentStep = 0;

    for (int p = 0; p <= 3; ++p) {
        SCOPED_TRACE(p);
        auto whole = std::make_unique<GameState>(s);
        auto people = std::make_unique<GameState>(s);
        people->visibleMap.fill('?');
        for (std::uint32_t seed = 1; seed <= 20; ++seed) {
            Random wholeRandom(seed), peopleRandom(seed);
            ViewBasis wholeBasis, peopleBasis;
            buildView(*whole, p, wholeRandom, wholeBasis);
            buildViewPeople(*people, p, peopleRandom, peopleBasis);
            EXPECT_EQ(wholeRandom.upTo(1'000'000), peopleRandom.upTo(1'000'000)) << seed;
            for (int y = 1; y <= s.mapHeight; ++y)
                for (int x = 1; x <= s.mapWidth; ++x) {
                    ASSERT_EQ(people->ownPeople(x, y), whole->ownPeople(x, y)) << seed << ": " << x << ',' << y;
                    ASSERT_EQ(people->ownStance(x, y), whole->ownStance(x, y)) << seed << ": " << x << ',' << y;
                    ASSERT_EQ(people->foreignPeople(x, y), whole->foreignPeople(x, y)) << seed << ": " << x << ',' << y;
                    ASSERT_EQ(people->visibleMap(x, y), '?') << x << ',' << y;
                }
            EXPECT_EQ(peopleBasis.peopleFields(false, true), wholeBasis.peopleFields(false, true)) << seed;
        }
    }
}

}  // namespace
}  // namespace torvinel
