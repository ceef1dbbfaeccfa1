/*
 * Checks how prepareOrders turns the order lines typed by players into lines the later evaluation
 * can use. The field at the start of a line becomes the five-digit number of a clan standing
 * there, or 00000 when the line is rejected, and most rejections leave a message for the player.
 * The people field decides whether the whole clan obeys or a new clan is split off, which takes
 * people, goods and possibly a transport load with it. The tests put clans and lines into a fresh
 * fixture, call prepareOrders once and then read back the lines, messages and clan records, so the
 * setup must be complete before that call.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "evaluation/command_language.h"
#include "evaluation/evaluation_fixture.h"
#include "evaluation/phases.h"

namespace torvinel {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// A rejected line loses only its field name: 00000 overwrites the first five characters, and the
// people field and program stay as they were typed.
TEST(PrepareOrders, APlayerWithoutClansHasEveryLineRejected) {
    test::EvaluationFixture f;
    f.setLines(1, {"ab012,0040,o,o", "ac003,alle,n"});
    prepareOrders(f.ctx);
    EXPECT_EQ(f.line(1, 0).view(), "00000,0040,o,o");
    EXPECT_EQ(f.line(1, 1).view(), "00000,alle,n");
    EXPECT_THAT(f.messages(1), ElementsAre("Auf ab012 steht keine Sippe !", "Auf ac003 steht keine Sippe !"));
    EXPECT_EQ(f.state->player(1).clanCount, 0);
}

// Clan numbers count per player in the order of addClan. Player 1's clan on aa001 was added second
// and so is 00002, although player 2 has a clan on the same field. Player 2's line for bb002 finds
// nothing, because only player 1 stands there.
TEST(PrepareOrders, FindsTheClanOfTheLinesOwnerOnly) {
    test::EvaluationFixture f;
    f.addClan(2, "aa001", 50);
    f.addClan(1, "bb002", 50);
    f.addClan(1, "aa001", 50);
    f.setLines(1, {"aa001,alle,n"});
    f.setLines(2, {"bb002,alle,n"});
    prepareOrders(f.ctx);
    EXPECT_EQ(f.line(1, 0).view(), "00002,alle,n");
    EXPECT_EQ(f.line(2, 0).view(), "00000,alle,n");
}

// A newClanPeople of 0 is not the same as -1: ordering 0000 does split and creates a clan without
// people.
struct PeopleCase {
    std::string_view line;
    std::string_view after;    // the line after preparation
    std::string_view message;  // empty: none
    int newClanPeople;         // -1: no split
};

// The clan has 57 people, so 0057 means the whole clan and keeps number 1, 0040 splits, and 0058
// is too many. Only four characters are read, which is why 99999 is reported as 9999. Digits count
// up to the first other character (40ab is 40), and one plus sign directly before them is allowed.
// A split puts the first order back with a comma behind it, so "n" becomes "n,".
TEST(PrepareOrders, ReadsThePeopleField) {
    const PeopleCase cases[] = {
        {"aa001,0057,n", "00001,0057,n", "", -1},
        {"aa001,alle,n", "00001,alle,n", "", -1},
        {"aa001,   a,n", "00001,   a,n", "", -1},
        {"aa001,a   ,n", "00001,a   ,n", "", -1},
        {"aa001,0040,n", "00002,0040,n,", "", 40},
        {"aa001,  40,n", "00002,  40,n,", "", 40},
        {"aa001,40ab,n", "00002,40ab,n,", "", 40},
        {"aa001,0000,n", "00002,0000,n,", "", 0},
        {"aa001,0058,n", "00000,0058,n", "Leute bewegen : auf aa001 stehen weniger als 58 Leute.", -1},
        {"aa001,99999,n", "00000,99999,n", "Leute bewegen : auf aa001 stehen weniger als 9999 Leute.", -1},
        {"aa001,-999,n", "00000,-999,n", "Leute bewegen : auf aa001 ist '-999' keine gültige Zahl von Leuten.", -1},
        {"aa001,  -5,n", "00000,  -5,n", "Leute bewegen : auf aa001 ist '  -5' keine gültige Zahl von Leuten.", -1},
        {"aa001,abc ,n", "00000,abc ,n", "Leute bewegen : auf aa001 ist 'abc ' keine gültige Zahl von Leuten.", -1},
        {"aa001,    ,n", "00000,    ,n", "Leute bewegen : auf aa001 ist '    ' keine gültige Zahl von Leuten.", -1},
        {"aa001, +40,n", "00002, +40,n,", "", 40},
        {"aa001, + 4,n", "00000, + 4,n", "Leute bewegen : auf aa001 ist ' + 4' keine gültige Zahl von Leuten.", -1},
        {"aa001,++40,n", "00000,++40,n", "Leute bewegen : auf aa001 ist '++40' keine gültige Zahl von Leuten.", -1},
        {"aa001", "00000", "Leute bewegen : auf aa001 ist '' keine gültige Zahl von Leuten.", -1},
    };
    for (const PeopleCase& c : cases) {
        test::EvaluationFixture f;
        f.addClan(1, "aa001", 57).setSupplies(570);
        f.setLines(1, {c.line});
        prepareOrders(f.ctx);
        EXPECT_EQ(f.line(1, 0).view(), c.after) << c.line;
        // The expected texts contain umlauts and go through toCp1252, since the messages are
        // compared in that encoding.
        if (c.message.empty())
            EXPECT_THAT(f.messages(1), IsEmpty()) << c.line;
        else
            EXPECT_THAT(f.messages(1), ElementsAre(toCp1252(c.message))) << c.line;
        const PlayerState& pl = f.state->player(1);
        if (c.newClanPeople < 0) {
            EXPECT_EQ(pl.clanCount, 1) << c.line;
            EXPECT_EQ(pl.clans[1].people(), 57) << c.line;
        } else {
            // Stops here if the split failed, because the checks below read clan 2. For 0040 they
            // expect 40 people there and 17 left in clan 1.
            ASSERT_EQ(pl.clanCount, 2) << c.line;
            EXPECT_EQ(pl.clans[2].people(), c.newClanPeople) << c.line;
            EXPECT_EQ(pl.clans[1].people(), 57 - c.newClanPeople) << c.line;
        }
    }
}

// Each old and new pair adds up to the amount before the split, so rounding must not lose
// anything.
struct SplitCase {
    int people, ordered, supplies, energy, stones;
    int oldSupplies, newSupplies, oldEnergy, newEnergy, oldStones, newStones;
};

// The new clan gets its share by head count, cut to a whole number, and the old clan keeps the
// rest: 79 of 80 people take 97 of 99 energy (97.76 cut) and leave 2. Elf stones are not divided
// but go as a whole to one side.
TEST(PrepareOrders, SplitSharesSuppliesEnergyAndElfStones) {
    const SplitCase cases[] = {
        {100, 40, 1000, 10, 3, 600, 400, 6, 4, 3, 0},
        // Single precision: 300 × (21 / 25.0f) truncates to 251, not 252.
        {25, 21, 300, 7, 2, 49, 251, 2, 5, 0, 2},
        {3, 1, 3, 2, 1, 2, 1, 2, 0, 1, 0},
        // Exactly half: the elf stones go with the new clan; just below half they stay.
        {80, 40, 800, 0, 5, 400, 400, 0, 0, 0, 5},
        {81, 40, 81, 0, 5, 41, 40, 0, 0, 5, 0},
        {80, 79, 0, 99, 9, 0, 0, 2, 97, 0, 9},
    };
    for (const SplitCase& c : cases) {
        test::EvaluationFixture f;
        ClanRecord& old = f.addClan(1, "ab012", c.people);
        old.setSupplies(c.supplies);
        old.setMagicEnergy(c.energy);
        old.setElfStones(c.stones);
        old.setStance('a');
        old.setWeapons(12);
        // Padding to four digits matches the width of the people field, so 1 is written as 0001.
        f.setLines(1, {fmt::format("ab012,{:04d},n", c.ordered)});
        prepareOrders(f.ctx);
        const std::string label = fmt::format("{} of {}", c.ordered, c.people);
        const PlayerState& pl = f.state->player(1);
        ASSERT_EQ(pl.clanCount, 2) << label;
        const ClanRecord& a = pl.clans[1];
        const ClanRecord& b = pl.clans[2];
        EXPECT_EQ(a.people(), c.people - c.ordered) << label;
        EXPECT_EQ(b.people(), c.ordered) << label;
        EXPECT_EQ(a.supplies(), c.oldSupplies) << label;
        EXPECT_EQ(b.supplies(), c.newSupplies) << label;
        EXPECT_EQ(a.magicEnergy(), c.oldEnergy) << label;
        EXPECT_EQ(b.magicEnergy(), c.newEnergy) << label;
        EXPECT_EQ(a.elfStones(), c.oldStones) << label;
        EXPECT_EQ(b.elfStones(), c.newStones) << label;
        // Everything else is the old clan's.
        EXPECT_EQ(b.position(), "ab012") << label;
        EXPECT_EQ(b.stance(), 'a') << label;
        EXPECT_EQ(b.weapons(), 12) << label;
        EXPECT_EQ(b.stepsLeft(), 24) << label;
        EXPECT_EQ(b.cameFrom(1), "ab012") << label;
        EXPECT_EQ(f.line(1, 0).view(), "00002," + fmt::format("{:04d}", c.ordered) + ",n,") << label;
    }
}

// The new clans stand on aa001 too, yet later lines still find clan 1, the lowest number there. It
// shrinks from 100 to 60 to 30, so the third line asks for 40 of 30 and is rejected without using
// up a clan number.
TEST(PrepareOrders, TwoSplitsFromOneFieldBothTakeFromTheFirstClan) {
    test::EvaluationFixture f;
    f.addClan(1, "aa001", 100);
    f.setLines(1, {"aa001,0040,n", "aa001,0030,s", "aa001,0040,w", "aa001,alle,o"});
    prepareOrders(f.ctx);
    const PlayerState& pl = f.state->player(1);
    ASSERT_EQ(pl.clanCount, 3);
    EXPECT_EQ(pl.clans[1].people(), 30);
    EXPECT_EQ(pl.clans[2].people(), 40);
    EXPECT_EQ(pl.clans[3].people(), 30);
    EXPECT_EQ(f.line(1, 0).view(), "00002,0040,n,");
    EXPECT_EQ(f.line(1, 1).view(), "00003,0030,s,");
    EXPECT_EQ(f.line(1, 2).view(), "00000,0040,w");
    // "alle" means the 30 people left in the first clan.
    EXPECT_EQ(f.line(1, 3).view(), "00001,alle,o");
    EXPECT_THAT(f.messages(1), ElementsAre("Leute bewegen : auf aa001 stehen weniger als 40 Leute."));
}

// The newJohoos and newEnergy fields describe the new clan; the old clan must hold exactly the
// remainder.
struct TransportCase {
    int johoos, energy;
    std::string_view program;
    int newJohoos, newEnergy;
    std::string_view message;
    std::string_view after;
};

// A leading johoo or trans token is carried out during the split and removed from the line. It
// replaces the usual share: with 20 energy, trans:magie:5 moves 5 where 40 of 100 people would get
// 8. Asking for more than the clan has moves all of it with a message for trans, but nothing for
// plain johoo. An unknown good such as gold is dropped and the usual share applies.
TEST(PrepareOrders, TransportTokensOfASplitOf40People) {
    const TransportCase cases[] = {
        {50, 0, "johoo,n", 40, 0, "", "00002,0040,n"},
        {30, 0, "johoo,n", 0, 0, "Leute bewegen : auf aa001 stehen weniger als 40 Johoos.", "00002,0040,n"},
        {500, 0, "trans:johoo:300,n", 200, 0, "Auf aa001 : 40 Leute können nicht 300 Johoos transportieren.",
         "00002,0040,n"},
        {100, 0, "trans:johoo:150,n", 100, 0, "Johoos transportieren : auf aa001 stehen weniger als 150 Johoos.",
         "00002,0040,n"},
        {100, 0, "trans:johoo:60,n", 60, 0, "", "00002,0040,n"},
        // A negative amount counts as none.
        {100, 0, "trans:johoo:-50,n", 0, 0, "", "00002,0040,n"},
        {0, 3, "trans:magie:5,n", 0, 3, "Magie transportieren : auf aa001 hast du weniger als 5 Magie.", "00002,0040,n"},
        {0, 20, "trans:magie:5,n", 0, 5, "", "00002,0040,n"},
        {0, 20, "trans:magie:-5,n", 0, 0, "", "00002,0040,n"},
        {0, 20, "trans:gold:5,n", 0, 8, "", "00002,0040,n"},
        // Any other first token is put back, rebuilt from its parts.
        {0, 20, "n,s", 0, 8, "", "00002,0040,n,s"},
        {0, 0, "rufe::hallo,n", 0, 0, "", "00002,0040,rufe:hallo,n"},
        {0, 0, "bef:a:,n", 0, 0, "", "00002,0040,bef:a,n"},
        {0, 0, "", 0, 0, "", "00002,0040,"},
        {0, 0, ",n", 0, 0, "", "00002,0040,,n"},
    };
    for (const TransportCase& c : cases) {
        test::EvaluationFixture f;
        ClanRecord& old = f.addClan(1, "aa001", 100);
        old.setJohoos(c.johoos);
        old.setMagicEnergy(c.energy);
        f.setLines(1, {"aa001,0040," + std::string(c.program)});
        prepareOrders(f.ctx);
        const PlayerState& pl = f.state->player(1);
        ASSERT_EQ(pl.clanCount, 2) << c.program;
        EXPECT_EQ(pl.clans[2].johoos(), c.newJohoos) << c.program;
        // Holds for the cases with a message as well: a refused or reduced transport must not
        // change the sum of both clans.
        EXPECT_EQ(pl.clans[1].johoos(), c.johoos - c.newJohoos) << c.program;
        EXPECT_EQ(pl.clans[2].magicEnergy(), c.newEnergy) << c.program;
        EXPECT_EQ(pl.clans[1].magicEnergy(), c.energy - c.newEnergy) << c.program;
        if (c.message.empty())
            EXPECT_THAT(f.messages(1), IsEmpty()) << c.program;
        else
            EXPECT_THAT(f.messages(1), ElementsAre(toCp1252(c.message))) << c.program;
        EXPECT_EQ(f.line(1, 0).view(), c.after) << c.program;
    }
}

TEST(PrepareOrders, ASplitLineOf140CharactersKeepsItsFirstOrder) {
    // The first token is taken to look for a transport and put back; it came out of the same
    // line, so it fits back even though the line is full.
    for (std::string_view first : {"o", "rufe:ab001:hallo", "bef:a:"}) {
        test::EvaluationFixture f;
        f.addClan(1, "aa001", 100);
        std::string line = "aa001,0040," + std::string(first);
        while (line.size() + 2 <= 140) line += ",s";
        // Each ",s" adds two characters, so an odd start stops at 139. One more "s" then fills the
        // line, whose last order becomes "ss".
        if (line.size() < 140) line += "s";
        ASSERT_EQ(line.size(), 140u);
        f.setLines(1, {line});
        prepareOrders(f.ctx);
        ASSERT_EQ(f.state->player(1).clanCount, 2) << first;
        const std::string rebuilt = splitToken(first).rebuilt();
        // The 12 covers the eleven characters of "00002,0040," and the comma after the rebuilt
        // token.
        EXPECT_EQ(f.line(1, 0).view().substr(0, 12 + rebuilt.size()), "00002,0040," + rebuilt + ",") << first;
        // Rebuilding can shorten the token, as "bef:a:" becomes "bef:a", and the rest moves left
        // by that much. Comparing up to the end of the line also shows that nothing was cut off or
        // added.
        EXPECT_EQ(f.line(1, 0).view().substr(line.size() - 4 - (first.size() - rebuilt.size())),
                  std::string_view(line).substr(line.size() - 4))
            << first;
    }
    // A single token that fills the line comes back as its first 40 characters.
    test::EvaluationFixture f;
    f.addClan(1, "aa001", 100);
    // The prefix "rufe:ab001:" has 11 characters, so the token has 129 and together with
    // "aa001,0040," fills the 140.
    const std::string token = "rufe:ab001:" + std::string(129 - 11, 'x');
    f.setLines(1, {"aa001,0040," + token});
    ASSERT_EQ(f.line(1, 0).size(), 140u);
    prepareOrders(f.ctx);
    EXPECT_EQ(f.line(1, 0).view(), "00002,0040," + token.substr(0, 40) + ",");
}

// Both alle and a number equal to the clan's size mean the whole clan. No split takes place, so
// the token is removed without moving anything, and without a message even though it asks for
// goods.
TEST(PrepareOrders, AWholeClanDropsALeadingJohooOrTransToken) {
    test::EvaluationFixture f;
    f.addClan(1, "aa001", 100).setJohoos(80);
    f.addClan(1, "aa002", 100);
    f.setLines(1, {"aa001,alle,johoo,n", "aa002,0100,trans:magie:5,trans:johoo:3,s"});
    prepareOrders(f.ctx);
    EXPECT_EQ(f.line(1, 0).view(), "00001,alle,n");
    // Only the first token goes; the second costs a step later and does nothing.
    EXPECT_EQ(f.line(1, 1).view(), "00002,0100,trans:johoo:3,s");
    EXPECT_THAT(f.messages(1), IsEmpty());
    EXPECT_EQ(f.state->player(1).clans[1].johoos(), 80);
}

TEST(PrepareOrders, NoSplitBeyond200Clans) {
    test::EvaluationFixture f;
    // The clans spread over 25 fields with eight on each, so the order line has to pick clan 1
    // from several on its field.
    for (int c = 1; c <= kMaxClans; ++c) f.addClan(1, formatCoord(1 + c % 5, 1 + c / 5 % 5), 100);
    const std::string field(f.state->clan(1, 1).position());
    f.setLines(1, {field + ",0040,n", field + ",alle,s"});
    prepareOrders(f.ctx);
    EXPECT_EQ(f.line(1, 0).view(), "00000,0040,n");
    // The refused split leaves clan 1 untouched, and the next line for the same field still works.
    EXPECT_EQ(f.line(1, 1).view(), "00001,alle,s");
    EXPECT_THAT(f.messages(1), ElementsAre("Du hast zu viele Sippen !"));
    EXPECT_EQ(f.state->player(1).clanCount, kMaxClans);
}

TEST(PrepareOrders, NewClansTakeTheirNamesFromThePlayersList) {
    test::EvaluationFixture f;
    // The list must exist before prepareOrders runs. Its lines end in CR LF, and neither character
    // may end up in the clan's name.
    f.dir.write("sippen01.txt", "1\r\nWolfssippe\r\n");
    f.addClan(1, "aa001", 100);
    f.setLines(1, {"aa001,0040,n"});
    prepareOrders(f.ctx);
    EXPECT_EQ(f.state->clan(1, 2).name(), "Wolfssippe");
    EXPECT_EQ(f.state->clan(1, 1).name(), "Sippe 1-1");
}

// Outside input of every shape: lines stay within 140 characters, clans within 200, and
// nothing is created or lost by splitting.
TEST(PrepareOrders, SurvivesArbitraryLinesAndKeepsTheTotals) {
    test::EvaluationFixture f;
    // Starting with 190 clans leaves room for only ten splits, so the limit of 200 is within reach
    // of the random lines.
    for (int c = 1; c <= 190; ++c) {
        ClanRecord& clan = f.addClan(1, formatCoord(1 + c % 5, 1 + c / 5 % 5), 1000 + c);
        clan.setJohoos(c * 7);
        clan.setMagicEnergy(c % 100);
        clan.setSupplies(c * 13);
    }
    // Reads clanCount anew at each call, so the second call includes the clans created by
    // splitting. Clans count from 1.
    auto totals = [&] {
        std::array<long, 4> t{};
        const PlayerState& pl = f.state->player(1);
        for (int c = 1; c <= pl.clanCount; ++c) {
            t[0] += pl.clans[c].people();
            t[1] += pl.clans[c].johoos();
            t[2] += pl.clans[c].magicEnergy();
            t[3] += pl.clans[c].supplies();
        }
        return t;
    };
    const auto before = totals();
    const std::string_view alphabet = "aabcj0123456789,,,::- tnosw";
    // The fixed seed makes a failure repeatable. The bounds below treat upTo as including both 0
    // and its argument: upTo(7) reaches the eighth people entry.
    Random r(7);
    MoveLines& lines = f.state->moveLines[1];
    for (OrderLine& line : lines) {
        // Columns and rows run from 1 to 5, the same block the clans stand on, so the lines reach
        // the people field instead of failing for want of a clan.
        std::string text = formatCoord(1 + r.upTo(4), 1 + r.upTo(4)) + ",";
        // Mixes valid splits, whole clans, unreadable numbers and 9999, which is more than the
        // largest clan's 1190 people. The last entry puts a transport token where the number
        // belongs.
        const char* people[] = {"0040", "alle", "-999", "abc ", "    ", "9999", "0001", "trans:johoo:-9"};
        text += people[r.upTo(7)];
        text += ",";
        while (text.size() < 140) text += alphabet[r.upTo(static_cast<int>(alphabet.size()) - 1)];
        line = text;
    }
    prepareOrders(f.ctx);
    EXPECT_LE(f.state->player(1).clanCount, kMaxClans);
    EXPECT_EQ(totals(), before);
    for (const OrderLine& line : lines) {
        EXPECT_LE(line.size(), kMoveLineLength);
        // CommandLine is given a non-const line here. Casting const away is allowed because the
        // lines themselves are not const, and only the number is read.
        const int clan = CommandLine(const_cast<OrderLine&>(line)).clanNumber();
        // Zero marks a rejected line; other numbers must name an existing clan, which may be one
        // created by this very call.
        EXPECT_TRUE(clan >= 0 && clan <= f.state->player(1).clanCount) << line.view();
    }
}

}  // namespace
}  // namespace torvinel
