/*
 * Checks the fixed-width text records and the game state built on them: coordinates, clan and
 * settlement records, step snapshots, message lists and the reset. The record tests start from
 * fromTemplate, write through the setters and compare both the getters and the raw text, because a
 * value out of range has to be clamped without shifting the columns after it. The state tests work
 * through references into one GameState, so a write to a live clan shows at once in the state's
 * own queries.
 */
#include "state/game_state.h"

#include <gtest/gtest.h>

#include "support/test_support.h"

namespace torvinel {
namespace {

// The first letter is the block (x - 1) / 26 and the second the column within it. Column 131 gives
// 130 / 26 = 5 and remainder 0, hence "fa", one past the last column "ez".
TEST(FieldCoord, FormatsTheFiveBlocksOfColumns) {
    EXPECT_EQ(formatCoord(1, 1), "aa001");
    EXPECT_EQ(formatCoord(26, 100), "az100");
    EXPECT_EQ(formatCoord(27, 5), "ba005");
    EXPECT_EQ(formatCoord(130, 100), "ez100");
    EXPECT_EQ(formatCoord(131, 1), "fa001");
}

TEST(FieldCoord, ParseIsTheInverseOfFormatForEveryColumnAndRow) {
    for (int x = 1; x <= 130; ++x)
        for (int y = 0; y <= 999; ++y) ASSERT_EQ(parseCoord(formatCoord(x, y)), (FieldXY{x, y}));
    // Parsing uses the five characters of the coordinate and ignores what follows them.
    EXPECT_EQ(parseCoord("ab012junk"), (FieldXY{2, 12}));
    EXPECT_EQ(clampToMap({0, 101}, 130, 100), (FieldXY{1, 100}));
    EXPECT_EQ(clampToMap({131, -4}, 130, 100), (FieldXY{130, 1}));
}

TEST(ClanRecord, TemplateReadsAsANewClan) {
    ClanRecord c = ClanRecord::fromTemplate();
    EXPECT_EQ(c.text.size(), 72u);
    EXPECT_EQ(c.stance(), 'v');
    EXPECT_EQ(c.elfStones(), 0);
    EXPECT_EQ(c.people(), 1000);
    EXPECT_EQ(c.constitution(), 9);
    EXPECT_EQ(c.johoos(), 0);
    EXPECT_EQ(c.weapons(), 0);
    EXPECT_EQ(c.magicEnergy(), 0);
    EXPECT_EQ(c.supplies(), 1000);
    EXPECT_EQ(c.stepsLeft(), 0);
    EXPECT_EQ(c.name(), "");
    EXPECT_EQ(c.lossPercent(), 0);
}

TEST(ClanRecord, WritesClampAndKeepTheLayout) {
    ClanRecord c = ClanRecord::fromTemplate();
    c.setPosition("ab012");
    c.setPeople(12345);
    c.setJohoos(-3);
    c.setWeapons(100);
    c.setElfStones(12);
    c.setName("Abcdefghijklmnopqrstuvwxyz1234");
    c.setLossPercent(100);
    c.setCameFrom(1, "ab011");
    // In the digits, 12345 people are capped at 9999, 12 Elf stones at 9, -3 Johoos at 0 and 100
    // weapons at 99. The name is cut to 25 characters, and a loss of 100 is stored as 99.
    EXPECT_EQ(c.text.view(), "ab012v99999900009900100000Abcdefghijklmnopqrstuvwxyab011          990000");
    EXPECT_EQ(c.people(), 9999);
    EXPECT_EQ(c.name(), "Abcdefghijklmnopqrstuvwxy");
    EXPECT_EQ(c.lossPercent(), 100);
    // A shorter name must overwrite the whole name column, or letters of the old one would remain.
    c.setName("Kurz");
    EXPECT_EQ(c.name(), "Kurz");
    EXPECT_EQ(c.text.size(), 72u);
}

TEST(SettlementRecord, PercentagesAndExtentClamp) {
    SettlementRecord s = SettlementRecord::fromTemplate();
    s.setMaxFarmPercent(100);
    // Two digits cannot hold 100, so it is stored as 99 and read back as 100.
    EXPECT_EQ(s.text().slice(9, 2), "99");
    EXPECT_EQ(s.maxFarmPercent(), 100);
    s.setMaxFarmPercent(-5);
    EXPECT_EQ(s.text().slice(9, 2), "00");
    s.setExtent(0);
    EXPECT_EQ(s.text().slice(11, 2), "01");
    s.setExtent(3);
    EXPECT_EQ(s.fortification(), 12);
    EXPECT_EQ(s.fields[1], "-----");
    EXPECT_EQ(s.text().size(), 55u);
}

TEST(GameState, StepSnapshotsServePositionStanceAndPeopleOnly) {
    auto state = test::makeState();
    ClanRecord& live = state->clan(1, 1);
    live = ClanRecord::fromTemplate();
    live.setPosition("aa001");
    live.setWeapons(7);
    // This is a copy by value, so the setters below leave the live clan with 1000 people and 7
    // weapons.
    ClanRecord snapshot = live;
    snapshot.setPeople(40);
    snapshot.setPosition("ab002");
    snapshot.setWeapons(1);
    // The indexes are clan, then step. With currentStep at 3 the position and people come from
    // here, while clan() still returns the live record.
    state->player(1).stepClans[1][3] = snapshot;
    state->currentStep = 3;
    EXPECT_EQ(state->clanPeople(1, 1), 40);
    EXPECT_EQ(state->clanPosition(1, 1), "ab002");
    EXPECT_EQ(state->clan(1, 1).weapons(), 7);
    state->currentStep = 0;
    EXPECT_EQ(state->clanPeople(1, 1), 1000);
}

TEST(MessageList, CutsLongTextsAndStopsAt499Entries) {
    auto state = test::makeState();
    state->appendMessage(1, "");
    EXPECT_EQ(state->player(1).messages.count, 1);
    EXPECT_EQ(state->player(1).messages.entries[1], "");

    std::string text(200, 'x');
    text[90] = 'A';
    text[180] = 'B';
    state->appendMessage(1, text);
    const MessageList& m = state->player(1).messages;
    // The empty text took entry 1, and 200 characters are cut into 90 + 90 + 20, which fill
    // entries 2 to 4.
    ASSERT_EQ(m.count, 4);
    EXPECT_EQ(m.entries[2].size(), 90u);
    EXPECT_EQ(m.entries[3].at(0), 'A');
    EXPECT_EQ(m.entries[4].size(), 20u);
    EXPECT_EQ(m.entries[4].at(0), 'B');

    state->appendFight(1, std::string(1000, 'y'));  // at most five pieces
    EXPECT_EQ(state->player(1).fights.count, 5);

    // Three pieces would need entries 499 to 501; the first fits and the rest are dropped.
    state->player(1).contacts.count = 498;
    state->appendContact(1, text);
    EXPECT_EQ(state->player(1).contacts.count, 499);

    state->appendMessage(0, "nobody reads this");
    EXPECT_EQ(state->player(0).messages.count, 0);
}

TEST(GameState, ResetClearsPlayersLayersAndCountsButNotRecords) {
    auto state = std::make_unique<GameState>();
    state->player(3).clanCount = 5;
    state->player(3).food = 9;
    state->player(3).messages.count = 4;
    state->surface(7, 8) = 'w';
    state->influence(7, 8) = 3;
    state->clan(3, 1).setPeople(77);
    state->wind = "nord";
    state->settlementCount = 2;
    resetState(*state);
    EXPECT_EQ(state->playerCount, 0);
    EXPECT_EQ(state->player(3).clanCount, 0);
    EXPECT_EQ(state->player(3).food, 0);
    EXPECT_EQ(state->player(3).messages.count, 0);
    EXPECT_EQ(state->player(3).growthRate, 12);
    EXPECT_EQ(state->player(3).strategyCode, "00000000000000000000");
    EXPECT_EQ(state->surface(7, 8), '.');
    EXPECT_EQ(state->influence(7, 8), 0);
    EXPECT_EQ(state->wind, "west");
    EXPECT_EQ(state->rainClouds[2], "aa001");
    EXPECT_EQ(state->settlementCount, 0);
    // The record keeps its old content after a reset, so clanCount has to decide which records are
    // valid.
    EXPECT_EQ(state->clan(3, 1).people(), 77);
}

}  // namespace
}  // namespace torvinel
