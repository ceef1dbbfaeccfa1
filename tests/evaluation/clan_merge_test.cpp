/*
 * Runs three evaluation phases on small hand-built states and checks the clans, artefact fields
 * and messages they leave. mergeClans gathers a realm's clans on one field into the first and
 * leaves the others in the list with no people. updateClans then removes clans with fewer than
 * five people, moves the rest up and puts elf stones they still carried on the map, so merged
 * stones must be taken out before it runs. sightForeignClans only reports what each realm can see.
 * Clans and realms are numbered from 1 here.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "evaluation/evaluation_fixture.h"
#include "evaluation/phases.h"

namespace torvinel {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

TEST(MergeClans, TwoClansOnOneFieldBecomeOneWithWeightedConstitutionAndWeapons) {
    test::EvaluationFixture f;
    // This reference is read again after more clans are added and after the merge, so the fixture
    // has to keep its records in place.
    ClanRecord& first = f.addClan(1, "ac003", 300);
    first.setConstitution(9);
    first.setWeapons(40);
    first.setJohoos(5);
    first.setSupplies(100);
    first.setMagicEnergy(60);
    first.setElfStones(2);
    first.setStance('a');
    first.setLossPercent(12);
    ClanRecord& second = f.addClan(1, "ac003", 100);
    second.setConstitution(5);
    second.setWeapons(0);
    second.setJohoos(7);
    second.setSupplies(50);
    second.setMagicEnergy(50);
    second.setElfStones(3);
    second.setCameFrom(1, "ab001");
    f.addClan(1, "ad003", 40);
    f.addClan(2, "ac003", 70);  // another realm's clan is never merged

    mergeClans(f.ctx);
    EXPECT_EQ(first.people(), 400);
    // Constitution and weapons are averages weighted by people, so 300 and 100 people count three
    // to one: 9 * 0.75 + 5 * 0.25 = 8, and 40 * 0.75 + 0 = 30 weapons.
    EXPECT_EQ(first.constitution(), 8);  // trunc(6.75 + 1.25)
    EXPECT_EQ(first.weapons(), 30);
    EXPECT_EQ(first.johoos(), 12);
    EXPECT_EQ(first.supplies(), 150);
    // Goods and stones are simply added, but magic energy stops at 99 where 60 + 50 would give
    // 110. Stance and loss percent stay those of the first clan.
    EXPECT_EQ(first.magicEnergy(), 99);
    EXPECT_EQ(first.elfStones(), 5);
    EXPECT_EQ(first.stance(), 'a');
    EXPECT_EQ(first.lossPercent(), 12);
    EXPECT_EQ(first.cameFrom(1), "ac003");
    EXPECT_EQ(first.cameFrom(2), "ab001");
    EXPECT_EQ(second.people(), 0);
    EXPECT_EQ(second.elfStones(), 0);
    EXPECT_EQ(second.supplies(), 0);
    EXPECT_EQ(second.name(), "Sippe 1-2");
    EXPECT_EQ(f.state->clan(2, 1).people(), 70);

    updateClans(f.ctx);
    ASSERT_EQ(f.state->player(1).clanCount, 2);
    // The emptied second clan is gone, so the former third clan moves up to number 2; clan numbers
    // do not survive this phase.
    EXPECT_EQ(f.state->clan(1, 2).position(), "ad003");
    EXPECT_EQ(f.state->artefactField(3, 3), '.');  // the emptied clan had no stones left
    EXPECT_EQ(f.progress.pausedMs, 2000);
}

TEST(MergeClans, ThreeClansEndInTheFirstAndFullValuesAreCut) {
    test::EvaluationFixture f;
    ClanRecord& first = f.addClan(1, "ac003", 6000);
    first.setElfStones(5);
    first.setCameFrom(2, "aa001");
    f.addClan(1, "ac003", 5000).setElfStones(6);
    // A clan that is already empty sits in the middle; the merge must get past it, as clans 4 and
    // 5 are still taken in.
    f.addClan(1, "ac003", 0);
    f.addClan(1, "ac003", 10).setCameFrom(1, "ae005");
    f.addClan(1, "ac003", 10).setCameFrom(1, "ad004");
    mergeClans(f.ctx);
    // The sums would be 11020 people and 11 stones; both are cut to the highest value allowed, and
    // the surplus is lost.
    EXPECT_EQ(first.people(), 9999);
    EXPECT_EQ(first.elfStones(), 9);
    // Previous positions fill the free slots; a fourth finds none and is dropped.
    EXPECT_EQ(first.cameFrom(1), "ac003");
    EXPECT_EQ(first.cameFrom(2), "aa001");
    // The same position may appear twice; ac003 also takes the last slot, which leaves no room for
    // ae005 and ad004.
    EXPECT_EQ(first.cameFrom(3), "ac003");
    for (int c = 2; c <= 5; ++c) EXPECT_EQ(f.state->clan(1, c).people(), 0) << c;
}

TEST(UpdateClans, ClansBelowFivePeopleVanishAndDropTheirElfStones) {
    test::EvaluationFixture f;
    f.addClan(1, "aa001", 3).setElfStones(1);
    f.addClan(1, "ab001", 10).setElfStones(4);
    f.addClan(1, "ac001", 4).setElfStones(2);
    f.addClan(1, "ad001", 20);
    f.addClan(2, "ae005", 4);
    updateClans(f.ctx);
    ASSERT_EQ(f.state->player(1).clanCount, 2);
    // The survivors keep their order and are renumbered: the clan from ab001 becomes 1 and the one
    // from ad001 becomes 2.
    EXPECT_EQ(f.state->clan(1, 1).people(), 10);
    EXPECT_EQ(f.state->clan(1, 1).elfStones(), 4);
    EXPECT_EQ(f.state->clan(1, 2).people(), 20);
    EXPECT_EQ(f.state->artefactField(1, 1), 's');
    EXPECT_EQ(f.state->artefactField(2, 1), '.');
    EXPECT_EQ(f.state->artefactField(3, 1), 's');
    // Letters give the column and digits the row, so this is ad001. A field shows a single
    // character, so the second of the two stones dropped on ac001 turns up here, even though a
    // clan stands on the field.
    EXPECT_EQ(f.state->artefactField(4, 1), 's');
    EXPECT_EQ(f.state->player(2).clanCount, 0);
    // A second run must change nothing, including for realm 2, which now has no clans at all.
    updateClans(f.ctx);
    EXPECT_EQ(f.state->player(2).clanCount, 0);
    EXPECT_EQ(f.state->player(1).clanCount, 2);
}

// One foreign clan's field, the sight range of the realm looking from ac003, and whether a report
// is expected.
struct SightCase {
    const char* foreign;
    double range;
    bool seen;
};

TEST(SightForeignClans, ReportsForeignClansStrictlyWithinTheSightRange) {
    const SightCase cases[] = {
        {"ae005", 3.0, true},   // 2 columns and 2 rows: 2.83
        {"af003", 3.0, false},  // exactly 3
        {"af003", 3.01, true},
        {"ac003", 3.0, false},  // the same field
        {"ag003", 3.0, false},  // a wider sight is needed: 4
        {"ag003", 4.5, true},
    };
    for (const SightCase& c : cases) {
        SCOPED_TRACE(c.foreign);
        // A fresh state for each case keeps messages from adding up; the 8 by 8 map has room for
        // ag003 in column 7.
        test::EvaluationFixture f(8, 8);
        f.state->player(1).sightRange = c.range;
        f.state->player(2).playerName = "Bert";
        f.addClan(1, "ac003", 50);
        f.addClan(2, c.foreign, 120);
        sightForeignClans(f.ctx);
        if (c.seen)
            EXPECT_THAT(f.messages(1), ElementsAre(fmt::format("Auf {} steht Bert mit 120 Leuten.", c.foreign)));
        else
            EXPECT_THAT(f.messages(1), IsEmpty());
    }
}

TEST(SightForeignClans, AClanSeenByTwoOwnClansIsReportedOnceAndBothWaysAlike) {
    test::EvaluationFixture f(8, 8);
    f.state->player(1).playerName = "Anna";
    f.state->player(2).playerName = "Bert";
    f.addClan(1, "ac003", 50);
    f.addClan(1, "ad003", 50);
    f.addClan(2, "ac004", 70);
    f.addClan(2, "ac003", 30);  // on the field of Anna's first clan, seen from her second
    sightForeignClans(f.ctx);
    // Reports follow the order of the foreign clans. Bert's second clan shares a field with Anna's
    // first, which does not report it at distance 0, but her clan on ad003 sees it from one field
    // away.
    EXPECT_THAT(f.messages(1), ElementsAre("Auf ac004 steht Bert mit 70 Leuten.", "Auf ac003 steht Bert mit 30 Leuten."));
    EXPECT_THAT(f.messages(2), ElementsAre("Auf ac003 steht Anna mit 50 Leuten.", "Auf ad003 steht Anna mit 50 Leuten."));
}

}  // namespace
}  // namespace torvinel
