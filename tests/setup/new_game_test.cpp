/*
 * Builds whole games from fixed seeds and checks the finished state, and calls the counting, ray
 * and search helpers directly on small tables and hand-made maps. The whole-game tests pass their
 * parameters to a fixture whose constructor runs createNewGame, so each test only reads the
 * result. Because a seed fixes the game, tests can compare two games as one text or run a second
 * generator beside the result and predict its draws. Map columns and rows, realms, clans and
 * messages are counted from 1 throughout.
 */
#include "setup/new_game.h"

#include <algorithm>
#include <cmath>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "evaluation/codewords.h"
#include "state/round_file.h"
#include "state/sinks.h"
#include "support/test_support.h"

namespace torvinel {
namespace {

// Defaults shared by the whole-game tests, so that a test names only players, size and seed.
// Nothing is limited here: values out of range reach createNewGame as given.
NewGameParams params(int players, int width, int height, std::uint32_t seed) {
    NewGameParams p;
    p.gameName = "Probe";
    p.playerCount = players;
    p.mapWidth = width;
    p.mapHeight = height;
    p.zatMinutes = 1440;
    p.zatText = "24.12.2026 19:00:00";
    p.victoryCondition = 4;
    p.seed = seed;
    return p;
}

// A new game whose name lists come from an empty folder unless one is given.
struct NewGame {
    explicit NewGame(const NewGameParams& p, const std::filesystem::path& listDir = {})
        : lists(listDir.empty() ? dir.path() : listDir), names(lists, random) {
        // The generator member is built without a seed. The game's seed travels in p, so the tests
        // rely on createNewGame to apply it.
        createNewGame(*state, p, random, names);
    }
    // Members are initialised in the order of declaration, not in that of the initialiser list.
    // The folder must therefore stand before lists, which may take its path, and lists and random
    // before names, which is built from both.
    test::ScratchDir dir;
    DataFolder lists;
    Random random;
    NameLists names;
    std::unique_ptr<GameState> state = std::make_unique<GameState>();
};

// The height layer stores letters: 'a' is height 0 and 'z' height 25.
int heightOf(const GameState& s, int x, int y) { return s.height(x, y) - 'a'; }

// Everything a new game decides, as one text.
std::string snapshot(const GameState& s) {
    // Fields are joined without separators, which is enough for an equality check. Wind, messages
    // and allies are not part of the text, so a test that cares about them compares them itself.
    std::string out;
    for (const MapLayer* layer : {&s.surface, &s.underlay, &s.initialSurface, &s.visibleMap, &s.fertility,
                                  &s.maxFertility, &s.magic, &s.height, &s.combatField, &s.artefactField})
        for (int y = 1; y <= s.mapHeight; ++y)
            for (int x = 1; x <= s.mapWidth; ++x) out += (*layer)(x, y);
    for (int p = 1; p <= s.playerCount; ++p) {
        const PlayerState& pl = s.player(p);
        out += pl.playerName.str() + pl.strategyCode.str() + pl.clans[1].text.str();
    }
    return out;
}

TEST(NewGame, FeatureCountsFollowTheIslandSize) {
    // Hills and valleys come to one per hundred fields, rounded up: 520 fields give 5.2, so 6. The
    // draws are shares rounded down: 1.5 percent of 520 is 7.8, so 7 for gold and gems.
    IslandCounts small = islandCounts(26, 20);  // 520 fields
    EXPECT_EQ(small.hills, 6);
    EXPECT_EQ(small.valleys, 6);
    EXPECT_EQ(small.quarryDraws, 26);
    EXPECT_EQ(small.goldDraws, 7);
    EXPECT_EQ(small.gemDraws, 7);
    EXPECT_EQ(small.johooDraws, 15);
    EXPECT_EQ(small.artefacts, 26);
    // Entry k is (10 - k) times 1.5 percent of the fields, rounded down: 13.5 percent of 520 is
    // 70.2, so 70 for k = 1, and 7.8 gives 7 for k = 9. Entry 0 stays 0, because strength 0 is
    // simply what the other fields leave over.
    std::array<int, 10> magic{0, 70, 62, 54, 46, 39, 31, 23, 15, 7};
    EXPECT_EQ(small.magicFields, magic);

    IslandCounts even = islandCounts(100, 100);  // a whole number of hundreds: i < 100 gives 100
    EXPECT_EQ(even.hills, 100);
    EXPECT_EQ(even.quarryDraws, 500);
    EXPECT_EQ(even.goldDraws, 150);
    EXPECT_EQ(even.magicFields[9], 150);
}

TEST(NewGame, FertilityFallsWithHeight) {
    struct Case {
        int height, fertility;
    };
    // Fertility drops by one for each five steps of height, so the cases sit on both sides of the
    // first step (4 and 5). At height 25 the plain formula 4 - 25 / 5 would give -1; the expected
    // value is held at 0.
    for (Case c : {Case{0, 4}, {4, 4}, {5, 3}, {10, 2}, {15, 1}, {20, 0}, {24, 0}, {25, 0}})
        EXPECT_EQ(fertilityForHeight(c.height), c.fertility) << c.height;
}

TEST(NewGame, SmallIslandHasItsExactMagicAndArtefactsAndConsistentLayers) {
    for (std::uint32_t seed : {1u, 7u, 4711u, 123456789u}) {
        SCOPED_TRACE(seed);
        NewGame game(params(12, 26, 20, seed));
        const GameState& s = *game.state;
        std::array<int, 10> magic{};
        // Land is counted so that the artefact total means something: an artefact needs a land
        // field of its own, so 26 of them call for at least 26 land fields.
        int artefacts = 0, land = 0;
        for (int y = 1; y <= 20; ++y) {
            for (int x = 1; x <= 26; ++x) {
                char surface = s.surface(x, y);
                int h = heightOf(s, x, y);
                ASSERT_TRUE(h >= 0 && h <= 25) << x << "," << y;
                ASSERT_NE(std::string(".wcge").find(surface), std::string::npos) << surface;
                if (surface == 'w') EXPECT_EQ(h, 0) << "water lies at height 0";
                else ++land;
                // Fertility is stored as a digit character, hence the '0' added to the number. A
                // new island starts at its maximum, and the initial and visible maps are plain
                // copies of the surface.
                EXPECT_EQ(s.fertility(x, y), '0' + fertilityForHeight(h));
                EXPECT_EQ(s.maxFertility(x, y), s.fertility(x, y));
                EXPECT_EQ(s.initialSurface(x, y), surface);
                EXPECT_EQ(s.visibleMap(x, y), surface);
                EXPECT_EQ(s.combatField(x, y), '.');
                char under = s.underlay(x, y);
                // A herd marker 'j' may lie under any surface but water.
                EXPECT_TRUE(under == '.' || (under == 'j' && surface != 'w')) << under;
                // Fields are counted here, not placements. Two artefacts on one field would count
                // once, so a total of 26 also shows that they lie on different fields.
                if (s.artefactField(x, y) == 's') {
                    ++artefacts;
                    EXPECT_NE(surface, 'w');
                }
                // This has to stop the test on failure, since the character becomes an array index
                // on the next line.
                ASSERT_TRUE(s.magic(x, y) >= '0' && s.magic(x, y) <= '9');
                ++magic[s.magic(x, y) - '0'];
            }
        }
        ASSERT_GE(land, 26);
        EXPECT_EQ(artefacts, 26);
        // The nine strengths above 0 take 70 + 62 + 54 + 46 + 39 + 31 + 23 + 15 + 7 = 347 fields,
        // exactly as many as islandCounts asks for, and the other 173 of the 520 keep '0'.
        EXPECT_EQ(magic, (std::array<int, 10>{173, 70, 62, 54, 46, 39, 31, 23, 15, 7}));
        EXPECT_EQ(s.rainClouds[1], "aj010");
        EXPECT_EQ(s.rainClouds[2], "ao010");
        EXPECT_EQ(s.wind, "nord");
        EXPECT_EQ(s.round, 0);
        EXPECT_EQ(s.settlementCount, 0);
        EXPECT_EQ(s.magicOrderCount, 0);
    }
}

TEST(NewGame, EveryRealmStartsAlike) {
    test::ScratchDir lists;
    // The list file starts with the number of names, followed by one name per line, each line
    // ending in CR LF.
    lists.write("sippenam.txt", "2\r\nFelsenvolk\r\nSturmkinder\r\n");
    NewGame game(params(12, 52, 40, 99), lists.path());
    const GameState& s = *game.state;
    EXPECT_EQ(s.gameName, "Probe");
    EXPECT_EQ(s.playerCount, 12);
    EXPECT_EQ(s.zatMinutes, 1440);
    EXPECT_EQ(s.zatText, "24.12.2026 19:00:00");
    // Slot 0 belongs to no realm, yet it carries the victory condition as well as the realms' own
    // slots do.
    EXPECT_EQ(s.player(0).victoryCondition, 4);
    for (int p = 1; p <= 12; ++p) {
        SCOPED_TRACE(p);
        const PlayerState& pl = s.player(p);
        EXPECT_FALSE(pl.playerName.empty());
        EXPECT_EQ(pl.realmName, "Reich " + std::to_string(p));
        EXPECT_EQ(pl.realName, "-");
        EXPECT_EQ(pl.victoryCondition, 4);
        ASSERT_EQ(pl.strategyCode.size(), 20u);
        for (char c : pl.strategyCode.view()) EXPECT_TRUE(c >= '0' && c <= '9') << c;

        ASSERT_EQ(pl.clanCount, 1);
        const ClanRecord& clan = pl.clans[1];
        EXPECT_EQ(clan.text.size(), ClanRecord::kLength);
        EXPECT_TRUE(clan.name() == "Felsenvolk" || clan.name() == "Sturmkinder") << clan.name();
        EXPECT_EQ(clan.people(), 600);
        EXPECT_EQ(clan.supplies(), 600);
        EXPECT_EQ(clan.magicEnergy(), 20);
        EXPECT_EQ(clan.constitution(), 9);
        EXPECT_EQ(clan.stance(), 'v');
        EXPECT_EQ(clan.johoos(), 0);
        EXPECT_EQ(clan.stepsLeft(), 0);
        FieldXY at = parseCoord(clan.position());
        // Stops the test before an off-map position is used to index the surface on the next line.
        ASSERT_TRUE(s.onMap(at)) << clan.position();
        EXPECT_EQ(std::string("wcg").find(s.surface[at]), std::string::npos) << clan.position();

        EXPECT_EQ(pl.growthRate, 12);
        EXPECT_EQ(pl.food, 2000);
        EXPECT_EQ(pl.johoos, 0);
        EXPECT_EQ(pl.wood, 8);
        EXPECT_EQ(pl.stone, 4);
        EXPECT_EQ(pl.fertilizer, 10);
        EXPECT_DOUBLE_EQ(pl.sightRange, 3.0);
        // One character per player in the game, so twelve here.
        EXPECT_EQ(pl.allies, "000000000000");
        // The ones stand at places 1 and 3, the same numbers whose codewords the second and third
        // messages announce. The two must change together.
        EXPECT_EQ(pl.knownMagic, "101000000000000000");
        ASSERT_EQ(pl.messages.count, 3);
        EXPECT_EQ(pl.messages.entries[1], "Der GM wünscht viel Spaß !"_cp);
        EXPECT_EQ(pl.messages.entries[2],
                  "Du hast den mag. Befehl 'Erkennen' erlernt. Codewort : '" + std::string(codeword(1)) + "'");
        EXPECT_EQ(pl.messages.entries[3],
                  "Du hast den mag. Befehl 'Verwirrung' erlernt. Codewort : '" + std::string(codeword(3)) + "'");
        EXPECT_EQ(pl.fights.count, 0);
        EXPECT_EQ(pl.contacts.count, 0);
        EXPECT_EQ(pl.wonFights + pl.tweetCounter + pl.victoryPoints, 0);
    }
}

// The realms are drawn from the generator seeded afresh: the start angle, then per player
// the name, the 20 digits of the strategy code and the clan name, in this order. A replay of
// the generator must meet every draw, and the clan must stand where that angle's ray says.
TEST(NewGame, RealmsDrawFromTheReseededGeneratorInTheirOrder) {
    test::ScratchDir lists;
    lists.write("sippenam.txt", "3\r\nFelsenvolk\r\nSturmkinder\r\nNebelwanderer\r\n");
    for (int players : {2, 5, 12}) {
        SCOPED_TRACE(players);
        const std::uint32_t seed = 4711u + static_cast<std::uint32_t>(players);
        NewGame game(params(players, 40, 30, seed), lists.path());
        const GameState& s = *game.state;
        // The last name is repeated so that an index of 3 from the draw below still reads a valid
        // entry and means the third name.
        const char* const kClanNames[] = {"Felsenvolk", "Sturmkinder", "Nebelwanderer", "Nebelwanderer"};

        Random replay(seed);
        const auto angles = startAngles(players, static_cast<float>(replay.upTo(360)));
        std::vector<bool> taken(kDefaultPlayerNameCount);
        // All realms share one stream of draws. One draw too many or too few shifts everything
        // after it, so the first realm that fails shows where the order went wrong.
        for (int p = 1; p <= players; ++p) {
            SCOPED_TRACE(p);
            const PlayerState& pl = s.player(p);
            // The cap keeps the index inside the table. If the name is taken, the search steps to
            // the next free one and wraps at the end without drawing again, so a clash does not
            // shift the later draws.
            int nameIndex = std::min(replay.upTo(kDefaultPlayerNameCount), kDefaultPlayerNameCount - 1);
            while (taken[nameIndex]) nameIndex = (nameIndex + 1) % kDefaultPlayerNameCount;
            taken[nameIndex] = true;
            EXPECT_EQ(pl.playerName, toCp1252(defaultPlayerNameAt(nameIndex)));
            std::string code;
            for (int i = 0; i < 20; ++i) code += static_cast<char>('0' + replay.upTo(10));
            EXPECT_EQ(pl.strategyCode, code);
            // The draw sits inside the check. The macro evaluates its argument once, so exactly
            // one value leaves the stream, and it must do so after the 20 digits.
            EXPECT_EQ(pl.clans[1].name(), kClanNames[replay.upTo(3)]);
            // The start field is worked out again on the finished map and takes no draw, so it
            // depends only on the terrain and the realm's angle.
            EXPECT_EQ(pl.clans[1].position(), formatCoord(startField(s, angles[p])));
        }
    }
}

// Tweets and alliances find realms by name: no two realms of one game may share one. With
// names drawn freely about one 12-realm game in three would have a pair.
TEST(NewGame, NoTwoRealmsOfAGameShareAName) {
    for (std::uint32_t seed = 1; seed <= 40; ++seed) {
        SCOPED_TRACE(seed);
        NewGame game(params(12, 26, 20, seed));
        std::set<std::string> names;
        // A set drops duplicates, so a size of 12 means twelve different names.
        for (int p = 1; p <= 12; ++p) names.insert(game.state->player(p).playerName.str());
        EXPECT_EQ(names.size(), 12u);
    }
}

TEST(NewGame, ClansWithoutListsAreCalledDummyAndTwoPlayersGetTwoCharacterAllies) {
    NewGame game(params(2, 26, 20, 3));
    EXPECT_EQ(game.state->player(1).clans[1].name(), "Dummy");
    EXPECT_EQ(game.state->player(2).allies, "00");
    // Slots beyond the player count can still be read but hold no clan.
    EXPECT_EQ(game.state->player(3).clanCount, 0);
}

TEST(NewGame, TheSameSeedGivesTheSameGameAndAnotherSeedAnotherIsland) {
    NewGame a(params(6, 40, 30, 2024));
    NewGame b(params(6, 40, 30, 2024));
    NewGame c(params(6, 40, 30, 2025));
    EXPECT_EQ(snapshot(*a.state), snapshot(*b.state));
    // Guards the check above: if the snapshot ignored the seed or came out empty, equal seeds
    // would prove nothing.
    EXPECT_NE(snapshot(*a.state), snapshot(*c.state));
}

TEST(NewGame, RoundZeroReadsBackAsWritten) {
    NewGame game(params(12, 26, 20, 31));
    DataFolder folder(game.dir.path());
    RecordingNotices notices;
    ASSERT_TRUE(writeRoundFile(*game.state, folder, notices));
    auto back = std::make_unique<GameState>();
    // The file is found by round number alone, here 0, and is read into a fresh state so that no
    // value can survive from the game that was written.
    ASSERT_TRUE(readRoundFile(*back, 0, folder, notices));
    EXPECT_TRUE(notices.entries.empty());
    EXPECT_EQ(snapshot(*back), snapshot(*game.state));
    // These fields are left out of the snapshot text and need their own comparison.
    for (int p = 1; p <= 12; ++p) {
        const PlayerState& a = game.state->player(p);
        const PlayerState& b = back->player(p);
        EXPECT_EQ(b.knownMagic, a.knownMagic);
        EXPECT_EQ(b.allies, a.allies);
        EXPECT_EQ(b.victoryCondition, a.victoryCondition);
        ASSERT_EQ(b.messages.count, 3);
        for (int i = 1; i <= 3; ++i) EXPECT_EQ(b.messages.entries[i], a.messages.entries[i]);
    }
    EXPECT_EQ(back->zatText, game.state->zatText);
    EXPECT_EQ(back->wind, "nord");
}

TEST(NewGame, ValuesOutsideTheRangesAreLimited) {
    // Players, width and height each lie outside their range: 40 comes down to 12, 5 goes up to 26
    // and 500 comes down to 100. The victory condition 9 becomes 6.
    NewGameParams p = params(40, 5, 500, 8);
    p.victoryCondition = 9;
    NewGame game(p);
    EXPECT_EQ(game.state->playerCount, 12);
    EXPECT_EQ(game.state->mapWidth, 26);
    EXPECT_EQ(game.state->mapHeight, 100);
    EXPECT_EQ(game.state->player(1).victoryCondition, 6);
}

TEST(NewGame, StartRaysOfOddPlayerCountsAreSpreadEvenlyToo) {
    // The half-step of even counts would put two realms on one ray: with 3 players the first
    // two, with 5 players 1 and 3 and also 2 and 4.
    for (int players : {3, 5, 7, 9, 11}) {
        SCOPED_TRACE(players);
        auto angles = startAngles(players, 17.0f);
        // Whole-number division: with 7 players the step is 51, so the rays cover 357 degrees and
        // the last gap is slightly wider. Angles are not reduced below 360; with 3 players the
        // third is 17 + 360 = 377.
        const int step = 360 / players;
        for (int p = 1; p <= players; ++p) EXPECT_FLOAT_EQ(angles[p], static_cast<float>(17 + p * step)) << p;
    }
    NewGame game(params(3, 40, 30, 5));
    const GameState& s = *game.state;
    EXPECT_NE(s.player(1).clans[1].position(), s.player(2).clans[1].position());
    EXPECT_NE(s.player(1).clans[1].position(), s.player(3).clans[1].position());
    EXPECT_NE(s.player(2).clans[1].position(), s.player(3).clans[1].position());
}

TEST(NewGame, StartRaysAreSpreadEvenlyForEvenPlayerCounts) {
    for (int players : {2, 4, 12}) {
        SCOPED_TRACE(players);
        auto angles = startAngles(players, 17.0f);
        std::vector<int> around;
        // The rays of the second half fall between those of the first and may exceed 360, so they
        // are reduced and sorted before neighbours are compared.
        for (int p = 1; p <= players; ++p) around.push_back(static_cast<int>(angles[p]) % 360);
        std::sort(around.begin(), around.end());
        EXPECT_EQ(around.front(), 17 % (360 / players));
        for (std::size_t i = 1; i < around.size(); ++i) EXPECT_EQ(around[i] - around[i - 1], 360 / players);
    }
    auto twelve = startAngles(12, 0.0f);
    EXPECT_FLOAT_EQ(twelve[1], 60.0f);   // the first half every 60 degrees
    EXPECT_FLOAT_EQ(twelve[2], 120.0f);
    EXPECT_FLOAT_EQ(twelve[7], 450.0f);  // the second half half-way between: 90 degrees
}

// A 30 × 20 map of open land with the given columns (from x on) turned to surface symbols.
std::unique_ptr<GameState> stripMap(std::string_view eastColumns) {
    auto s = test::makeState(30, 20, 2);
    for (int y = 1; y <= 20; ++y)
        for (int x = 1; x <= 30; ++x) {
            // The text is read from the east edge westwards: its first character fills column 30,
            // the second column 29, and columns beyond its length stay open land.
            int fromEast = 30 - x;
            s->surface(x, y) = fromEast < static_cast<int>(eastColumns.size()) ? eastColumns[fromEast] : '.';
        }
    return s;
}

TEST(NewGame, StartFieldIsTheFirstUsableFieldSeenFromTheSea) {
    // With pi taken as 3.1416 the eastward ray climbs a hair, so it ends in row 9.
    auto open = stripMap("");
    EXPECT_EQ(startField(*open, 90.0f), (FieldXY{30, 9}));   // east: to the edge
    EXPECT_EQ(startField(*open, 0.0f), (FieldXY{15, 20}));   // south

    auto coast = stripMap("wwcge.");  // water, water, quarry, gold; gems are fine
    // Columns 30 and 29 are water, 28 is quarry and 27 gold, so the walk inwards stops on the gems
    // in column 26.
    EXPECT_EQ(startField(*coast, 90.0f), (FieldXY{26, 9}));

    // Water up to and beyond the centre: the walk back goes on until it finds land.
    auto sea = stripMap(std::string(20, 'w'));
    // Twenty columns of water cover 11 to 30 and so include the centre at column 15. The walk
    // crosses it and stops at column 10.
    EXPECT_EQ(startField(*sea, 90.0f), (FieldXY{10, 10}));
}

TEST(NewGame, StartFieldOnARayWithoutLandEndsOnTheNearestLandOrTheCentre) {
    auto s = stripMap(std::string(30, 'w'));
    EXPECT_EQ(startField(*s, 90.0f), (FieldXY{15, 10}));  // no land at all: the centre

    s->surface(3, 3) = '.';
    s->surface(27, 18) = 'g';  // gold is no start ground
    s->surface(20, 19) = '.';
    // The gold at (27, 18) is nearer, about 8.5 fields away, but does not count. (20, 19) follows
    // at about 13.5 and (3, 3) at about 28.
    EXPECT_EQ(startField(*s, 90.0f), (FieldXY{20, 19}));  // nearest to where the ray met the coast (30, 10)
    EXPECT_EQ(startField(*s, 270.0f), (FieldXY{3, 3}));   // and from the west edge (1, 10)
}

TEST(NewGame, SearchesEndWhenTooFewFieldsQualify) {
    auto s = test::makeState(5, 5, 2);
    s->surface.fill('w');
    s->surface(2, 4) = '.';
    s->surface(5, 5) = '.';
    Random random(3);
    // Five are wanted but only two fields are land, so the return value is the number actually
    // placed. The second call gets 0 because both fields already carry an artefact.
    EXPECT_EQ(placeArtefacts(*s, random, 5), 2);
    EXPECT_EQ(s->artefactField(2, 4), 's');
    EXPECT_EQ(s->artefactField(5, 5), 's');
    EXPECT_EQ(placeArtefacts(*s, random, 1), 0);
    // A condition that no field meets must end in an empty result, not in endless drawing.
    EXPECT_FALSE(drawQualifyingField(*s, random, [](FieldXY) { return false; }));
}

TEST(NewGame, TheSmallestIslandWithTwelvePlayersPutsEveryClanOnStartGround) {
    // Twelve rays on the smallest map often meet water or ore, so many seeds are tried to reach
    // the fallback paths of the start search as well.
    for (std::uint32_t seed = 1; seed <= 40; ++seed) {
        NewGame game(params(12, 26, 20, seed));
        for (int p = 1; p <= 12; ++p) {
            FieldXY at = parseCoord(game.state->player(p).clans[1].position());
            ASSERT_TRUE(game.state->onMap(at)) << seed;
            char ground = game.state->surface[at];
            EXPECT_TRUE(ground != 'w' && ground != 'c' && ground != 'g') << seed << " player " << p;
        }
    }
}

TEST(NewGame, FirstZatTextIsTheStartDateAndTime) {
    EXPECT_EQ(firstZatText("24.12.2026", "19:00"), "24.12.2026 19:00:00");
    // Text after the date and after the time is dropped, and the seconds are added as 00.
    EXPECT_EQ(firstZatText("01.02.2027 und mehr", "07:30 Uhr"), "01.02.2027 07:30:00");
}

}  // namespace
}  // namespace torvinel
