/*
 * Checks what happens when clans of several realms stand on one field: contact, fights and their
 * loot, flight, food theft, dropped elf stones and the taking of settlements. A test places clans
 * with a stance, adds programs, alliances or artefacts where needed, runs one or more steps and
 * then reads the clan records and the realms' report lists. Where chance matters, the generator is
 * seeded just before the encounter by replaying the draws in the order the encounter makes them,
 * so a change in that order breaks these tests. The last test fills the tables and also runs the
 * phases that follow the actions.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>

#include "evaluation/encounters.h"
#include "evaluation/evaluation_fixture.h"
#include "evaluation/phases.h"

namespace torvinel {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// Index 0 is left empty so that a player number picks its name directly.
constexpr const char* kNames[] = {"", "Anna", "Bert", "Cara", "Dora"};

// A small island with named realms and no alliances. In a realm's allies string the character at
// position q - 1 tells whether it has declared player q an ally, '1' for yes.
struct Meeting : test::EvaluationFixture {
    explicit Meeting(int players = 2, int width = 5, int height = 5) : EvaluationFixture(width, height, players) {
        for (int p = 1; p <= players; ++p) {
            // The name table ends at player 4, so higher numbers get a generated name.
            state->player(p).playerName = p < 5 ? kNames[p] : fmt::format("Reich {}", p);
            state->player(p).allies = std::string(players, '0');
        }
    }

    // Returns a reference to the record in the state, so a test can keep it and read the outcome
    // there after the encounter.
    ClanRecord& clanOn(int player, std::string_view field, int people, char stance = 'v') {
        ClanRecord& c = addClan(player, field, people);
        c.setStance(stance);
        return c;
    }
    // Declares q an ally of p in one direction: ally(1, 2) sets the second character of player 1's
    // string and leaves player 2's alone. A mutual alliance takes two calls.
    void ally(int p, int q) { state->player(p).allies.put(q - 1, "1"); }

    // Seeds the generator with the first seed whose draws pass the check.
    void seedWhere(const std::function<bool(Random&)>& check) {
        // The loop has no upper limit, so the check must be one that some seed can pass. The check
        // uses up draws of the probe, and the real generator is then seeded afresh, so the
        // encounter sees those same draws from the start.
        for (std::uint32_t seed = 1;; ++seed) {
            Random probe(seed);
            if (check(probe)) {
                random.seed(seed);
                return;
            }
        }
    }

    // Entries count from 1 up to and including count, so slot 0 is skipped.
    std::vector<std::string> list(const MessageList& l) const {
        std::vector<std::string> out;
        for (int i = 1; i <= l.count; ++i) out.push_back(l.entries[i].str());
        return out;
    }
    std::vector<std::string> fights(int p) const { return list(state->player(p).fights); }
    std::vector<std::string> contacts(int p) const { return list(state->player(p).contacts); }

    void encounter(int step = 1) { resolveEncounters(ctx, step); }
};

// The attacker draw with player 1 the only aggressive one: draws until it gives 0.
bool attackerIsPlayerOne(Random& r, int players = 2) {
    // A draw of 0 stands for player 1. Other values name a realm that is not aggressive or no
    // player at all and are drawn again. Afterwards the generator stands just behind the attacker
    // draw, so a caller can test the next draw, such as the one for a flight.
    while (r.upTo(players) != 0) {
    }
    return true;
}

// The same realms meet in all three steps, yet one report is left, because a contact is told once
// a round. Bert and Cara appear once each although Bert has two clans on the field.
TEST(Encounters, ThreeRealmsWithoutAggressionGetOneContactReportEachOncePerRound) {
    Meeting m(3);
    m.clanOn(1, "ac003", 50);
    m.clanOn(2, "ac003", 60);
    m.clanOn(2, "ac003", 70);
    m.clanOn(3, "ac003", 80);
    m.clanOn(3, "ab002", 80);  // alone on its field
    for (int step = 1; step <= 3; ++step) m.encounter(step);
    EXPECT_THAT(m.contacts(1), ElementsAre("ac003 : Kontakt mit Bert / Cara"));
    EXPECT_THAT(m.contacts(2), ElementsAre("ac003 : Kontakt mit Anna / Cara"));
    EXPECT_THAT(m.contacts(3), ElementsAre("ac003 : Kontakt mit Anna / Bert"));
    EXPECT_THAT(m.messages(3), ElementsAre("ac003 : Kontakt mit Anna / Bert"));
    EXPECT_THAT(m.fights(1), IsEmpty());
    EXPECT_EQ(m.state->surface(3, 3), '.');
}

// Anna's clan is aggressive but empty, so it neither starts a fight nor counts as a contact for
// Bert.
TEST(Encounters, AClanWithoutPeopleMeetsNobody) {
    Meeting m;
    m.clanOn(1, "ac003", 0, 'a');
    m.clanOn(2, "ac003", 60);
    m.encounter();
    EXPECT_THAT(m.contacts(1), IsEmpty());
    EXPECT_THAT(m.contacts(2), IsEmpty());
    EXPECT_EQ(m.state->clan(2, 1).people(), 60);
}

// On equal strength the defender counts as the winner, which is why Bert gets the won fight and
// only Anna's report says total. His loss is still 100 x 100 / 100 = 100, so nobody is left. The
// battle mark saves the ground 'q' in the underlay and wipes the magic of the field.
TEST(Encounters, EqualStrengthsLeaveBothSidesWithoutPeople) {
    Meeting m;
    m.state->surface(3, 3) = 'q';
    m.state->magic(3, 3) = '7';
    m.clanOn(1, "ac003", 100, 'a');
    m.clanOn(2, "ac003", 100);
    m.encounter(5);
    for (int p : {1, 2}) {
        EXPECT_EQ(m.state->clan(p, 1).people(), 0) << p;
        EXPECT_EQ(m.state->clan(p, 1).lossPercent(), 100) << p;
    }
    EXPECT_EQ(m.state->clan(1, 1).stepsLeft(), 0);
    // The attacker's side loses on equal strength; the winner loses R x P / Q = R.
    EXPECT_THAT(m.fights(1), ElementsAre("ac003, 5. Schritt : Kampf gegen Bert (-100) : (-100, total)"));
    EXPECT_THAT(m.fights(2), ElementsAre("ac003, 5. Schritt : Kampf gegen Anna (-100) : (-100)"));
    EXPECT_THAT(m.messages(2), ElementsAre("ac003, 5. Schritt : Kampf gegen Anna (-100) : (-100)"));
    EXPECT_EQ(m.state->player(2).wonFights, 1);
    EXPECT_EQ(m.state->player(1).wonFights, 0);
    EXPECT_EQ(m.state->surface(3, 3), 'k');
    EXPECT_EQ(m.state->underlay(3, 3), 'q');
    EXPECT_EQ(m.state->magic(3, 3), '0');
}

// The loss of 100 out of 300 is 33 per cent, cut to a whole number. The loser's 50 supplies go to
// the living winner, 10 + 50 = 60, and its two elf stones become artefacts on ac003 and the next
// field to the east. Since the surface was already a fire, the underlay must keep 'q' and not take
// over 'f'.
TEST(Encounters, TheWinnerLosesInProportionTakesTheLootAndPauses) {
    Meeting m;
    m.state->surface(3, 3) = 'f';  // a fire keeps its own saved ground
    m.state->underlay(3, 3) = 'q';
    ClanRecord& defender = m.clanOn(1, "ac003", 100);
    defender.setSupplies(50);
    defender.setElfStones(2);
    m.clanOn(2, "ac003", 0).setSupplies(500);  // left dead here earlier: gets no share
    ClanRecord& attacker = m.clanOn(2, "ac003", 300, 'a');
    attacker.setSupplies(10);
    m.setLines(2, {"00001,alle,o", "00002,alle,w", "00003,alle,o"});
    m.encounter(2);

    EXPECT_EQ(attacker.people(), 200);  // 300 - 300 x 100 / 300
    EXPECT_EQ(attacker.lossPercent(), 33);
    EXPECT_EQ(attacker.supplies(), 60);  // all the loot: one winner
    EXPECT_EQ(m.state->clan(2, 1).supplies(), 500);
    EXPECT_EQ(defender.people(), 0);
    EXPECT_EQ(defender.lossPercent(), 100);
    EXPECT_EQ(defender.stepsLeft(), 0);
    EXPECT_EQ(defender.supplies(), 0);
    EXPECT_EQ(defender.elfStones(), 0);
    EXPECT_EQ(m.state->artefactField(3, 3), 's');
    EXPECT_EQ(m.state->artefactField(4, 3), 's');
    std::string pauses;
    // The 39 pauses are put in front of the orders still to come, so those are delayed and not
    // lost. The third line gets none.
    for (int i = 0; i < 39; ++i) pauses += "p,";
    EXPECT_EQ(m.line(2, 0).view(), "00001,alle," + pauses + "o");
    EXPECT_EQ(m.line(2, 1).view(), "00002,alle," + pauses + "w");
    EXPECT_EQ(m.line(2, 2).view(), "00003,alle,o");
    EXPECT_THAT(m.fights(2), ElementsAre("ac003, 2. Schritt : Kampf gegen Anna (-100) : (-100, +50 Vorrat)"));
    EXPECT_THAT(m.fights(1), ElementsAre("ac003, 2. Schritt : Kampf gegen Bert (-100) : (-100, total)"));
    EXPECT_EQ(m.state->surface(3, 3), 'k');
    EXPECT_EQ(m.state->underlay(3, 3), 'q');
}

// Cara is aggressive too, but since Anna is drawn as the attacker, Cara fights on Bert's side.
// Together they have 50 + 50 + 10 = 110 against 300, so Anna loses 110 and keeps 190. The reports
// give the enemy's whole loss first and the realm's own loss after it.
TEST(Encounters, TwoRealmsOpposeTheAttackerTogetherAndShareNothingOfLaterLoot) {
    Meeting m(3);
    m.clanOn(1, "ac003", 300, 'a');
    m.clanOn(2, "ac003", 50).setSupplies(40);
    m.clanOn(2, "ac003", 50).setSupplies(40);
    m.clanOn(3, "ac003", 10, 'a');
    m.seedWhere([](Random& r) {
        for (;;) {  // the attacker draw, Anna and Cara aggressive: Anna is drawn first
            const int o = r.upTo(3);
            if (o == 0 || o == 2) return o == 0;
        }
    });
    m.encounter();
    EXPECT_EQ(m.state->clan(3, 1).people(), 0);
    EXPECT_EQ(m.state->clan(2, 2).people(), 0);
    EXPECT_EQ(m.state->clan(1, 1).people(), 300 - 300 * 110 / 300);
    // Winners are handled before losers with higher numbers: their loot is not shared.
    EXPECT_EQ(m.state->clan(1, 1).supplies(), 0);
    EXPECT_THAT(m.fights(2), ElementsAre("ac003, 1. Schritt : Kampf gegen Anna (-110) : (-100, total)"));
    EXPECT_THAT(m.fights(3), ElementsAre("ac003, 1. Schritt : Kampf gegen Anna (-110) : (-10, total)"));
    EXPECT_THAT(m.fights(1), ElementsAre("ac003, 1. Schritt : Kampf gegen Bert (-100) Cara (-10) : (-110)"));
    m.encounter(2);  // nobody left to fight
    EXPECT_EQ(m.fights(1).size(), 1u);
}

// The clan killed in step 1 still lies on ac003 in step 6. Its 40 supplies went to the winner
// then, so the second fight adds just the 5 of the newcomer, 45 in all. The winner is down to 250
// by then and still beats 100.
TEST(Encounters, ADeadClansSuppliesAreLootedOnlyOnce) {
    Meeting m;
    m.clanOn(1, "ac003", 50).setSupplies(40);
    ClanRecord& late = m.clanOn(1, "ab002", 100);
    late.setSupplies(5);
    ClanRecord& winner = m.clanOn(2, "ac003", 300, 'a');
    m.encounter(1);
    EXPECT_EQ(winner.supplies(), 40);
    late.setPosition("ac003");  // arrives in a later step and loses there as well
    m.encounter(6);
    EXPECT_EQ(late.people(), 0);
    EXPECT_EQ(winner.supplies(), 45);
    EXPECT_THAT(m.fights(2), ElementsAre("ac003, 1. Schritt : Kampf gegen Anna (-50) : (-50, +40 Vorrat)",
                                         "ac003, 6. Schritt : Kampf gegen Anna (-100) : (-100, +5 Vorrat)"));
    EXPECT_EQ(m.state->player(2).wonFights, 2);
}

// Bert's fight list and Anna's contact list are full, so neither the list nor the messages take
// that report, and Bert's victory is not counted either. The fight itself goes on: Anna's clan
// dies. Bert's contact and Anna's fight report still fit and arrive.
TEST(Encounters, AFullListTakesNoReportAndTheWinnerNoWonFightButTheFightTakesPlace) {
    Meeting m;
    for (int i = 0; i < kMaxMessages; ++i) {
        m.state->appendFight(2, "alt");
        m.state->appendContact(1, "alt");
    }
    m.clanOn(1, "ac003", 50, 'a');
    m.clanOn(2, "ac003", 100);
    m.clanOn(1, "ab002", 50);
    m.clanOn(2, "ab002", 50);
    m.encounter();
    EXPECT_EQ(m.state->clan(1, 1).people(), 0);
    EXPECT_EQ(m.state->player(2).wonFights, 0);
    EXPECT_EQ(m.state->player(2).fights.count, kMaxMessages);
    EXPECT_THAT(m.messages(2), ElementsAre("ab002 : Kontakt mit Anna"));  // no fight report
    EXPECT_THAT(m.messages(1), ElementsAre("ac003, 1. Schritt : Kampf gegen Bert (-50) : (-50, total)"));
}

struct AllyCase {
    bool firstAggressive, secondAggressive, firstAlliesSecond, secondAlliesFirst, fight;
};

// An alliance binds the realm that declared it. The 60 people of clan 2 lose to 100 whoever
// attacks, so 0 people left means a fight and 60 means none, even where both are aggressive.
TEST(Encounters, AlliesFightOnlyWhenAnAggressiveOneHasNotDeclaredTheOtherAnAlly) {
    const AllyCase cases[] = {
        {true, false, true, false, false},   // the attacker spares its ally
        {true, false, false, true, true},    // a one-sided alliance does not protect the ally
        {true, true, true, false, true},     // the ally attacks too and has not declared the attacker
        {true, true, true, true, false},     // mutual allies, both aggressive
        {false, false, false, false, false}, // nobody aggressive
    };
    for (const AllyCase& c : cases) {
        Meeting m;
        m.clanOn(1, "ac003", 100, c.firstAggressive ? 'a' : 'v');
        m.clanOn(2, "ac003", 60, c.secondAggressive ? 'a' : 'v');
        if (c.firstAlliesSecond) m.ally(1, 2);
        if (c.secondAlliesFirst) m.ally(2, 1);
        m.encounter();
        SCOPED_TRACE(::testing::Message() << c.firstAggressive << c.secondAggressive << c.firstAlliesSecond
                                          << c.secondAlliesFirst);
        EXPECT_EQ(m.fights(1).size(), c.fight ? 1u : 0u);
        EXPECT_EQ(m.contacts(1).size(), c.fight ? 0u : 1u);
        EXPECT_EQ(m.state->clan(2, 1).people(), c.fight ? 0 : 60);
    }
}

// Two draws matter: the first settles the attacker, the second, below 67, lets the clan escape. It
// moves from (3, 3) to (4, 4) and loses the rest of its program, though not the start of the line.
// With nobody left to oppose Anna there is no report of a fight and no battle mark, and both
// realms get a message about the flight.
TEST(Encounters, AnEscapingClanLeavesItsSideWithoutStrengthAndNoFightFollows) {
    Meeting m;
    m.clanOn(1, "ac003", 100, 'a');
    m.clanOn(2, "ac003", 100, 'f');
    m.setLines(2, {"00001,alle,n,n,n"});
    m.seedWhere([](Random& r) { return attackerIsPlayerOne(r) && r.upTo(100) < 67; });
    m.encounter(4);
    EXPECT_EQ(m.state->clan(2, 1).position(), "ad004");
    EXPECT_EQ(m.state->clan(2, 1).people(), 100);
    EXPECT_EQ(m.state->clan(1, 1).people(), 100);
    EXPECT_EQ(m.line(2, 0).view(), "00001,alle,");
    EXPECT_THAT(m.messages(2), ElementsAre("ac003, 4. Schritt : Deine Sippe mu\xdf" "te fliehen."));
    EXPECT_THAT(m.messages(1), ElementsAre("ac003, 4. Schritt : Deine Sippe ist geflohen."));
    EXPECT_THAT(m.fights(1), IsEmpty());
    EXPECT_EQ(m.state->surface(3, 3), '.');
}

// A draw of 67 or more keeps the clan on the field, and it fights with its full 50 people. The
// attacker pays 100 x 50 / 100 = 50, and the report of the failed flight comes before that of the
// fight.
TEST(Encounters, AFailedFlightFightsOn) {
    Meeting m;
    m.clanOn(1, "ac003", 100, 'a');
    m.clanOn(2, "ac003", 50, 'f');
    m.seedWhere([](Random& r) { return attackerIsPlayerOne(r) && r.upTo(100) >= 67; });
    m.encounter(4);
    EXPECT_EQ(m.state->clan(2, 1).position(), "ac003");
    EXPECT_EQ(m.state->clan(2, 1).people(), 0);
    EXPECT_EQ(m.state->clan(1, 1).people(), 50);
    EXPECT_THAT(m.messages(2), ElementsAre("ac003, 4. Schritt : Deine Sippe konnte leider nicht fliehen.",
                                           "ac003, 4. Schritt : Kampf gegen Anna (-50) : (-50, total)"));
}

// One step south-east of ae005 would leave the map, so the target is the corner itself. The flight
// still counts as successful: both clans share the field, yet nobody dies.
TEST(Encounters, AFleeingClanInTheSouthEastCornerStaysThere) {
    Meeting m;
    m.clanOn(1, "ae005", 100, 'a');
    m.clanOn(2, "ae005", 100, 'f');
    m.seedWhere([](Random& r) { return attackerIsPlayerOne(r) && r.upTo(100) < 67; });
    m.encounter();
    EXPECT_EQ(m.state->clan(2, 1).position(), "ae005");
    EXPECT_EQ(m.state->clan(2, 1).people(), 100);
}

struct FortCase {
    int attackers;
    int attackerLeft, defenderLeft;
};

// The bonus raises the strength, but losses are taken from real people. Against 139 the defenders
// lose 100 x 139 / 140, cut to 99, and one survives. With 141 attackers the loss is 140, and again
// one is left. At 140 against 140 the attacker's side loses, but the winner's loss is total as
// well.
TEST(Encounters, ADefenderOnItsOwnSettlementOfExtentFiveFightsAtOnePointFourTimes) {
    // 100 defenders count 140: 139 attackers lose, 140 lose with everyone on both sides, 141 win.
    const FortCase cases[] = {{139, 0, 100 - 100 * 139 / 140}, {140, 0, 0}, {141, 141 - 141 * 140 / 141, 0}};
    for (const FortCase& c : cases) {
        Meeting m;
        SettlementRecord& s = m.state->settlement(++m.state->settlementCount);
        s = SettlementRecord::fromTemplate();
        s.setPosition("ac003");
        s.setOwner(2);
        s.setExtent(5);
        m.clanOn(1, "ac003", c.attackers, 'a');
        m.clanOn(2, "ac003", 100);
        m.encounter();
        SCOPED_TRACE(c.attackers);
        EXPECT_EQ(m.state->clan(1, 1).people(), c.attackerLeft);
        EXPECT_EQ(m.state->clan(2, 1).people(), c.defenderLeft);
    }
}

// Each artefact adds a tenth, so two turn 100 into 120. The attacker needs more than the
// defender's strength, so 119 is the largest clan it can beat here; it loses 100 x 119 / 120, cut
// to 99, and keeps one person.
TEST(Encounters, ArtefactsStrengthenTheirRealm) {
    Meeting m;
    m.state->player(1).artefactCount = 2;  // 100 count 120
    m.clanOn(1, "ac003", 100, 'a');
    m.clanOn(2, "ac003", 119);
    m.encounter();
    EXPECT_EQ(m.state->clan(2, 1).people(), 0);
    EXPECT_EQ(m.state->clan(1, 1).people(), 100 - 100 * 119 / 120);
}

// The first draw, below 34, lets the theft succeed and the second sets the amount, from 40 to 80
// here. The victim's 500 food and 100 people are both above that, so no limit cuts it. The thief's
// message names ad004, because it has fled by then, while the victim's names ac003. A meeting that
// ends in theft is not reported as a contact.
TEST(Encounters, AThiefTakesTheDrawnAmountFleesAndLosesItsProgram) {
    Meeting m;
    m.state->player(1).food = 7;
    m.state->player(2).food = 500;
    m.clanOn(1, "ac003", 40, 'n');
    m.clanOn(2, "ac003", 100);
    m.setLines(1, {"00001,alle,o,o"});
    m.seedWhere([](Random& r) { return r.upTo(100) < 34; });
    // Copied after seeding and before the encounter, which moves the real generator on. The copy
    // then skips the draw for success to reach the amount.
    Random probe = m.random;
    probe.upTo(100);
    const int amount = probe.upTo(40) + 40;
    m.encounter(3);
    EXPECT_EQ(m.state->player(2).food, 500 - amount);
    EXPECT_EQ(m.state->player(1).food, 7 + amount);
    EXPECT_EQ(m.state->clan(1, 1).position(), "ad004");
    EXPECT_EQ(m.line(1, 0).view(), "00001,alle,");
    EXPECT_THAT(m.messages(1), ElementsAre(fmt::format(
                                   "ad004, 3. Schritt : Nahrungsdiebstahl an Bert ist gelungen (+{} Vorr\xe4te).", amount)));
    EXPECT_THAT(m.messages(2), ElementsAre(fmt::format(
                                   "ac003, 3. Schritt : Du hast durch Diebstahl {} Vorr\xe4te an Anna verloren.", amount)));
    EXPECT_THAT(m.contacts(1), IsEmpty());
}

// A thief gets no more than one unit for each person of the victim and no more than the realm has:
// 30 people limit the loot in the first case, the stock of 25 in the second.
TEST(Encounters, TheLootIsBoundedByTheVictimsFoodAndPeople) {
    struct Case {
        int food, victims, taken;
    };
    for (const Case c : {Case{500, 30, 30}, Case{25, 100, 25}}) {
        Meeting m;
        m.state->player(1).food = c.food;
        m.clanOn(1, "ac003", c.victims);
        m.clanOn(2, "ac003", 100, 'n');  // the thief may be the second clan of the pair
        m.seedWhere([](Random& r) { return r.upTo(100) < 34; });
        m.encounter();
        EXPECT_EQ(m.state->player(1).food, c.food - c.taken);
        EXPECT_EQ(m.state->player(2).food, c.taken);
    }
}

// The seed would let a theft succeed, so it is the rule that stops the thief in all three
// variants, and it keeps its place and its program. Bert without food ends the meeting with no
// contact report; an ally or a settlement centre leads to the usual contact.
TEST(Encounters, NoTheftFromTheFoodlessFromAlliesOrOnASettlementCentre) {
    for (int variant = 0; variant < 3; ++variant) {
        Meeting m;
        m.state->player(2).food = variant == 0 ? 0 : 500;
        if (variant == 1) m.ally(1, 2);
        if (variant == 2) {
            SettlementRecord& s = m.state->settlement(++m.state->settlementCount);
            s = SettlementRecord::fromTemplate();
            s.setPosition("ac003");
        }
        m.clanOn(1, "ac003", 40, 'n');
        m.clanOn(2, "ac003", 100);
        m.setLines(1, {"00001,alle,o,o"});
        m.seedWhere([](Random& r) { return r.upTo(100) < 34; });
        m.encounter();
        SCOPED_TRACE(variant);
        EXPECT_EQ(m.state->clan(1, 1).position(), "ac003");
        EXPECT_EQ(m.line(1, 0).view(), "00001,alle,o,o");
        EXPECT_EQ(m.state->player(2).food, variant == 0 ? 0 : 500);
        // A failed theft ends the meeting; the others meet as usual.
        EXPECT_EQ(m.contacts(1).size(), variant == 0 ? 0u : 1u);
    }
}

// upTo(2) can give 0, 1 or 2, and the attacker is the draw plus one, so 2 would name a third
// player who does not exist. Both clans are aggressive, which means that 0 and 1 are both valid
// and just a 2 has to be repeated.
TEST(Encounters, AnAttackerDrawOfThePlayerCountIsDrawnAgain) {
    Meeting m;
    m.clanOn(1, "ac003", 100, 'a');
    m.clanOn(2, "ac003", 100, 'a');
    // A seed whose first value is the highest: upTo(2) gives 2, which names no player.
    m.seedWhere([](Random& r) { return r.next() == Random::kMax; });
    // Works out the expected attacker from a copy, repeating the draw until it names one of the
    // two players.
    Random probe = m.random;
    ASSERT_EQ(probe.upTo(2), 2);
    int second = probe.upTo(2);
    while (second == 2) second = probe.upTo(2);
    const int attacker = second + 1;
    m.encounter();
    // Equal strengths: the attacker's side reports the total loss.
    EXPECT_THAT(m.fights(attacker), ElementsAre(::testing::EndsWith("(-100, total)")));
    // With two players, 3 minus the attacker's number is the other one. The winner's report gives
    // its loss without the word total, although its people are gone too.
    EXPECT_THAT(m.fights(3 - attacker), ElementsAre(::testing::EndsWith(": (-100)")));
}

// The first field is where the clan stands; of the other two, the one that differs from it is the
// field to step away from. With the other at (4, 2) the clan goes from (3, 3) to (2, 4), opposite
// on both axes. If all three are the same the step is one to the south-east, and at the corner (5,
// 5) there is nowhere further to go.
TEST(Encounters, FleeTargetStepsAwayFromTheOtherField) {
    Meeting m;
    const GameState& s = *m.state;
    EXPECT_EQ(fleeTarget(s, {3, 3}, {3, 3}, {3, 3}), (FieldXY{4, 4}));
    EXPECT_EQ(fleeTarget(s, {3, 3}, {2, 3}, {3, 3}), (FieldXY{4, 3}));
    EXPECT_EQ(fleeTarget(s, {3, 3}, {3, 3}, {4, 2}), (FieldXY{2, 4}));
    EXPECT_EQ(fleeTarget(s, {5, 5}, {5, 5}, {5, 5}), (FieldXY{5, 5}));
}

struct StoneCase {
    const char* name;
    std::string_view field;
    int stones;
    std::vector<FieldXY> taken;     // artefacts already lying there
    std::vector<FieldXY> expected;  // where the stones end
};

// A stone looks for the next field without an artefact: eastwards along the row, then down the
// last column. From the last row it goes up one field, as from ad005 with (4, 5) taken to (5, 5)
// and then (5, 4). Once that way is exhausted, the search starts again at (1, 1) and runs along
// the first row.
TEST(Encounters, ElfStonesSpillEastwardsDownTheEdgeAndOnPastTheCorner) {
    const StoneCase cases[] = {
        {"free field", "ab002", 1, {}, {{2, 2}}},
        {"eastwards", "ab002", 3, {{2, 2}}, {{3, 2}, {4, 2}, {5, 2}}},
        {"down the east edge", "ad002", 3, {{4, 2}}, {{5, 2}, {5, 3}, {5, 4}}},
        {"up once from the last row", "ad005", 2, {{4, 5}}, {{5, 5}, {5, 4}}},
        // The rules' walk would swing between ae004 and ae005 forever.
        {"south-east corner", "ae005", 2, {{5, 5}, {5, 4}}, {{1, 1}, {2, 1}}},
        {"corner from above", "ae003", 1, {{5, 3}, {5, 4}, {5, 5}}, {{1, 1}}},
    };
    for (const StoneCase& c : cases) {
        SCOPED_TRACE(c.name);
        Meeting m;
        for (FieldXY f : c.taken) m.state->artefactField[f] = 's';
        m.clanOn(1, c.field, 0).setElfStones(c.stones);
        dropElfStones(*m.state, 1, 1);
        EXPECT_EQ(m.state->clan(1, 1).elfStones(), 0);
        int marked = 0;
        // Counting the marks on the whole map shows that no stone was lost and none landed on a
        // field beyond the expected ones.
        for (int y = 1; y <= 5; ++y)
            for (int x = 1; x <= 5; ++x) marked += m.state->artefactField(x, y) == 's';
        EXPECT_EQ(marked, static_cast<int>(c.taken.size() + c.expected.size()));
        for (FieldXY f : c.expected) EXPECT_EQ(m.state->artefactField[f], 's') << f.x << "," << f.y;
    }
}

// The search has to end even when no field is free, and the clan's stones are set to 0 all the
// same. The field just east of the map is read as well, to show that no stone spilled over the
// edge.
TEST(Encounters, ElfStonesOnAMapFullOfArtefactsAreLost) {
    for (int size : {1, 3}) {
        Meeting m(2, size, size);
        for (int y = 1; y <= size; ++y)
            for (int x = 1; x <= size; ++x) m.state->artefactField(x, y) = 's';
        m.clanOn(1, "aa001", 0).setElfStones(9);
        dropElfStones(*m.state, 1, 1);
        EXPECT_EQ(m.state->clan(1, 1).elfStones(), 0);
        EXPECT_EQ(m.state->artefactField(size + 1, 1), '.');
    }
}

// A settlement changes hands when the clans with people on its centre all belong to one realm and
// that realm is not the owner yet. An owner with 50 people there keeps it against a rival, one
// whose clan is empty loses it, and a centre with no clans keeps its owner.
TEST(Settlements, OneRealmsClansAloneTakeAnUnownedSettlementTwoRealmsDoNot) {
    struct Case {
        int owner;
        std::vector<std::pair<int, int>> clans;  // player, people on the centre
        int newOwner;
    };
    const Case cases[] = {
        {0, {{1, 50}, {1, 30}}, 1},
        {0, {{1, 50}, {2, 30}}, 0},
        {0, {{2, 0}, {1, 30}}, 1},
        {2, {{2, 50}, {1, 30}}, 2},
        {2, {{2, 0}, {1, 30}}, 1},  // the owner's clan there has no people
        {2, {}, 2},
    };
    for (const Case& c : cases) {
        Meeting m;
        SettlementRecord& s = m.state->settlement(++m.state->settlementCount);
        s = SettlementRecord::fromTemplate();
        s.setPosition("ac003");
        s.setOwner(c.owner);
        for (auto [player, people] : c.clans) m.clanOn(player, "ac003", people);
        m.clanOn(1, "ac004", 100);  // beside the centre: no claim
        occupySettlements(m.ctx, 1);
        EXPECT_EQ(s.owner(), c.newOwner);
        // The message goes to the realm that took the settlement, and a change from one owner to
        // another uses the same text as taking an unowned one.
        if (c.newOwner != c.owner)
            EXPECT_THAT(m.messages(c.newOwner), ElementsAre("Siedlung auf ac003 wurde besetzt."));
        else
            EXPECT_THAT(m.messages(1), IsEmpty());
    }
}

// Every realm has its full number of clans on one field, with stances mixed so that fights,
// flights and thefts occur together. The test does not predict who wins; it checks that lists stop
// at their limits, that dead clans keep their place in the table and that the number of
// settlements is unchanged.
TEST(Encounters, TwelveRealmsOfTwoHundredClansOnOneFieldStayWithinTheTables) {
    Meeting m(12);
    m.state->settlementCount = kMaxSettlements;
    for (int s = 1; s <= kMaxSettlements; ++s) {
        m.state->settlement(s) = SettlementRecord::fromTemplate();
        // The first settlement lies under the crowd; the others fill the table from a position off
        // the 5 × 5 island.
        m.state->settlement(s).setPosition(s == 1 ? "ac003" : "ee100");
    }
    static constexpr char kStances[] = {'a', 'v', 'f', 'n', 's', 'a', 'f'};
    for (int p = 1; p <= 12; ++p) {
        m.state->player(p).food = 1000;
        for (int c = 1; c <= kMaxClans; ++c) {
            // The formula spreads sizes from 5 to 504, so no clan starts empty. Player 1's first
            // clan gets 5 + 48 = 53 people and stance 'f'.
            ClanRecord& clan = m.clanOn(p, "ac003", 5 + (p * 37 + c * 11) % 500, kStances[(p + c) % 7]);
            clan.setElfStones(c % 3);
            clan.setSupplies(c);
        }
        m.setLines(p, {});
    }
    runActions(m.ctx);
    for (int p = 1; p <= 12; ++p) {
        const PlayerState& pl = m.state->player(p);
        for (const MessageList* l : {&pl.fights, &pl.contacts, &pl.messages}) EXPECT_LE(l->count, kMaxMessages);
        EXPECT_EQ(pl.clanCount, kMaxClans);
    }
    EXPECT_EQ(m.state->settlementCount, kMaxSettlements);
    EXPECT_EQ(m.state->surface(3, 3), 'k');
    // These later phases start from the state the fights left behind and may add messages to lists
    // that are already long, so the limit is checked once more at the end.
    mergeClans(m.ctx);
    updateClans(m.ctx);
    sightForeignClans(m.ctx);
    for (int p = 1; p <= 12; ++p) EXPECT_LE(m.state->player(p).messages.count, kMaxMessages);
}

}  // namespace
}  // namespace torvinel
