/*
 * Pins down the round file format from both sides: fixtureState builds a complete game in memory,
 * and the stored fixture holds the same game as text. The writer has to produce that text byte for
 * byte, and the reader has to turn it back into the state, compared by expectSameRoundState after
 * asReadBack has applied what reading changes. Further tests cut the fixture into sections,
 * replace, drop or reorder them, and read the outcome through readText. The last ones use damaged,
 * oversized, missing or unwritable files and look at the verdict, the notices and what remains.
 */
#include "state/round_file.h"
#include "state/file_bounds.h"

#include <unistd.h>

#include <algorithm>
#include <functional>
#include <initializer_list>

#include <limits>

#include <gtest/gtest.h>

#include "support/test_support.h"

namespace torvinel {
namespace {

constexpr std::string_view kFixture = "round/runde003.dat";

// Ends each line with CRLF, the last one included, because the files are made of terminated lines.
// An empty string gives an empty data line, which still counts as a line.
std::string crlf(std::initializer_list<std::string_view> lines) {
    std::string out;
    for (auto line : lines) {
        out += line;
        out += "\r\n";
    }
    return out;
}

// Map layers count columns and rows from 1, strings from 0, hence the x - 1. Cells beyond the end
// of a row, and rows that are not given, keep the value they had.
void setRows(MapLayer& layer, std::initializer_list<std::string_view> rows) {
    int y = 1;
    for (auto row : rows) {
        for (int x = 1; x <= static_cast<int>(row.size()); ++x) layer(x, y) = row[x - 1];
        ++y;
    }
}

// The state of tests/fixtures/round/runde003.dat, built the way the game builds it.
std::unique_ptr<GameState> fixtureState() {
    auto s = test::makeState(6, 4, 2);
    s->round = 3;
    s->gameName = "Testinsel";
    // Players count from 1, so slot 0 is left alone. Values that are not set below stay as
    // makeState left them, and they appear in the fixture file too; a changed default would
    // therefore break the byte comparison.
    PlayerState& a = s->players[1];
    PlayerState& b = s->players[2];
    a.realName = "Anna Berg";
    b.realName = "Otto Kranz";
    a.playerName = "Anna";
    b.playerName = "Otto";
    a.realmName = "Nordreich";
    b.realmName = "Südmark"_cp;
    a.victoryCondition = b.victoryCondition = 3;
    a.strategyCode = "12345678901234567890";
    b.strategyCode = "09876543210987654321";

    setRows(s->surface, {"wwwwww", "w.lqaw", "w.j.gw", "wwwwww"});
    setRows(s->underlay, {"......", "....f.", ".j....", "......"});
    setRows(s->initialSurface, {"wwwwww", "w..q.w", "w...gw", "wwwwww"});
    setRows(s->visibleMap, {"wwwwww", "w.lqaw", "w.j.gw", "wwwwww"});
    setRows(s->fertility, {"000000", "012340", "056780", "000000"});
    setRows(s->maxFertility, {"000000", "999990", "999990", "000000"});
    setRows(s->magic, {"000000", "012300", "003210", "000000"});
    setRows(s->height, {"aaaaaa", "abcdba", "abccba", "aaaaaa"});
    setRows(s->artefactField, {"......", "....s.", "......", "......"});
    s->influence(2, 2) = s->influence(3, 2) = s->influence(4, 2) = 1;
    s->influence(2, 3) = s->influence(3, 3) = 1;
    s->influence(5, 2) = s->influence(4, 3) = s->influence(5, 3) = 2;
    s->rainClouds[1] = "ab002";
    s->rainClouds[2] = "ae003";

    ClanRecord grunwald = ClanRecord::fromTemplate();
    grunwald.setPosition("ab002");
    grunwald.setJohoos(50);
    grunwald.setWeapons(3);
    grunwald.setMagicEnergy(5);
    grunwald.setSupplies(900);
    grunwald.setStepsLeft(24);
    grunwald.setName("Grünwald"_cp);
    grunwald.setCameFrom(1, "ab002");
    ClanRecord eichentreu = ClanRecord::fromTemplate();
    eichentreu.setPosition("ad002");
    eichentreu.setStance('a');
    eichentreu.setElfStones(2);
    eichentreu.setPeople(350);
    eichentreu.setConstitution(7);
    eichentreu.setJohoos(0);
    eichentreu.setWeapons(10);
    eichentreu.setSupplies(200);
    eichentreu.setStepsLeft(24);
    eichentreu.setName("Eichentreu");
    eichentreu.setCameFrom(1, "ac002");
    eichentreu.setCameFrom(2, "ab002");
    eichentreu.setLossPercent(12);
    ClanRecord sturmfels = ClanRecord::fromTemplate();
    sturmfels.setPosition("ae003");
    sturmfels.setStance('f');
    sturmfels.setPeople(800);
    sturmfels.setConstitution(5);
    sturmfels.setJohoos(125);
    sturmfels.setWeapons(20);
    sturmfels.setMagicEnergy(40);
    sturmfels.setSupplies(1500);
    sturmfels.setStepsLeft(24);
    sturmfels.setName("Sturmfels");
    sturmfels.setCameFrom(1, "ae003");
    sturmfels.setLossPercent(100);
    a.clanCount = 2;
    a.clans[1] = grunwald;
    a.clans[2] = eichentreu;
    b.clanCount = 1;
    b.clans[1] = sturmfels;

    // Snapshots of the first two steps; the later steps stay empty.
    a.stepClanCount = 2;
    b.stepClanCount = 1;
    for (int step : {1, 2}) {
        a.stepClans[1][step] = grunwald;
        a.stepClans[2][step] = eichentreu;
        b.stepClans[1][step] = sturmfels;
    }
    // In step 1 the second clan still stands on ac002, while its final record says ad002. The
    // difference lets ReadsTheFixture show that clanPosition looks at the snapshot of the current
    // step.
    a.stepClans[2][1].setPosition("ac002");

    b.growthRate = 14;
    a.food = 1500, b.food = 800;
    a.johoos = 50, b.johoos = 125;
    a.wood = 30;
    a.stone = 12, b.stone = 4;
    b.fertilizer = 7;
    a.gold = 3;
    a.gems = 1, b.gems = 2;
    // The negative gain is deliberate: the sign has to survive writing and reading.
    a.foodGain = -20, b.foodGain = 40;
    a.johooGain = 5;
    a.woodGain = 10;
    a.stoneGain = 2, b.stoneGain = 1;
    b.fertilizerGain = 3;
    a.goldGain = 1;
    b.gemsGain = 1;
    a.foodUse = 135, b.foodUse = 80;
    b.johooUse = 2;
    a.woodUse = 4;
    b.fertilizerUse = 1;
    a.goldUse = 1;

    // Artefacts are stored from index 0, unlike clans, settlements, magic orders and messages,
    // which start at 1.
    a.artefactCount = 2;
    a.artefacts[0] = "Amulett der Weisheit";
    a.artefacts[1] = "Ring des Feuers";

    SettlementRecord lindenhoeh = SettlementRecord::fromTemplate();
    lindenhoeh.setPosition("ac002");
    lindenhoeh.setOwner(1);
    lindenhoeh.setMaxFarmPercent(50);
    lindenhoeh.setExtent(2);
    lindenhoeh.setFertilitySum(7);
    lindenhoeh.setName("Lindenhöh"_cp);
    lindenhoeh.setFarmCount(1);
    lindenhoeh.setWeaponPercent(50);
    lindenhoeh.setField(1, "ae002");
    s->settlementCount = 1;
    s->settlements[1] = lindenhoeh;
    s->magicOrderCount = 1;
    s->magicOrders[1] = "  1m 4ae003";

    a.allies = "01";
    b.allies = "10";
    a.knownMagic = "100000000000000000";
    b.knownMagic = "110100000000000000";
    s->wind = "nord";
    s->appendFight(1, "Kampf bei ae003 gegen Sturmfels gewonnen.");
    s->appendContact(2, "Kontakt mit Anna auf Feld ad002.");
    a.wonFights = 1;
    a.tweetCounter = 2;
    s->appendMessage(1, "Die Sippe Grünwald hat 5 Johoos gefangen."_cp);
    s->appendMessage(1, "Willkommen auf der Insel!");
    s->appendMessage(2, "Bündnis mit Anna geschlossen."_cp);
    a.powerScore = 140, b.powerScore = 95;
    a.fameScore = 20, b.fameScore = 35;
    a.propertyScore = 310, b.propertyScore = 180;
    // Each total is the sum of the three scores above it: 140 + 20 + 310 = 470 and 95 + 35 + 180 =
    // 310.
    a.score = 470, b.score = 310;
    a.victoryPoints = 1;
    s->zatMinutes = 1440;
    s->zatText = "17.12.2026 20:00";
    return s;
}

// What reading gives back for the built state: empty snapshots become 42 blanks and the
// sight range follows from the Johoos.
void asReadBack(GameState& s) {
    for (int p = 1; p <= s.playerCount; ++p) {
        PlayerState& pl = s.players[p];
        // The file holds the Johoos but not the sight range, so the reader works it out. A state
        // built by hand needs the same step before the two can be compared.
        pl.recomputeSightRange();
        for (int c = 1; c <= pl.stepClanCount; ++c)
            for (int step = 1; step <= kMaxSteps; ++step)
                if (pl.stepClans[c][step].text.empty()) pl.stepClans[c][step].text = std::string(42, ' ');
    }
}

// The cell is fetched through a function so that the character layers and the influence numbers
// can share one loop. It stops at the first difference, because a shifted layer would otherwise
// report hundreds of cells. The size is taken from a alone, so the caller has to make sure first
// that both maps are equally large.
void expectSameLayer(const char* name, const GameState& a, const GameState& b,
                     const std::function<int(const GameState&, int, int)>& cell) {
    for (int y = 1; y <= a.mapHeight; ++y)
        for (int x = 1; x <= a.mapWidth; ++x)
            if (cell(a, x, y) != cell(b, x, y)) {
                ADD_FAILURE() << name << " differs at " << x << "," << y;
                return;
            }
}

// Entries count from 1. The ASSERT leaves this helper when the counts differ, so the loop compares
// only entries that both lists really have; the calling function still carries on with its other
// checks.
void expectSameList(const char* name, const MessageList& a, const MessageList& b) {
    ASSERT_EQ(a.count, b.count) << name;
    for (int i = 1; i <= a.count; ++i) EXPECT_EQ(a.entries[i].view(), b.entries[i].view()) << name << " " << i;
}

using P = PlayerState;
// The whole numbers of a player as member pointers, so that one loop compares them all. A new
// number in the round file has to be added here, or the round trip tests will not notice when it
// is lost. The sight range is a double and is compared on its own.
constexpr int PlayerState::*kPlayerNumbers[] = {
    &P::victoryCondition, &P::growthRate, &P::food, &P::johoos, &P::wood, &P::stone, &P::fertilizer, &P::gold,
    &P::gems, &P::foodGain, &P::johooGain, &P::woodGain, &P::stoneGain, &P::fertilizerGain, &P::goldGain,
    &P::gemsGain, &P::foodUse, &P::johooUse, &P::woodUse, &P::stoneUse, &P::fertilizerUse, &P::goldUse,
    &P::gemsUse, &P::wonFights, &P::tweetCounter, &P::powerScore, &P::fameScore, &P::propertyScore, &P::score,
    &P::victoryPoints};

// Everything the round file stores, compared.
void expectSameRoundState(const GameState& a, const GameState& b) {
    EXPECT_EQ(a.gameName.view(), b.gameName.view());
    // Counts and map size are asserted, not just expected, because the loops below run up to the
    // values of a and index b with them. A mismatch ends the comparison here, before unrelated
    // entries are set against each other.
    ASSERT_EQ(a.playerCount, b.playerCount);
    ASSERT_EQ(a.mapWidth, b.mapWidth);
    ASSERT_EQ(a.mapHeight, b.mapHeight);
    for (int p = 1; p <= a.playerCount; ++p) {
        SCOPED_TRACE("player " + std::to_string(p));
        const PlayerState& x = a.players[p];
        const PlayerState& y = b.players[p];
        EXPECT_EQ(x.realName.view(), y.realName.view());
        EXPECT_EQ(x.playerName.view(), y.playerName.view());
        EXPECT_EQ(x.realmName.view(), y.realmName.view());
        for (auto field : kPlayerNumbers) EXPECT_EQ(x.*field, y.*field);
        EXPECT_EQ(x.strategyCode.view(), y.strategyCode.view());
        ASSERT_EQ(x.clanCount, y.clanCount);
        for (int c = 1; c <= x.clanCount; ++c) EXPECT_EQ(x.clans[c].text.view(), y.clans[c].text.view()) << c;
        ASSERT_EQ(x.stepClanCount, y.stepClanCount);
        for (int c = 1; c <= x.stepClanCount; ++c)
            for (int step = 1; step <= kMaxSteps; ++step)
                EXPECT_EQ(x.stepClans[c][step].text.view(), y.stepClans[c][step].text.view()) << c << "/" << step;
        EXPECT_DOUBLE_EQ(x.sightRange, y.sightRange);
        ASSERT_EQ(x.artefactCount, y.artefactCount);
        for (int i = 0; i < x.artefactCount; ++i) EXPECT_EQ(x.artefacts[i].view(), y.artefacts[i].view());
        EXPECT_EQ(x.allies.view(), y.allies.view());
        EXPECT_EQ(x.knownMagic.view(), y.knownMagic.view());
        expectSameList("fights", x.fights, y.fights);
        expectSameList("contacts", x.contacts, y.contacts);
        expectSameList("messages", x.messages, y.messages);
    }
    // The layers of type MapLayer, named for the failure message. The influence map is compared
    // separately below, since it is not a MapLayer and does not fit this member pointer.
    static constexpr std::pair<const char*, MapLayer GameState::*> kLayers[] = {
        {"surface", &GameState::surface},     {"underlay", &GameState::underlay},
        {"initialSurface", &GameState::initialSurface}, {"visibleMap", &GameState::visibleMap},
        {"fertility", &GameState::fertility}, {"maxFertility", &GameState::maxFertility},
        {"magic", &GameState::magic},         {"height", &GameState::height},
        {"combatField", &GameState::combatField}, {"artefactField", &GameState::artefactField}};
    for (auto [name, layer] : kLayers)
        expectSameLayer(name, a, b, [layer](const GameState& s, int x, int y) { return (s.*layer)(x, y); });
    expectSameLayer("influence", a, b, [](const GameState& s, int x, int y) { return s.influence(x, y); });
    EXPECT_EQ(a.rainClouds[1].view(), b.rainClouds[1].view());
    EXPECT_EQ(a.rainClouds[2].view(), b.rainClouds[2].view());
    ASSERT_EQ(a.settlementCount, b.settlementCount);
    for (int i = 1; i <= a.settlementCount; ++i) {
        EXPECT_EQ(a.settlements[i].text().view(), b.settlements[i].text().view());
        for (int f = 1; f <= SettlementRecord::kFieldSlots; ++f)
            EXPECT_EQ(a.settlements[i].fields[f].view(), b.settlements[i].fields[f].view());
    }
    ASSERT_EQ(a.magicOrderCount, b.magicOrderCount);
    for (int i = 1; i <= a.magicOrderCount; ++i) EXPECT_EQ(a.magicOrders[i].view(), b.magicOrders[i].view());
    EXPECT_EQ(a.wind.view(), b.wind.view());
    EXPECT_EQ(a.zatMinutes, b.zatMinutes);
    EXPECT_EQ(a.zatText.view(), b.zatText.view());
    EXPECT_EQ(a.currentStep, b.currentStep);
}

// No count read from a file may go beyond the tables.
void expectWithinCapacities(const GameState& s) {
    // Called after every kind of bad input, before the case's own check. It walks over all player
    // slots, not only the first playerCount ones, so a wild count that ended up in an unused slot
    // is found as well.
    EXPECT_EQ(s.currentStep, 0);
    EXPECT_GE(s.playerCount, 0);
    EXPECT_LE(s.playerCount, kMaxPlayers);
    EXPECT_GE(s.mapWidth, 0);
    EXPECT_LE(s.mapWidth, kMaxWidth);
    EXPECT_GE(s.mapHeight, 0);
    EXPECT_LE(s.mapHeight, kMaxHeight);
    EXPECT_GE(s.settlementCount, 0);
    EXPECT_LE(s.settlementCount, kMaxSettlements);
    EXPECT_GE(s.magicOrderCount, 0);
    EXPECT_LE(s.magicOrderCount, kMaxMagicOrders);
    for (const PlayerState& pl : s.players) {
        for (int n : {pl.clanCount, pl.stepClanCount}) {
            EXPECT_GE(n, 0);
            EXPECT_LE(n, kMaxClans);
        }
        EXPECT_GE(pl.artefactCount, 0);
        EXPECT_LE(pl.artefactCount, kMaxArtefacts);
        for (const MessageList* list : {&pl.fights, &pl.contacts, &pl.messages}) {
            EXPECT_GE(list->count, 0);
            EXPECT_LE(list->count, kMaxMessages);
        }
    }
    // Covers the whole table and not just the map in use. An influence value names a player, with
    // 0 for nobody, so anything above kMaxPlayers would point to a player that cannot exist.
    for (int y = 1; y <= kMaxHeight; ++y)
        for (int x = 1; x <= kMaxWidth; ++x) {
            EXPECT_GE(s.influence(x, y), 0);
            EXPECT_LE(s.influence(x, y), kMaxPlayers);
        }
}

// Reads content as the round file of round 1.
std::unique_ptr<GameState> readText(std::string_view content) {
    test::ScratchDir dir;
    dir.write("runde001.dat", content);
    auto state = std::make_unique<GameState>();
    // Hand-made files may lack sections the program always writes: read them all the same.
    auto lines = DataFolder(dir.path()).openLines("runde001.dat", 200);
    // ASSERT_TRUE cannot be used in a function that returns a value, so the check is an EXPECT
    // followed by an if. The verdict of the read is dropped on purpose: callers look at what
    // reached the state, even when the text ends early.
    EXPECT_TRUE(lines);
    if (lines) readRoundFileChecked(*state, *lines);
    return state;
}

// Writes into a folder of its own that is gone on return, and hands back the bytes. The file name
// follows from the state's round, so the same number is used for finding the file again. A notice
// counts as a failure here, even if the write succeeded.
std::string writeText(const GameState& state) {
    test::ScratchDir dir;
    RecordingNotices notices;
    EXPECT_TRUE(writeRoundFile(state, DataFolder(dir.path()), notices));
    EXPECT_TRUE(notices.entries.empty());
    return dir.read(roundFileName(state.round));
}

// The fixture cut into its sections, each with its title and data lines.
std::vector<std::string> sections(const std::string& file) {
    std::vector<std::string> out;
    std::size_t start = 0;
    while (start < file.size()) {
        // The text has to end with CRLF: the cut moves forward by finding the next line end, and
        // the 2 steps over it.
        std::size_t end = file.find("\r\n", start) + 2;
        std::string_view line(file.data() + start, end - start - 2);
        // A title ends in " :", except those of the step sections, which end in a number and are
        // known by their beginning. The test for an empty list lets the first line open a part in
        // any case. A data line ending in " :" would be split off as a title, so texts with such
        // lines are only built after the cut.
        if (line.ends_with(" :") || line.starts_with("Zwischenschritte Sippen") || out.empty()) out.emplace_back();
        out.back().append(file, start, end - start);
        start = end;
    }
    return out;
}

std::string joined(const std::vector<std::string>& parts) {
    std::string out;
    for (const auto& part : parts) out += part;
    return out;
}

// Replaces the whole section, so the replacement has to bring its own title; an empty one removes
// the section. The title is compared together with its line end, otherwise "Zwischenschritte
// Sippen 2" could also match the section of step 20. An unknown title fails the test and leaves
// the text as it was.
std::string withSection(const std::string& file, std::string_view title, std::string_view replacement) {
    auto parts = sections(file);
    auto it = std::find_if(parts.begin(), parts.end(),
                           [&](const std::string& s) { return s.starts_with(std::string(title) + "\r\n"); });
    EXPECT_NE(it, parts.end()) << title;
    if (it != parts.end()) *it = replacement;
    return joined(parts);
}

TEST(RoundFile, NamesCarryTheRound) {
    EXPECT_EQ(roundFileStem(7), "runde007");
    EXPECT_EQ(roundFileName(7), "runde007.dat");
    EXPECT_EQ(roundFileName(123), "runde123.dat");
}

TEST(RoundFile, WritesTheFixtureByteForByte) {
    // Comparing bytes also fixes what a read-back cannot show: the order of the sections, the line
    // ends and the cp1252 umlauts. If the format is changed on purpose, the fixture file and
    // fixtureState have to change together.
    EXPECT_EQ(writeText(*fixtureState()), test::readFile(test::fixture(kFixture)));
}

TEST(RoundFile, ReadsTheFixture) {
    auto expected = fixtureState();
    asReadBack(*expected);
    test::ScratchDir dir;
    // The name differs in case from the one roundFileName builds, so the file is found only if the
    // folder ignores case.
    dir.write("Runde003.DAT", test::readFile(test::fixture(kFixture)));
    auto owner = std::make_unique<GameState>();
    GameState& read = *owner;
    // Set to something other than 0 so that the reset by the reader can be seen.
    read.currentStep = 5;
    RecordingNotices notices;
    ASSERT_TRUE(readRoundFile(read, 3, DataFolder(dir.path()), notices));
    expectSameRoundState(read, *expected);

    EXPECT_EQ(read.currentStep, 0);
    EXPECT_EQ(read.clan(1, 1).name(), "Grünwald"_cp);
    EXPECT_EQ(read.settlement(1).name(), "Lindenhöh"_cp);
    EXPECT_EQ(read.players[2].realmName.view(), "Südmark"_cp);
    EXPECT_EQ(read.clan(2, 1).lossPercent(), 100);
    EXPECT_EQ(read.players[1].foodGain, -20);
    EXPECT_EQ(read.players[1].wonFights, 1);
    EXPECT_EQ(read.players[2].fertilizer, 7);
    // Written as the formula: 50 Johoos give 3.4 and 125 give 4.0.
    EXPECT_DOUBLE_EQ(read.players[1].sightRange, 3 + 0.008 * 50);
    EXPECT_DOUBLE_EQ(read.players[2].sightRange, 3 + 0.008 * 125);
    EXPECT_EQ(read.influence(5, 3), 2);
    EXPECT_EQ(read.influence(1, 1), 0);
    EXPECT_EQ(read.players[1].stepClans[1][3].text.view(), std::string(42, ' '));
    read.currentStep = 1;
    // With step 1 selected the position comes from the snapshot, which was moved to ac002; the
    // final record of this clan says ad002.
    EXPECT_EQ(read.clanPosition(1, 2), "ac002");
}

TEST(RoundFile, WritingAndReadingBackGivesTheSameState) {
    // Every snapshot filled: only empty snapshots and short clan lines change on reading.
    auto state = fixtureState();
    for (int step = 3; step <= kMaxSteps; ++step)
        for (int p : {1, 2})
            for (int c = 1; c <= state->players[p].stepClanCount; ++c)
                state->players[p].stepClans[c][step] = state->players[p].clans[c];
    // The snapshots are all filled by now, so this only works out the sight range.
    asReadBack(*state);
    std::string written = writeText(*state);
    auto read = readText(written);
    expectSameRoundState(*read, *state);
    // expectSameRoundState does not compare the round number. It is copied so that both writes
    // start from the same round.
    read->round = state->round;
    EXPECT_EQ(writeText(*read), written);
}

TEST(RoundFile, SectionsMayComeInAnyOrder) {
    auto expected = readText(test::readFile(test::fixture(kFixture)));
    auto parts = sections(test::readFile(test::fixture(kFixture)));
    // The indexes below rest on this cut: parts 2 and 3 are the player count and the map size.
    // They have to come before the others, because they tell the reader how many lines the player
    // and map sections take. If the format gains a section, both this number and the indexes need
    // a look.
    ASSERT_EQ(parts.size(), 86u);
    // The counts and the map size first, everything else reversed or rotated.
    std::vector<std::string> head(parts.begin() + 2, parts.begin() + 4);
    std::vector<std::string> rest(parts.begin(), parts.begin() + 2);
    rest.insert(rest.end(), parts.begin() + 4, parts.end());
    std::vector<std::string> reversed = head;
    reversed.insert(reversed.end(), rest.rbegin(), rest.rend());
    expectSameRoundState(*readText(joined(reversed)), *expected);
    // Rotating keeps the neighbours together but starts in the middle, so sections that normally
    // come late are now read before the early ones. The reversed order above breaks up the
    // neighbours instead.
    std::rotate(rest.begin(), rest.begin() + 37, rest.end());
    std::vector<std::string> rotated = head;
    rotated.insert(rotated.end(), rest.begin(), rest.end());
    // An unknown title and its data line must be passed over without touching the state.
    rotated.push_back("Unbekannter Abschnitt :\r\nwas auch immer\r\n");
    expectSameRoundState(*readText(joined(rotated)), *expected);
}

TEST(RoundFile, AnyProgramVersionIsReadTheSame) {
    const std::string file = test::readFile(test::fixture(kFixture));
    auto expected = readText(file);
    // One made-up version, one empty line and one with a byte beyond ASCII: the line is consumed,
    // but its content must not decide how the rest is read.
    for (std::string_view version : {"9.99 Rev.X", "", "6.22 Rev.5 beta \xff"}) {
        std::string other = withSection(file, "Programmversion :", crlf({"Programmversion :", version}));
        expectSameRoundState(*readText(other), *expected);
    }
}

TEST(RoundFile, AMissingSectionLeavesTheResetValue) {
    const std::string file = test::readFile(test::fixture(kFixture));
    struct Case {
        std::string title;
        std::function<void(const GameState&)> check;
    };
    // Each check looks at a value for which the fixture differs from the reset value, such as a
    // growth rate of 14 against 12 or the wind "nord" against "west". A section that was read
    // after all would therefore show up.
    const Case cases[] = {
        {"Wind :", [](const GameState& s) { EXPECT_EQ(s.wind.view(), "west"); }},
        {"Siedlungen :", [](const GameState& s) { EXPECT_EQ(s.settlementCount, 0); }},
        {"Johoos :",
         [](const GameState& s) {
             EXPECT_EQ(s.players[2].johoos, 0);
             EXPECT_DOUBLE_EQ(s.players[2].sightRange, 3.0);
         }},
        {"Feld 1 :", [](const GameState& s) { EXPECT_EQ(s.surface(1, 1), '.'); }},
        {"Einflussfeld :", [](const GameState& s) { EXPECT_EQ(s.influence(5, 3), 0); }},
        {"Wolken :", [](const GameState& s) { EXPECT_EQ(s.rainClouds[2].view(), "aa001"); }},
        {"Strategie-Codes :", [](const GameState& s) { EXPECT_EQ(s.players[1].strategyCode.view(), "00000000000000000000"); }},
        {"Vermehrungsrate :", [](const GameState& s) { EXPECT_EQ(s.players[2].growthRate, 12); }},
        {"Zwischenschritte Sippen 2", [](const GameState& s) { EXPECT_TRUE(s.players[1].stepClans[1][2].text.empty()); }},
        // Without the player count no per-player section is read.
        {"Zahl der Spieler :",
         [](const GameState& s) {
             EXPECT_EQ(s.playerCount, 0);
             EXPECT_EQ(s.players[1].clanCount, 0);
             EXPECT_EQ(s.settlementCount, 1);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title);
        auto state = readText(withSection(file, c.title, ""));
        c.check(*state);
        // The game's name stands near the start of the file and the ZAT at its end, so together
        // they show that reading went on on both sides of the gap.
        EXPECT_EQ(state->gameName.view(), "Testinsel");
        EXPECT_EQ(state->zatText.view(), "17.12.2026 20:00");
    }
}

TEST(RoundFile, NoSettlementsWriteOnlyTheCount) {
    auto state = test::makeState(5, 5, 2);
    state->round = 1;
    std::string text = writeText(*state);
    // The next title follows the 0 directly, so no blank entries are written for unused slots.
    // Under "Artefakte :" there are two zeros because each of the two players has a count of its
    // own.
    EXPECT_NE(text.find(crlf({"Siedlungen :", "0", "magische Befehle :", "0", "Buendnispartner :"})), std::string::npos);
    EXPECT_NE(text.find(crlf({"Artefakte :", "0", "0", "Siedlungen :"})), std::string::npos);
    EXPECT_TRUE(text.starts_with(crlf({"Programmversion :", "6.22 Rev.5", "Name der Partie :", "", "Zahl der Spieler :", "2"})));
}

TEST(RoundFile, ShortClanLinesArePadded) {
    // 26 characters of the template and 46 times 'x' make 72, the full length of a clan record.
    // Prefixes of it serve as the short lines below.
    const std::string full = std::string(ClanRecord::kTemplate.substr(0, 26)) + std::string(46, 'x');
    struct Case {
        std::size_t length;
        std::size_t stored;
    };
    // Up to 42 blanks are added, but never beyond 67 characters: 10 becomes 52, 24 becomes 66, 25
    // reaches 67 exactly, and 30 is filled up to 67. From 67 on a line stays as long as it is, up
    // to 72.
    for (Case c : {Case{0, 42}, {10, 52}, {24, 66}, {25, 67}, {30, 67}, {66, 67}, {67, 67}, {70, 70}, {72, 72}}) {
        SCOPED_TRACE(c.length);
        const std::string line = full.substr(0, c.length);
        auto state = readText(crlf({"Zahl der Spieler :", "1", "Sippen :", "1", line,
                                    "Zwischenschritte Sippen 4", "1", line}));
        // The same line was given as a final clan and as its snapshot in step 4, since both
        // sections have to pad alike.
        for (const ClanRecord* clan : {&state->clan(1, 1), &state->players[1].stepClans[1][4]}) {
            EXPECT_EQ(clan->text.size(), c.stored);
            EXPECT_EQ(clan->text.slice(0, c.length), line);
            // Behind the given text there may be nothing but blanks. For lines of 67 or more
            // nothing was added, so the search starts at the end and finds nothing either.
            EXPECT_EQ(clan->text.view().find_first_not_of(' ', c.length), std::string_view::npos);
        }
    }
    // Longer lines are cut to the record.
    auto state = readText(crlf({"Zahl der Spieler :", "1", "Sippen :", "1", full + "overflow"}));
    // The record keeps its 72 characters and the eight of "overflow" are dropped.
    EXPECT_EQ(state->clan(1, 1).text.view(), full);
}

TEST(RoundFile, ValuesAreCutToTheirSlots) {
    // Longer than the widest slot checked here, the 100 characters of an artefact, so each value
    // that uses it has to be cut.
    const std::string longText(150, 'n');
    // The player count and the map size come first because later sections depend on them. The
    // settlement comes last, since its field lines stop after the first one: the file ends inside
    // that section, and what was read until then must still be stored.
    auto state = readText(crlf({"Zahl der Spieler :", "1", "Dimension des Spielfelds :", "3", "1",
                                "Name der Partie :", longText, "Spielernamen :", longText,
                                "Strategie-Codes :", longText, "Wolken :", "ab002xyz", longText,
                                "Artefakte :", "1", longText, "magische Befehle :", "1", longText,
                                "Buendnispartner :", longText, "verfuegbare mag. Befehle :", longText,
                                "Wind :", "suedwestlich", "Mitteilungen :", "1", longText,
                                "Feld 1 :", "wwwwwwww", "ZAT :", longText, "Siedlungen :", "1", longText, "ab002xyz"}));
    EXPECT_EQ(state->gameName.size(), 80u);
    EXPECT_EQ(state->players[1].playerName.size(), 80u);
    EXPECT_EQ(state->players[1].strategyCode.size(), 20u);
    EXPECT_EQ(state->rainClouds[1].view(), "ab002");
    EXPECT_EQ(state->rainClouds[2].size(), 5u);
    EXPECT_EQ(state->players[1].artefacts[0].size(), 100u);
    EXPECT_EQ(state->magicOrders[1].size(), 39u);
    EXPECT_EQ(state->players[1].allies.size(), 12u);
    EXPECT_EQ(state->players[1].knownMagic.size(), 18u);
    EXPECT_EQ(state->wind.view(), "suedwes");
    EXPECT_EQ(state->players[1].messages.entries[1].size(), 90u);
    EXPECT_EQ(state->settlements[1].text().size(), 55u);
    EXPECT_EQ(state->settlements[1].fields[1].view(), "ab002");
    EXPECT_EQ(state->zatText.size(), 80u);
    EXPECT_EQ(state->surface(3, 1), 'w');
    // The map is 3 wide, so the fourth of the eight characters in the row is dropped and the cell
    // keeps its reset value.
    EXPECT_EQ(state->surface(4, 1), '.');
}

TEST(RoundFile, DataLinesAreNeverTakenForTitles) {
    const std::string file = test::readFile(test::fixture(kFixture));
    auto expected = readText(file);
    // The last message of the last player reads like the title of a later section.
    std::string tricky = withSection(file, "Mitteilungen :",
                                     crlf({"Mitteilungen :", "0", "1", "ZAT :"}));
    // Player 1 has no message and player 2 has one, the text "ZAT :". It is taken as data because
    // the count asks for a line at that point. Treated as a title, it would have made the
    // following line, a real title, the date of the ZAT.
    auto state = readText(tricky);
    EXPECT_EQ(state->players[2].messages.entries[1].view(), "ZAT :");
    EXPECT_EQ(state->zatText.view(), expected->zatText.view());
    EXPECT_EQ(state->players[1].powerScore, 140);
}

TEST(RoundFile, BadInputNeverGoesBeyondTheTables) {
    const std::string fixture = test::readFile(test::fixture(kFixture));
    const std::string longLine(10000, 'Z');
    struct Case {
        const char* name;
        std::string content;
        std::function<void(const GameState&)> check;
    };
    // Some texts are built by a lambda that is called on the spot, because they need loops. The
    // one with zero bytes states its length of 15, as a string literal taken without a length
    // would end at the first zero. Reading must survive each text, and the check then names what
    // is left of it.
    const Case cases[] = {
        {"empty", "", [](const GameState& s) { EXPECT_EQ(s.playerCount, 0); }},
        {"garbage", "\x01\x02 nichts \xff\xfe\r\nda :\n\n\r\r\n", [](const GameState& s) { EXPECT_EQ(s.playerCount, 0); }},
        {"binary bytes", "Zahl der Spieler :\r\n" + std::string("\0\0\x80\r\nSippen :\r\n", 15) + std::string(300, '\0'),
         [](const GameState& s) { EXPECT_EQ(s.playerCount, 0); }},
        {"huge player count and map", crlf({"Zahl der Spieler :", "99999999", "Dimension des Spielfelds :", "99999999",
                                            "99999999", "Feld 1 :", "qqq", "Siegbedingung :", "5"}),
         [](const GameState& s) {
             // The numbers are cut to the limits of the tables: 12 players and a map of 130 x 100.
             // "Feld 1" therefore expects 100 rows, and the two lines after "qqq" are taken as
             // rows 2 and 3.
             EXPECT_EQ(s.playerCount, 12);
             EXPECT_EQ(s.mapWidth, 130);
             EXPECT_EQ(s.mapHeight, 100);
             EXPECT_EQ(s.surface(3, 1), 'q');
             EXPECT_EQ(s.players[1].victoryCondition, 0);  // the file ended inside "Feld 1"
         }},
        {"negative counts", crlf({"Zahl der Spieler :", "-3", "Dimension des Spielfelds :", "-1", "-99", "Siedlungen :",
                                  "-5", "magische Befehle :", "-2147483648", "Wind :", "ost"}),
         [](const GameState& s) {
             // A negative count is taken as 0, so its section consumes no data lines. That the
             // wind is still found shows that the reader has kept its place.
             EXPECT_EQ(s.playerCount, 0);
             EXPECT_EQ(s.mapWidth, 0);
             EXPECT_EQ(s.mapHeight, 0);
             EXPECT_EQ(s.settlementCount, 0);
             EXPECT_EQ(s.magicOrderCount, 0);
             EXPECT_EQ(s.wind.view(), "ost");
         }},
        {"negative list counts", crlf({"Zahl der Spieler :", "2", "Sippen :", "-4", "-1", "Artefakte :", "-1", "-1",
                                       "Kaempfe :", "-7", "-7", "Wind :", "ost"}),
         [](const GameState& s) {
             EXPECT_EQ(s.players[1].clanCount, 0);
             EXPECT_EQ(s.players[2].artefactCount, 0);
             EXPECT_EQ(s.players[1].fights.count, 0);
             EXPECT_EQ(s.wind.view(), "ost");
         }},
        {"huge list counts", [] {
             // The 250 lines are more than the 200 places, so it is the table that limits the
             // count here and not the end of the text.
             std::string text = crlf({"Zahl der Spieler :", "1", "Sippen :", "99999999"});
             for (int i = 0; i < 250; ++i) text += crlf({"ab002v"});
             return text;
         }(),
         [](const GameState& s) { EXPECT_EQ(s.players[1].clanCount, 200); }},
        {"more entries than the tables hold", [] {
             // Each list is longer than its table: 60 artefacts for 50 places, 600 messages for
             // 499, 120 orders for 99 and 210 settlements for 200. The surplus has to be read and
             // dropped; stopping at the limit would leave data lines where a title is expected.
             std::string text = crlf({"Zahl der Spieler :", "1", "Artefakte :", "60"});
             for (int i = 0; i < 60; ++i) text += crlf({"Stein"});
             text += crlf({"Mitteilungen :", "600"});
             for (int i = 0; i < 600; ++i) text += crlf({"Text"});
             text += crlf({"magische Befehle :", "120"});
             for (int i = 0; i < 120; ++i) text += crlf({"  1m 1aa001"});
             text += crlf({"Siedlungen :", "210"});
             for (int i = 0; i < 210 * 25; ++i) text += crlf({"aa001"});
             return text + crlf({"Wind :", "ost"});
         }(),
         [](const GameState& s) {
             EXPECT_EQ(s.players[1].artefactCount, 50);
             EXPECT_EQ(s.players[1].messages.count, 499);
             EXPECT_EQ(s.magicOrderCount, 99);
             EXPECT_EQ(s.settlementCount, 200);
             EXPECT_EQ(s.wind.view(), "ost");  // every listed line was passed over
         }},
        {"lines of 10000 characters", crlf({"Zahl der Spieler :", "1", "Dimension des Spielfelds :", "130", "2",
                                            "Name der Partie :", longLine, "Feld 2 :", longLine, longLine, "Sippen :", "1",
                                            longLine, "Wind :", longLine}),
         [](const GameState& s) {
             // Rows are cut at column 130, and the second long line fills row 2 without running
             // over into row 3, which lies outside this map.
             EXPECT_EQ(s.gameName.size(), 80u);
             EXPECT_EQ(s.underlay(130, 1), 'Z');
             EXPECT_EQ(s.underlay(130, 2), 'Z');
             EXPECT_EQ(s.underlay(1, 3), '.');
             EXPECT_EQ(s.players[1].clans[1].text.size(), 72u);
             EXPECT_EQ(s.wind.view(), "ZZZZZZZ");
         }},
        {"step numbers outside 1-24", crlf({"Zahl der Spieler :", "1", "Zwischenschritte Sippen 0", "1", "ZAT :",
                                            "Zwischenschritte Sippen 25", "2", "Wind :", "ost", "Zwischenschritte Sippen -3",
                                            "1", "x", "Zwischenschritte Sippen", "1", "y", "Zwischenschritte Sippen 99999999999",
                                            "1", "z"}),
         [](const GameState& s) {
             // A step section with a number outside the range still consumes the lines it
             // announces, but stores none of them. "ZAT :" is the one clan line of step 0, and
             // "Wind :" and "ost" are the two of step 25, so neither the date nor the wind is set.
             // A missing number and one too large for an int are treated the same way.
             EXPECT_EQ(s.players[1].stepClanCount, 0);
             EXPECT_TRUE(s.zatText.empty());
             EXPECT_EQ(s.wind.view(), "west");
         }},
        {"step number from the 24th character", crlf({"Zahl der Spieler :", "1", "Zwischenschritte Sippen07", "1", "ab003"}),
         [](const GameState& s) {
             // "Zwischenschritte Sippen" has 23 characters, and what follows is read as the
             // number. "07" gives step 7 even without the usual blank.
             EXPECT_EQ(s.players[1].stepClanCount, 1);
             EXPECT_EQ(s.players[1].stepClans[1][7].position(), "ab003");
         }},
        {"titles compared exactly", crlf({"Wind:", "ost", "wind :", "ost", " Wind :", "ost", "Wind : ", "ost"}),
         [](const GameState& s) { EXPECT_EQ(s.wind.view(), "west"); }},
        {"short rows keep the reset cells", crlf({"Dimension des Spielfelds :", "4", "2", "Hoehe :", "ab", "", "Einflussfeld :",
                                                  "c\xff" "A~", "ma"}),
         [](const GameState& s) {
             EXPECT_EQ(s.height(2, 1), 'b');
             EXPECT_EQ(s.height(3, 1), '.');
             EXPECT_EQ(s.height(1, 2), '.');
             // Influence is stored as a letter, 'a' for 0, 'b' for 1 and so on, so 'c' gives 2 and
             // 'm' gives 12. Characters outside that range, here 0xff, 'A' and '~', count as 0.
             // The literal is split after \xff because the 'A' would otherwise be taken as another
             // hex digit.
             EXPECT_EQ(s.influence(1, 1), 2);
             EXPECT_EQ(s.influence(2, 1), 0);
             EXPECT_EQ(s.influence(3, 1), 0);
             EXPECT_EQ(s.influence(4, 1), 0);
             EXPECT_EQ(s.influence(1, 2), 12);
         }},
        {"file ends inside a section", fixture.substr(0, fixture.find("Vermehrungsrate :") + 23),
         [](const GameState& s) {
             // The cut lies 23 characters after the start of the title: 17 for the title, 2 for
             // its line end and 4 for a two-digit rate with its line end. Player 2's rate of 14 is
             // thus lost, and the reset value 12 remains. Sections before the cut, like the clans,
             // are kept.
             EXPECT_EQ(s.players[1].clanCount, 2);
             EXPECT_EQ(s.players[2].growthRate, 12);
             EXPECT_EQ(s.players[1].food, 0);
             EXPECT_EQ(s.wind.view(), "west");
         }},
        {"line ends without CR", [&] {
             std::string text = fixture;
             std::erase(text, '\r');
             return text;
         }(),
         [](const GameState& s) {
             // With the CRs gone the lines end in a bare LF. A reader that always took two
             // characters off the end would leave 71 here.
             EXPECT_EQ(s.players[2].clans[1].text.size(), 72u);
             EXPECT_EQ(s.zatText.view(), "17.12.2026 20:00");
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto state = readText(c.content);
        expectWithinCapacities(*state);
        c.check(*state);
    }
}

// A file cut short, or one without a game, is refused with a reason; what the program
// writes is read without complaint, sections in any order included.
TEST(RoundFile, ACutOrEmptyFileIsRefusedWithItsDamage) {
    const std::string file = test::readFile(test::fixture(kFixture));
    auto parts = sections(file);
    // One state serves all calls, so each read starts on what the one before left behind, and the
    // verdict must not depend on it.
    auto state = std::make_unique<GameState>();
    auto check = [&](const std::string& content) {
        test::ScratchDir dir;
        dir.write("runde001.dat", content);
        auto lines = DataFolder(dir.path()).openLines("runde001.dat", 200);
        return lines ? readRoundFileChecked(*state, *lines) : RoundFileDamage::ReadError;
    };
    EXPECT_EQ(check(file), RoundFileDamage::None);
    // Here even the player count and the map size come late, unlike in SectionsMayComeInAnyOrder.
    // That is enough for this test, which asks only for the verdict and not for the content.
    std::vector<std::string> reversed(parts.rbegin(), parts.rend());
    EXPECT_EQ(check(joined(reversed)), RoundFileDamage::None);
    // Cut at every section boundary, "Sippen :" among them: the last section is missing.
    for (std::size_t n = 0; n < parts.size(); ++n) {
        // Takes the first n sections, so n = 0 is the empty file, and the highest n lacks only the
        // last section. No cut falls inside a section, which is why the verdict is the same each
        // time.
        std::vector<std::string> head(parts.begin(), parts.begin() + n);
        SCOPED_TRACE(n < parts.size() ? parts[n].substr(0, parts[n].find('\r')) : "end");
        EXPECT_EQ(check(joined(head)), RoundFileDamage::EndsBeforeLastSection);
    }
    // Cut inside a section, after its title or among its data lines.
    const std::size_t clans = file.find("Sippen :\r\n");
    // The title and its CRLF take 10 characters, so the first cut leaves a title without a count.
    // The second one searches from 20 characters on, which is past the count and within the first
    // clan line, and cuts after that line. The count of 2 then still promises another clan.
    EXPECT_EQ(check(file.substr(0, clans + 10)), RoundFileDamage::EndsInsideSection);
    EXPECT_EQ(check(file.substr(0, file.find("\r\n", clans + 20) + 2)), RoundFileDamage::EndsInsideSection);
    // Complete to the end, but no game in it.
    EXPECT_EQ(check("ZAT :\r\n17.12.2026 20:00\r\n"), RoundFileDamage::NoGame);
    // The file is whole up to its last section, but with 0 players it describes no game.
    EXPECT_EQ(check(withSection(file, "Zahl der Spieler :", "Zahl der Spieler :\r\n0\r\n")),
              RoundFileDamage::NoGame);

    // Through the folder: refused with one notice that says what is wrong, not that it could
    // not be opened; one larger than any round file is refused unread.
    test::ScratchDir dir;
    dir.write("runde004.dat", "");
    RecordingNotices notices;
    EXPECT_FALSE(readRoundFile(*state, 4, DataFolder(dir.path()), notices));
    ASSERT_EQ(notices.entries.size(), 1u);
    // Only the beginning of the text is compared, as the notice may say more after it.
    EXPECT_EQ(notices.entries[0].text.find("runde004.dat endet vor ihrem letzten Abschnitt"), 0u) << notices.entries[0].text;
    // The content before the added line ends is the valid fixture, so the size alone is the reason
    // for the refusal.
    dir.write("runde004.dat", file + std::string(maxFileBytes(FileKind::RoundFile), '\n'));
    notices.entries.clear();
    EXPECT_FALSE(readRoundFile(*state, 4, DataFolder(dir.path()), notices));
    ASSERT_EQ(notices.entries.size(), 1u);
    EXPECT_EQ(notices.entries[0].text, "runde004.dat ist umfangreicher, als eine Datei ihrer Art sein kann");
}

TEST(RoundFile, RoundNumbersAreFoundInNamesOfAnyLength) {
    EXPECT_EQ(roundOfRoundFileName("runde007.dat"), 7);
    EXPECT_EQ(roundOfRoundFileName("RUNDE1000.DAT"), 1000);
    // Twenty digits do not fit into an int; the result stops at the largest value instead of
    // wrapping to some other round. A name with only two digits, as below, is no round file at
    // all.
    EXPECT_EQ(roundOfRoundFileName("runde99999999999999999999.dat"), std::numeric_limits<int>::max());
    EXPECT_EQ(roundOfRoundFileName("runde07.dat"), std::nullopt);
    EXPECT_EQ(roundOfRoundFileName("runde-01.dat"), std::nullopt);
    EXPECT_EQ(roundOfRoundFileName("runde007.dat.tmp"), std::nullopt);
}

TEST(RoundFile, AMissingFileLeavesTheStateAndWarns) {
    test::ScratchDir dir;
    auto state = fixtureState();
    // The step goes back to 0 although nothing could be read, while everything else stays as it
    // was. The comparison with a new fixtureState covers both, because expectSameRoundState
    // includes the step.
    state->currentStep = 4;
    RecordingNotices notices;
    EXPECT_FALSE(readRoundFile(*state, 7, DataFolder(dir.path()), notices));
    ASSERT_EQ(notices.entries.size(), 1u);
    EXPECT_EQ(notices.entries[0].kind, NoticeKind::Warning);
    EXPECT_EQ(notices.entries[0].text, "Resultfile runde007.dat kann nicht geoeffnet werden !");
    EXPECT_EQ(state->currentStep, 0);
    expectSameRoundState(*state, *fixtureState());

    // A negative round reads nothing and says nothing.
    notices.entries.clear();
    // No file belongs to a negative round, so this is not treated as a missing file and the user
    // is told nothing.
    EXPECT_FALSE(readRoundFile(*state, -1, DataFolder(dir.path()), notices));
    EXPECT_TRUE(notices.entries.empty());
    EXPECT_EQ(state->playerCount, 2);
}

TEST(RoundFile, AFailedWriteWarnsAndKeepsTheOldFile) {
    auto state = fixtureState();
    {
        test::ScratchDir dir;
        RecordingNotices notices;
        EXPECT_FALSE(writeRoundFile(*state, DataFolder(dir / "missing"), notices));
        ASSERT_EQ(notices.entries.size(), 1u);
        EXPECT_EQ(notices.entries[0].kind, NoticeKind::Warning);
        EXPECT_EQ(notices.entries[0].text, "Resultfile runde003.dat kann nicht geoeffnet werden !");
    }
    test::ScratchDir dir;
    dir.write("runde003.dat", "old");
    RecordingNotices notices;
    {
        // Makes the write break off after 100 bytes, far less than this file needs. The old
        // content has to survive that, so the new file must not be written over the old one until
        // it is complete. The inner block lifts the limit again before the rest of the test runs.
        test::FileSizeLimit diskFull(100);
        EXPECT_FALSE(writeRoundFile(*state, DataFolder(dir.path()), notices));
    }
    EXPECT_EQ(notices.entries.size(), 1u);
    EXPECT_EQ(dir.read("runde003.dat"), "old");
    if (::geteuid() == 0) return;  // root writes into read-only folders
    // The folder can still be listed and searched, but no file can be created in it. The write
    // must fail with a second notice, and reading the old file below still works.
    std::filesystem::permissions(dir.path(), std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
    EXPECT_FALSE(writeRoundFile(*state, DataFolder(dir.path()), notices));
    EXPECT_EQ(notices.entries.size(), 2u);
    EXPECT_EQ(dir.read("runde003.dat"), "old");
}

}  // namespace
}  // namespace torvinel
