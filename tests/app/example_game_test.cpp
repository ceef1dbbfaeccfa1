// The example game under examples/demo: round 0 of a three-realm game on a 12 × 8 island,
// with a move file from every player. Its round file is made by the builder below; run the
// tests with TORVINEL_WRITE_EXAMPLE=1 to write it anew after a change of the round file.
#include <cstdlib>

#include <gtest/gtest.h>

#include "evaluation/evaluation.h"
#include "state/round_file.h"
#include "support/test_support.h"

namespace torvinel {
namespace {
namespace fs = std::filesystem;

// Builds a small game state in code and ties it to the example folder on disk in two ways. One
// test writes the built state to a scratch folder and demands the same bytes as the stored round
// file. The other copies the example, evaluates it with the stored moves and reads round 1 back.
// The builder lays out the ground first and puts settlements and clans on it afterwards. A change
// to the builder therefore also changes the file that the evaluation starts from.
const fs::path kExamples = TORVINEL_EXAMPLES;

// Rows y = 1..8 of the island; the settlement centres 'l' and their field 'd' are added later.
constexpr std::array<std::string_view, 8> kSurface = {
    "wwwwwwwwwwww",
    "w....c.....w",
    "w..........w",
    "w.....g....w",
    "w.........ew",
    "w...c......w",
    "ww.........w",
    "wwwwwwwwwwww",
};

// The count is raised before it is used as an index, so from a count of 0 the first clan lands in
// clans[1]. The template is assigned first because it would overwrite whatever was set before it.
// Supplies start equal to the number of people.
void addClan(GameState& state, int p, std::string_view position, std::string_view name, int people) {
    PlayerState& pl = state.player(p);
    ClanRecord& clan = pl.clans[++pl.clanCount];
    clan = ClanRecord::fromTemplate();
    clan.setPosition(position);
    clan.setName(name);
    clan.setPeople(people);
    clan.setSupplies(people);
    clan.setMagicEnergy(20);
}

// Settlements are numbered from 1 like the clans. The centre overwrites the ground and the magic
// of its field, so this has to run after the loop that fills the map.
void addSettlement(GameState& state, int owner, int x, int y, std::string_view name) {
    SettlementRecord& s = state.settlement(++state.settlementCount);
    s = SettlementRecord::fromTemplate();
    s.setPosition(formatCoord(x, y));
    s.setOwner(owner);
    s.setName(name);
    s.setExtent(1);
    s.setMaxFarmPercent(50);
    s.setWeaponPercent(50);
    state.surface(x, y) = 'l';
    state.magic(x, y) = '0';
}

std::unique_ptr<GameState> demoState() {
    auto state = test::makeState(12, 8, 3);
    state->gameName = "Nebelinsel";
    state->round = 0;
    state->zatMinutes = 1440;
    state->zatText = "17.12.2026 20:00";
    state->wind = "nord";
    state->rainClouds[1] = formatCoord(4, 4);
    state->rainClouds[2] = formatCoord(7, 4);
    for (int y = 1; y <= 8; ++y) {
        for (int x = 1; x <= 12; ++x) {
            // Map coordinates count from 1 and the rows of the table from 0, hence the two
            // subtractions.
            char ground = kSurface[y - 1][x - 1];
            bool water = ground == 'w';
            // The land rises towards the middle through integer division. Field (6, 4) gives 5 - 0
            // - 0 = 5 and so 'f', while (2, 2) gives 5 - 4 - 2 = -1, which is raised to 0 and so
            // 'a', the same as water.
            int height = water ? 0 : std::max(0, 5 - std::abs(2 * x - 13) / 2 - std::abs(2 * y - 9) / 2);
            state->surface(x, y) = ground;
            state->height(x, y) = static_cast<char>('a' + height);
            // Land gets '2' to '4' in diagonal stripes, for example '3' on (2, 2) because 4 % 3 is
            // 1. Water is '4' throughout.
            state->fertility(x, y) = static_cast<char>('0' + (water ? 4 : 2 + (x + y) % 3));
            state->magic(x, y) = static_cast<char>('0' + (water ? 0 : (3 * x + 7 * y) % 5));
        }
    }
    // These copies are taken before the settlements are added, so the initial surface and the
    // visible map keep the bare ground without 'l' and 'd'.
    state->maxFertility = state->fertility;
    state->initialSurface = state->surface;
    state->visibleMap = state->surface;
    state->underlay(6, 5) = 'j';
    state->artefactField(8, 3) = 's';

    const char* names[][3] = {{"Anna", "Anna Berger", "Nordreich"},
                              {"Bert", "Bert Kaiser", "Ostmark"},
                              {"Cora", "Cora Lind", "Sumpfland"}};
    for (int p = 1; p <= 3; ++p) {
        PlayerState& pl = state->player(p);
        pl.playerName = names[p - 1][0];
        pl.realName = names[p - 1][1];
        pl.realmName = names[p - 1][2];
        pl.victoryCondition = 1;
        // One digit repeated twenty times: '2' for player 1, '4' for player 2 and '6' for player
        // 3.
        pl.strategyCode = std::string(20, static_cast<char>('0' + 2 * p));
        pl.food = 2000;
        pl.wood = 8;
        pl.stone = 4;
        pl.fertilizer = 10;
        pl.allies = "000";
        pl.knownMagic = "101000000000000000";
        pl.messages.append("Der GM wünscht viel Spaß !"_cp);
    }
    addSettlement(*state, 1, 3, 3, "Grünau"_cp);
    // The farm field lies next to the centre on (3, 3). The extent goes from 1 to 2 only after
    // addSettlement, which sets it to 1.
    state->settlement(1).setField(1, formatCoord(4, 3));
    state->settlement(1).setExtent(2);
    state->surface(4, 3) = 'd';
    addSettlement(*state, 2, 9, 6, "Ostermark");

    // A position is the column in letters and the row in three digits, so "ac003" is (3, 3), the
    // centre of Grünau, and "ai006" is (9, 6), the centre of Ostermark.
    addClan(*state, 1, "ac003", "Eichenhain", 600);
    addClan(*state, 1, "ab005", "Nebelfurt", 250);
    addClan(*state, 2, "ai006", "Steinwacht", 600);
    addClan(*state, 2, "aj003", "Moorläufer"_cp, 300);
    addClan(*state, 3, "af007", "Flussklan", 600);
    return state;
}

TEST(ExampleGame, RoundFileIsWhatTheBuilderWrites) {
    auto state = demoState();
    RecordingNotices notices;
    // With the variable set, the stored file is replaced first, so the comparison below then reads
    // what was just written.
    if (std::getenv("TORVINEL_WRITE_EXAMPLE")) {
        ASSERT_TRUE(writeRoundFile(*state, DataFolder(kExamples / "demo"), notices));
    }
    test::ScratchDir dir;
    ASSERT_TRUE(writeRoundFile(*state, DataFolder(dir.path()), notices));
    EXPECT_EQ(dir.read("runde000.dat"), test::readFile(kExamples / "demo" / "runde000.dat"))
        << "run the tests with TORVINEL_WRITE_EXAMPLE=1 to write the example anew";
}

TEST(ExampleGame, EvaluatesWithEveryPlayersMoves) {
    test::ScratchDir dir;
    // The evaluation writes into its game folder, so it works on a copy and leaves the example as
    // it is.
    fs::copy(kExamples / "demo", dir.path(), fs::copy_options::recursive);
    auto before = test::readFile(dir / "runde000.dat");
    DataFolder game(dir.path());
    DataFolder lists(kExamples);
    auto state = std::make_unique<GameState>();
    // Only the round number is set beforehand; the realms come from the round file in the game
    // folder.
    state->round = 0;
    Random random(1);
    RecordingProgress progress;
    RecordingNotices notices;
    EvaluationContext ctx(*state, game, lists, random, progress, notices);
    ASSERT_TRUE(runEvaluation(ctx));
    EXPECT_TRUE(notices.entries.empty());
    EXPECT_EQ(test::readFile(dir / "runde000.dat"), before);

    auto next = std::make_unique<GameState>();
    ASSERT_TRUE(readRoundFile(*next, 1, game, notices));
    EXPECT_EQ(next->player(1).allies, "010");  // Anna allied with Bert
    EXPECT_EQ(next->player(3).allies, "000");  // Cora's "Bund-" for an ally she never had
    EXPECT_GE(next->player(1).tweetCounter + next->player(2).tweetCounter, 2);
}

}  // namespace
}  // namespace torvinel
