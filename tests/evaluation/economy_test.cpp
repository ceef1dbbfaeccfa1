// The economic steps of the change of round, each run alone on a 5 × 5 island.
#include <cmath>

#include <fmt/format.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "evaluation/draws.h"
#include "evaluation/evaluation_fixture.h"
#include "evaluation/new_round.h"

namespace torvinel {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;
using Strings = std::vector<std::string>;

// Anna and Bert on a 5 × 5 island of barren open land.
struct Island : test::EvaluationFixture {
    // All ground starts with fertility 0, so a test raises just the fields it cares about and the
    // choice of farmland or the yield of wood depends on nothing else.
    Island() {
        state->fertility.fill('0');
        state->maxFertility.fill('0');
        state->player(1).playerName = "Anna";
        state->player(2).playerName = "Bert";
    }
    PlayerState& anna() { return state->player(1); }
    PlayerState& bert() { return state->player(2); }

    // Settlement numbers start at 1, because the count is raised before the record is fetched. The
    // returned number is the one to pass to state->settlement(). The extent includes the centre:
    // extent 2 means one further field, which the test has to enter with setField and mark on the
    // map itself.
    int addSettlement(std::string_view centre, int owner, int extent) {
        SettlementRecord& s = state->settlement(++state->settlementCount);
        s = SettlementRecord::fromTemplate();
        s.setPosition(centre);
        s.setOwner(owner);
        s.setExtent(extent);
        // The centre must not look like open land, or it would be a candidate for farming in its
        // own block.
        state->surface[parseCoord(centre)] = 'l';
        return state->settlementCount;
    }
};
struct Economy : Island, ::testing::Test {};

// The cases pin the limit from both sides: 19 people get nothing and 20 get one unit. A clan of
// 100 still gets nothing on fertility 3 or on farmland, so size does not make up for the wrong
// ground. Each unit of wood is also counted in woodGain and reported by one message.
TEST_F(Economy, WoodNeedsTwentyPeopleOnDenseForestAndThinsItOnce) {
    struct Case {
        std::vector<int> people;  // clans of Anna on ab002
        char surface, fertility;
        int wood;
        char fertilityAfter;
    } cases[] = {
        {{19}, '.', '4', 0, '4'},
        {{20}, '.', '4', 1, '2'},
        {{20, 25}, '.', '4', 2, '2'},  // both fell before the forest thins, and it thins once
        {{19, 20}, '.', '4', 1, '2'},
        {{100}, '.', '3', 0, '3'},
        {{100}, 'a', '4', 0, '4'},
    };
    for (const Case& c : cases) {
        // A fresh island per case replaces the fixture's own state, since wood, messages and clans
        // would otherwise add up from case to case.
        Island f;
        for (int people : c.people) f.addClan(1, "ab002", people);
        f.state->surface(2, 2) = c.surface;
        f.state->fertility(2, 2) = c.fertility;
        newround::harvestWood(f.ctx);
        const std::string label = fmt::format("{} clans, first {}", c.people.size(), c.people[0]);
        EXPECT_EQ(f.anna().wood, c.wood) << label;
        EXPECT_EQ(f.anna().woodGain, c.wood) << label;
        // This is the count constructor of vector: wood 0 expects no message at all, wood 2
        // expects the same text twice.
        EXPECT_EQ(f.messages(1), Strings(c.wood, "Auf Feld ab002 wurde Holz geerntet.")) << label;
        EXPECT_EQ(f.state->fertility(2, 2), c.fertilityAfter) << label;
    }
}

// Bert's clan is added first, yet both realms get their unit. The forest drops from 4 to 2 after
// both have been served; thinning it after the first clan would leave the second without wood.
TEST_F(Economy, TwoRealmsOnOneForestEachGetWood) {
    addClan(2, "ac003", 20);
    addClan(1, "ac003", 20);
    state->fertility(3, 3) = '4';
    newround::harvestWood(ctx);
    EXPECT_EQ(anna().wood, 1);
    EXPECT_EQ(bert().wood, 1);
    EXPECT_EQ(state->fertility(3, 3), '2');
}

TEST_F(Economy, MiningGivesOneUnitAndSometimesExhaustsTheField) {
    // The first draw exhausts the field, the second would not.
    random.seed(test::seedWhere([](Random& r) { return r.upTo(100) < 10 && r.upTo(100) >= 10; }));
    // Clans are numbered per realm in the order of these calls, so Bert's three clans are his
    // numbers 1 to 3.
    addClan(1, "ab002", 20);
    addClan(2, "ab002", 500);  // after the first clan the gold is gone
    addClan(2, "ad004", 19);   // too few on gems
    addClan(2, "ac003", 20);
    state->surface(2, 2) = 'g';
    state->surface(4, 4) = 'e';
    state->surface(3, 3) = 'e';
    // Both steps draw from the same generator, so gold has to come first: the draw below 10 then
    // falls on Anna's gold field and the one of 10 or more on Bert's gems. Swapping the calls
    // would exhaust the gems instead.
    newround::mineGold(ctx);
    newround::mineGems(ctx);
    EXPECT_EQ(anna().gold, 1);
    EXPECT_EQ(anna().goldGain, 1);
    EXPECT_EQ(state->surface(2, 2), '.');
    // Bert's 500 people stand on the same field, but Anna's clan has already turned it into open
    // land, so they find nothing. Unlike wood, an exhausted mine is gone at once and not after the
    // last clan.
    EXPECT_EQ(bert().gold, 0);
    EXPECT_EQ(bert().gems, 1);
    EXPECT_EQ(bert().gemsGain, 1);
    EXPECT_EQ(state->surface(3, 3), 'e');
    EXPECT_EQ(state->surface(4, 4), 'e');
    EXPECT_THAT(messages(1), ElementsAre("Auf Feld ab002 wurde Gold geschürft."_cp,
                                         "Gold auf Feld ab002 ist komplett abgebaut."));
    EXPECT_THAT(messages(2), ElementsAre("Auf Feld ac003 wurden Edelsteine abgebaut."));
}

TEST_F(Economy, QuarriesGiveStone) {
    // A first draw below 10 is what exhausts the quarry. The unit of stone is still credited, and
    // its message comes before the one about the exhausted field.
    random.seed(test::seedWhere([](Random& r) { return r.upTo(100) < 10; }));
    addClan(1, "ab002", 20);
    state->surface(2, 2) = 'c';
    newround::quarryStone(ctx);
    EXPECT_EQ(anna().stone, 1);
    EXPECT_EQ(anna().stoneGain, 1);
    EXPECT_EQ(state->surface(2, 2), '.');
    EXPECT_THAT(messages(1), ElementsAre("Auf Feld ab002 wurde Stein abgebaut.",
                                         "Steinbruch auf Feld ab002 ist komplett abgebaut."));
}

TEST_F(Economy, MagicEnergyFromTheGroundUpTo99) {
    // The digit on the magic map is added to the clan's energy: 95 + 7 = 102 is cut to 99, while 3
    // + 9 = 12 stays below the limit.
    addClan(1, "ab002", 10).setMagicEnergy(95);
    addClan(1, "ac003", 10).setMagicEnergy(3);
    addClan(2, "ab002", 0).setMagicEnergy(3);
    state->magic(2, 2) = '7';
    state->magic(3, 3) = '9';
    newround::gatherMagicEnergy(ctx);
    EXPECT_EQ(state->clan(1, 1).magicEnergy(), 99);
    EXPECT_EQ(state->clan(1, 2).magicEnergy(), 12);
    EXPECT_EQ(state->clan(2, 1).magicEnergy(), 3);  // nobody there to gather
}

// Each word list holds one entry, so whatever the generator draws, the three parts can only join
// to "Goldene Krone der Ahnen" and the tests need no particular seed.
struct Artefacts : Island, ::testing::Test {
    Artefacts() {
        dir.write("Artefakte_1.txt", "1\r\nGoldene\r\n");
        dir.write("Artefakte_2.txt", "1\r\nKrone\r\n");
        dir.write("Artefakte_3.txt", "1\r\nder Ahnen\r\n");
    }
};

TEST_F(Artefacts, EveryClanOnTheFieldTakesOneAndTheFieldIsMarked) {
    addClan(1, "ab002", 10);
    addClan(1, "ab002", 10);
    addClan(2, "ac003", 10);
    state->artefactField(2, 2) = 's';
    state->surface(2, 2) = 'g';
    state->artefactField(3, 3) = 's';
    state->surface(3, 3) = 'k';  // a battle mark stays, with its ground
    state->underlay(3, 3) = 'c';
    newround::collectArtefacts(ctx);

    EXPECT_EQ(anna().artefactCount, 2);
    EXPECT_EQ(anna().artefacts[0], "Goldene Krone der Ahnen");
    EXPECT_EQ(anna().artefacts[1], "Goldene Krone der Ahnen");
    EXPECT_THAT(messages(1), ElementsAre("Auf Feld ab002 wurde ein Artefakt gefunden :", "\"Goldene Krone der Ahnen\"",
                                         "Auf Feld ab002 wurde ein Artefakt gefunden :", "\"Goldene Krone der Ahnen\""));
    // The mark 'y' goes on the surface and the ground that was there moves to the underlay, so the
    // gold field is not lost from the map.
    EXPECT_EQ(state->surface(2, 2), 'y');
    EXPECT_EQ(state->underlay(2, 2), 'g');
    EXPECT_EQ(state->artefactField(2, 2), '.');
    EXPECT_EQ(bert().artefactCount, 1);
    EXPECT_EQ(state->surface(3, 3), 'k');
    EXPECT_EQ(state->underlay(3, 3), 'c');
    EXPECT_EQ(state->artefactField(3, 3), '.');
}

// What clears the artefact from the field is the presence of a clan with people, not a successful
// pick-up. Anna's realm is full, so she gets neither artefact nor message and no 'y' mark appears,
// but the field is emptied. Bert's clan has nobody left, so his field keeps its 's'.
TEST_F(Artefacts, ARealmWithFiftyTakesNoneAndTheArtefactIsLostAllTheSame) {
    anna().artefactCount = kMaxArtefacts;
    // Slot 49 is the last one, counted from 0; it shows that a full list is not overwritten.
    anna().artefacts[49] = "Letztes";
    addClan(1, "ab002", 10);
    addClan(2, "ac003", 0);  // nobody to pick it up
    state->artefactField(2, 2) = 's';
    state->artefactField(3, 3) = 's';
    newround::collectArtefacts(ctx);
    EXPECT_EQ(anna().artefactCount, kMaxArtefacts);
    EXPECT_EQ(anna().artefacts[49], "Letztes");
    EXPECT_THAT(messages(1), IsEmpty());
    EXPECT_EQ(state->surface(2, 2), '.');
    EXPECT_EQ(state->artefactField(2, 2), '.');
    EXPECT_EQ(state->artefactField(3, 3), 's');
}

TEST_F(Economy, FarmlandIsLaidAroundTheOwnCentreMostFertileFirst) {
    // Centre ac003 with one settlement field ad004; the blocks overlap at ac003-ad004.
    const int s = addSettlement("ac003", 1, 2);
    // The field ad004 brings in a second 3 x 3 block, from (3, 3) to (5, 5). Without it neither
    // (4, 5) nor (5, 5) could be reached from the centre's block, which ends at column 4 and row
    // 4.
    state->settlement(s).setField(1, "ad004");
    state->surface(4, 4) = 'd';
    state->fertility(2, 2) = '3';
    state->fertility(3, 2) = '2';
    state->fertility(5, 5) = '4';  // only in the settlement field's block
    state->fertility(4, 5) = '4';
    state->fertility(2, 4) = '1';
    state->surface(4, 3) = 'w';
    state->fertility(4, 3) = '4';  // water is never farmed
    // 250 people with 10 per cent lost: half of them work, 125 workers make 3 fields.
    addClan(1, "ac003", 250).setLossPercent(10);
    // One field takes 40 workers, so 125 workers make 3 fields and 5 are left over. The two fields
    // of fertility 4 go first, then the one of 3; the field of fertility 2 at (3, 2) has to wait.
    newround::layFarmland(ctx);
    EXPECT_EQ(state->surface(4, 5), 'a');
    EXPECT_EQ(state->surface(5, 5), 'a');
    EXPECT_EQ(state->surface(2, 2), 'a');
    EXPECT_EQ(state->surface(3, 2), '.');
    EXPECT_EQ(state->settlement(s).farmCount(), 3);
    // Each farmed field adds its fertility plus one: 4, 4 and 3 count as 5, 5 and 4, together 14.
    // Barren ground therefore still counts as 1.
    EXPECT_EQ(state->settlement(s).fertilitySum(), 5 + 5 + 4);

    // Another clan on the centre adds its share: 40 workers, one field of the next level.
    state->clan(1, 1).setPeople(0);
    // Emptying the first clan leaves these 40 as the sole workers. There is no clearing between
    // the two calls, so the new field comes on top of the earlier ones: the count goes from 3 to 4
    // and the sum from 14 to 17.
    addClan(1, "ac003", 40);
    newround::layFarmland(ctx);
    EXPECT_EQ(state->surface(3, 2), 'a');
    EXPECT_EQ(state->surface(2, 4), '.');
    EXPECT_EQ(state->settlement(s).farmCount(), 4);
    EXPECT_EQ(state->settlement(s).fertilitySum(), 14 + 3);
    EXPECT_EQ(state->surface(4, 3), 'w');
}

// Both fields have fertility 1 and the 40 people can farm just one. Column 2 is searched before
// column 3, so (2, 4) wins over (3, 2) although it lies further south. Reversing the two loops
// would change which field is farmed.
TEST_F(Economy, WithinABlockTheWestColumnIsFarmedFirst) {
    addSettlement("ac003", 1, 1);
    state->fertility(3, 2) = '1';  // north of the centre, first in row order
    state->fertility(2, 4) = '1';  // south-west, first in column order
    addClan(1, "ac003", 40);
    newround::layFarmland(ctx);
    EXPECT_EQ(state->surface(2, 4), 'a');
    EXPECT_EQ(state->surface(3, 2), '.');
}

// The field at (2, 2) has the highest fertility in the block, so it would be farmed first if any
// of the three clans counted as workers.
TEST_F(Economy, OnlyTheOwnerOnTheCentreFarms) {
    addSettlement("ac003", 1, 1);
    state->fertility(2, 2) = '4';
    addClan(2, "ac003", 1000);  // a foreign clan on the centre
    addClan(1, "ab002", 1000);  // an own clan beside it
    addClan(1, "ac003", 39);    // too few for one field
    newround::layFarmland(ctx);
    EXPECT_EQ(state->surface(2, 2), '.');
    EXPECT_EQ(state->settlement(1).farmCount(), 0);
}

TEST_F(Economy, ListedFieldsOffTheMapAreSkipped) {
    const int s = addSettlement("ae005", 1, 3);
    state->settlement(s).setField(1, "-----");
    state->settlement(s).setField(2, "ez999");
    state->fertility(4, 4) = '2';
    // The 400 people could farm 10 fields, so land and not labour is the limit here. The centre is
    // the map's corner, which leaves (4, 4), (4, 5) and (5, 4); the last two have fertility 0 and
    // are farmed all the same.
    addClan(1, "ae005", 400);
    newround::layFarmland(ctx);
    EXPECT_EQ(state->surface(4, 4), 'a');
    EXPECT_EQ(state->settlement(s).farmCount(), 3);  // the three open fields of the corner block
}

TEST_F(Economy, ClearingFarmlandResetsEverySettlementsFarms) {
    addSettlement("ac003", 1, 1);
    state->settlement(1).setFarmCount(4);
    state->settlement(1).setFertilitySum(12);
    // Neither corner lies in the 3 x 3 block around ac003, so the clearing has to sweep the whole
    // map and not just the surroundings of settlements.
    state->surface(1, 1) = 'a';
    state->surface(5, 5) = 'a';
    newround::clearFarmland(ctx);
    EXPECT_EQ(state->surface(1, 1), '.');
    EXPECT_EQ(state->surface(5, 5), '.');
    EXPECT_EQ(state->surface(3, 3), 'l');
    EXPECT_EQ(state->settlement(1).farmCount(), 0);
    EXPECT_EQ(state->settlement(1).fertilitySum(), 0);
}

// Stance 'a' rules out growth, so a change in people could come from hunger alone. One person eats
// one unit, and the need of 1000 exactly meets the stock; the boundary belongs to the fed side.
// The amount eaten is added to foodUse, 5 + 1000 = 1005, and does not replace it.
TEST_F(Economy, FoodEqualToTheNeedIsEatenWithoutHunger) {
    addClan(1, "ab002", 600).setStance('a');
    addClan(1, "ac003", 400).setStance('a');
    anna().food = 1000;
    anna().foodUse = 5;
    newround::feedAndGrow(ctx);
    EXPECT_EQ(anna().food, 0);
    EXPECT_EQ(anna().foodUse, 1005);
    EXPECT_EQ(state->clan(1, 1).people(), 600);
    EXPECT_EQ(state->clan(1, 1).constitution(), 9);
    EXPECT_THAT(messages(1), ElementsAre("Es wurden 1000 Nahrungsvorräte verbraucht."_cp));
}

TEST_F(Economy, HungerCostsFortyPerCentOfWhatIsMissing) {
    // need 1000, food 400: (400 + 600 × 0.6) / 1000 = 76 per cent stay.
    addClan(1, "ab002", 600).setStance('a');
    // The sizes 600, 399 and 1 add up to the need of 1000. The shares are cut down to whole people
    // for each clan: 456, 303 from 303.24, and 0 from 0.76, so a clan of one dies out.
    addClan(1, "ac003", 399).setStance('a');
    addClan(1, "ad004", 1).setStance('a');
    anna().food = 400;
    for (int c = 1; c <= 3; ++c) state->clan(1, c).setStepsLeft(15);  // neither rested nor worn out
    // Hunger takes 2 points of constitution and stops at 0: 5 becomes 3, and 1 becomes 0 rather
    // than -1.
    state->clan(1, 1).setConstitution(5);
    state->clan(1, 3).setConstitution(1);
    newround::feedAndGrow(ctx);
    EXPECT_EQ(anna().food, 0);
    EXPECT_EQ(anna().foodUse, 400);
    EXPECT_EQ(state->clan(1, 1).people(), 456);
    EXPECT_EQ(state->clan(1, 2).people(), 303);  // 303.24
    EXPECT_EQ(state->clan(1, 3).people(), 0);
    EXPECT_EQ(state->clan(1, 1).constitution(), 3);
    EXPECT_EQ(state->clan(1, 2).constitution(), 7);
    EXPECT_EQ(state->clan(1, 3).constitution(), 0);
    EXPECT_THAT(messages(1), ElementsAre("Es wurden 400 Nahrungsvorräte verbraucht."_cp));
    // Bert has no clans and needs nothing.
    EXPECT_THAT(messages(2), ElementsAre("Es wurden 0 Nahrungsvorräte verbraucht."_cp));
}

// The base factor is 1.25. From round 10 on a realm below 1000 people adds (1000 - people) / 1000,
// so 500 people give 0.5 and 1000 give nothing. The result is cut to whole people, 500 x 1.375 =
// 687.5 giving 687, and held at 9999.
TEST(Growth, FactorsOfRoundRealmStanceAndLosses) {
    struct Case {
        const char* label;
        int round;
        // A leading '-' marks an unclaimed realm, which grows by 1.35 instead of 1.25.
        const char* realName;
        int people;
        // Stances 'a', 'n' and 's' stop growth altogether, including the bonus of round 10; 'v'
        // and 'f' let the clan grow.
        char stance;
        // Each per cent lost takes a twentieth off the growth: 10 leaves half and 20 leaves none.
        // A loss of 25 gives the same 500 as 20, so losses do not push the factor below 1.
        int lossPercent;
        int peopleAfter;
    } cases[] = {
        // Round 10, 500 people in the realm: 1.25 + 0.5 = 1.75, less half of 0.75 for 10 %.
        {"round 10", 10, "Anna", 500, 'v', 10, 687},
        {"round 9", 9, "Anna", 500, 'v', 10, 562},  // 1.125 without the bonus
        {"round 10, 1000 people", 10, "Anna", 1000, 'v', 0, 1250},
        {"attack", 10, "Anna", 500, 'a', 0, 500},
        {"food theft", 5, "Anna", 500, 'n', 0, 500},
        {"scouting", 5, "Anna", 500, 's', 0, 500},
        {"flight", 5, "Anna", 500, 'f', 0, 625},
        {"loss 25", 5, "Anna", 500, 'v', 25, 500},
        {"loss 20", 5, "Anna", 500, 'v', 20, 500},
        {"loss 4", 5, "Anna", 500, 'v', 4, 600},  // 1.25 - 0.2 × 0.25 = 1.2
        {"9000 people", 5, "Anna", 9000, 'v', 0, 9999},
        {"unclaimed realm", 5, "-Computer", 1000, 'v', 0, 1350},
        {"single precision", 5, "Anna", 7, 'v', 0, 8},  // 8.75
        {"unclaimed, small, round 12", 12, "-", 100, 'v', 0, 225},  // 1.35 + 0.9, in single precision
    };
    for (const Case& c : cases) {
        test::EvaluationFixture f;
        f.state->round = c.round;
        f.state->player(1).realName = c.realName;
        // Far more food than the largest case needs, so that hunger plays no part in the result.
        f.state->player(1).food = 100000;
        ClanRecord& clan = f.addClan(1, "ab002", c.people);
        clan.setStance(c.stance);
        clan.setLossPercent(c.lossPercent);
        newround::feedAndGrow(f.ctx);
        EXPECT_EQ(f.state->clan(1, 1).people(), c.peopleAfter) << c.label;
    }
}

TEST(Growth, RestedClansGainConstitutionAndBusyOnesLoseIt) {
    struct Case {
        // The cases sit on both sides of each limit: 20 or more steps left give a point, 12 to 19
        // change nothing, 11 or fewer cost one. The value stays within 0 to 9, as the last two
        // cases show.
        int stepsLeft, constitution, after;
    } cases[] = {{24, 5, 6}, {20, 5, 6}, {19, 5, 5}, {12, 5, 5}, {11, 5, 4}, {0, 5, 4}, {24, 9, 9}, {0, 0, 0}};
    for (const Case& c : cases) {
        test::EvaluationFixture f;
        f.state->player(1).food = 10000;
        ClanRecord& clan = f.addClan(1, "ab002", 100);
        clan.setStepsLeft(c.stepsLeft);
        clan.setConstitution(c.constitution);
        newround::feedAndGrow(f.ctx);
        EXPECT_EQ(f.state->clan(1, 1).constitution(), c.after) << c.stepsLeft << " steps left";
    }
}

TEST_F(Economy, TheHarvestCountsOncePerOwnClanOnTheCentre) {
    // extent 3 and fertility sum 10: 10 × (2 + 12) = 140 for each own clan on the centre.
    const int s = addSettlement("ac003", 1, 3);
    state->settlement(s).setFertilitySum(10);
    // The size of the clan has no effect: the 5 people bring in the same 140 as the 100, which
    // makes 280, and the 7 already in stock raise the food to 287.
    addClan(1, "ac003", 100);
    addClan(1, "ac003", 5);
    addClan(1, "ac003", 0);    // nobody left
    addClan(2, "ac003", 500);  // not Bert's settlement
    anna().food = 7;
    newround::bringInHarvest(ctx);
    EXPECT_EQ(anna().food, 287);
    EXPECT_EQ(anna().foodGain, 280);
    EXPECT_THAT(messages(1), ElementsAre("Nahrungs-Ernte : 280"));
    EXPECT_THAT(messages(2), ElementsAre("Nahrungs-Ernte : 0"));
}

TEST_F(Economy, AClanOfAHundredCatchesTenToFiftyJohoosWithOneDraw) {
    addClan(1, "ab002", 100);
    for (std::uint32_t seed = 1; seed <= 40; ++seed) {
        random.seed(seed);
        // The probe has the same seed as the generator under test, so it foretells the draw.
        // Comparing the next value of both further down fails if the catch took more or fewer
        // draws than one.
        Random probe(seed);
        const int expected = probe.upTo(40) + 10;
        // The catch adds to stock, gain and messages and removes the herd, so all of these are set
        // back before the next seed.
        anna().johoos = anna().johooGain = 0;
        anna().messages.clear();
        state->underlay(2, 2) = 'j';
        newround::catchJohoos(ctx);
        EXPECT_EQ(anna().johoos, expected) << seed;
        EXPECT_EQ(anna().johooGain, expected) << seed;
        EXPECT_EQ(random.next(), probe.next()) << seed;  // no second draw
        EXPECT_EQ(state->underlay(2, 2), '.');
        EXPECT_THAT(messages(1), ElementsAre(fmt::format("Auf Feld ab002 wurden {} Johoos gefangen.", expected)));
    }
}

TEST_F(Economy, ASmallClanCatchesFortyToSixtyPerCentOfItself) {
    // The first draw gives 20 + 10 = 30 > 15: the clan of 30 catches (0.4 + 0.2 × r / 100) × 30.
    const std::uint32_t seed = test::seedWhere([](Random& r) { return r.upTo(40) == 20; });
    random.seed(seed);
    Random probe(seed);
    // The result is known already; the call just moves the probe past the first draw, so that the
    // next one matches the second draw of the catch.
    probe.upTo(40);
    const int r = probe.upTo(100);
    addClan(1, "ab002", 30);
    state->underlay(2, 2) = 'j';
    newround::catchJohoos(ctx);
    // The catch is cut to a whole number: r = 50 gives 0.5 x 30 = 15. The bounds below follow from
    // r = 0 and r = 100.
    EXPECT_EQ(anna().johoos, static_cast<int>(std::trunc((r * 0.002 + 0.4) * 30)));
    EXPECT_GE(anna().johoos, 12);
    EXPECT_LE(anna().johoos, 18);
}

// The herd lasts until both realms have caught, whatever the order of the clans. Anna's empty clan
// and the one beside the herd add no message, hence one for each realm.
TEST_F(Economy, EveryClanOnTheHerdCatchesAndSightGrowsWithTheJohoos) {
    addClan(2, "ac003", 100);
    addClan(1, "ac003", 100);
    addClan(1, "ac003", 0);
    addClan(1, "ab002", 100);  // no herd here
    state->underlay(3, 3) = 'j';
    anna().johoos = 100;
    newround::catchJohoos(ctx);
    EXPECT_GE(anna().johoos, 110);
    EXPECT_GE(bert().johoos, 10);
    EXPECT_EQ(messages(1).size(), 1u);
    EXPECT_EQ(messages(2).size(), 1u);
    // Sight follows the whole stock, including the 100 Johoos held before, and not the gain of the
    // round: 110 would give about 3.88. The comparison is exact, so the expected value has to be
    // computed in float as well.
    EXPECT_EQ(anna().sightRange, 0.008f * static_cast<float>(anna().johoos) + 3.0f);
    EXPECT_EQ(bert().sightRange, 0.008f * static_cast<float>(bert().johoos) + 3.0f);
}

}  // namespace
}  // namespace torvinel
