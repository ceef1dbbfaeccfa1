#include "evaluation/computer_player.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <fmt/printf.h>

#include "state/move_files.h"
#include "support/test_support.h"

namespace torvinel {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;
using ::testing::MatchesRegex;

const char* const kFounding = "<----Siedlungen gr\xfc" "nden---->";
const char* const kJohoos = "<----Johoos fangen---->";
const char* const kStone = "<----Steine sammeln---->";
const char* const kGold = "<----Gold und Edelsteine sammeln---->";
const char* const kLeaving = "<----Siedlungen verlassen---->";
const char* const kExtending = "<----Siedlungen erweitern---->";
const char* const kForest = "<----Sippen im Wald bewegen---->";

class ComputerPlayerTest : public ::testing::Test {
protected:
    // An island of open land, no realm with stock.
    void makeIsland(int width, int height, int players = 2) {
        state = test::makeState(width, height, players);
        state->round = 3;
    }

    // A clan of the player on (x, y); returns its number.
    int addClan(int player, int x, int y, int people) {
        PlayerState& p = state->player(player);
        ++p.clanCount;
        ClanRecord& c = p.clans[p.clanCount];
        c = ClanRecord::fromTemplate();
        c.setPosition(formatCoord(x, y));
        c.setPeople(people);
        return p.clanCount;
    }

    int addSettlement(int owner, int x, int y, int extent) {
        int s = ++state->settlementCount;
        SettlementRecord& r = state->settlement(s);
        r = SettlementRecord::fromTemplate();
        r.setPosition(formatCoord(x, y));
        r.setOwner(owner);
        r.setExtent(extent);
        state->surface(x, y) = 'l';
        return s;
    }

    // Generates the orders of the player and returns the file's lines.
    std::vector<std::string> generate(int player, std::uint32_t seed = 1, int maxRedraws = kMaxDirectionRedraws) {
        Random random(seed);
        DataFolder game(dir.path());
        EvaluationContext ctx(*state, game, game, random, progress, notices);
        generateComputerMove(ctx, player, maxRedraws);
        return readLines(moveFileName(state->round, player));
    }

    std::vector<std::string> readLines(const std::string& name) const {
        std::vector<std::string> lines;
        if (!std::filesystem::exists(dir / name)) return lines;
        std::string text = dir.read(name);
        std::size_t start = 0;
        while (start < text.size()) {
            std::size_t end = text.find("\r\n", start);
            EXPECT_NE(end, std::string::npos) << "every line ends in CR LF";
            if (end == std::string::npos) break;
            lines.push_back(text.substr(start, end - start));
            start = end + 2;
        }
        return lines;
    }

    // The lines under one header, up to the next header.
    static std::vector<std::string> section(const std::vector<std::string>& lines, std::string_view header) {
        std::vector<std::string> out;
        bool inside = false;
        for (const std::string& line : lines) {
            if (line.rfind("<----", 0) == 0) {
                inside = line == header;
                continue;
            }
            if (inside) out.push_back(line);
        }
        return out;
    }

    test::ScratchDir dir;
    std::unique_ptr<GameState> state;
    RecordingProgress progress;
    RecordingNotices notices;
};

TEST_F(ComputerPlayerTest, RealmWithoutClansGetsTheNineHeadersOnly) {
    makeIsland(5, 5);
    state->player(1).stone = 20;
    state->player(1).wood = 20;
    state->underlay(2, 2) = 'j';
    state->surface(4, 4) = 'c';
    state->surface(1, 5) = 'g';
    generate(1);
    EXPECT_EQ(dir.read("zug03_01.txt"),
              "<----autogenerierter Zug---->\r\n"
              "<----Programmversion 6.22 Rev.5---->\r\n"
              "<----Siedlungen gr\xfc" "nden---->\r\n"
              "<----Johoos fangen---->\r\n"
              "<----Steine sammeln---->\r\n"
              "<----Gold und Edelsteine sammeln---->\r\n"
              "<----Siedlungen verlassen---->\r\n"
              "<----Siedlungen erweitern---->\r\n"
              "<----Sippen im Wald bewegen---->\r\n");
    EXPECT_THAT(notices.entries, IsEmpty());
}

TEST_F(ComputerPlayerTest, LinesAreAppendedToAnExistingFileAndFailuresAreReported) {
    makeIsland(5, 5);
    dir.write("zug03_02.txt", "ab001,alle,n\r\n");
    auto lines = generate(2);
    ASSERT_EQ(lines.size(), 10u);
    EXPECT_EQ(lines[0], "ab001,alle,n");

    // Without a folder to write into every line is reported and generation still finishes.
    Random random(1);
    DataFolder missing(dir / "missing");
    EvaluationContext ctx(*state, missing, missing, random, progress, notices);
    generateComputerMove(ctx, 1);
    ASSERT_EQ(notices.entries.size(), 9u);
    EXPECT_EQ(notices.entries[0].text, "Datei mit den Z\xfcgen kann nicht ge\xf6" "ffnet werden !");
}

TEST_F(ComputerPlayerTest, FoundsASettlementOnTheBestSiteNearby) {
    // On open land every site in the 5 x 5 block has a full count; the first (two columns west,
    // two rows north) wins.
    makeIsland(9, 9);
    state->player(1).stone = 1;
    state->player(1).wood = 2;
    addClan(1, 5, 5, 150);
    addClan(1, 5, 6, 500);
    auto lines = generate(1);
    EXPECT_THAT(section(lines, kFounding), ElementsAre("ae005,alle,bef:v,w,n,w,n,baue",
                                                       "ae006,0160,bef:v,w,n,w,n,baue"));
    // The first clan is fully busy; the second keeps 340 people, which go to the forest in
    // halves: 170, then the rest.
    auto forest = section(lines, kForest);
    ASSERT_EQ(forest.size(), 2u);
    EXPECT_THAT(forest[0], MatchesRegex("ae006,0170,bef:[afv].*"));
    EXPECT_THAT(forest[1], MatchesRegex("ae006,alle,bef:[afv].*"));
    // The bookkeeping stays inside the generator.
    EXPECT_EQ(state->clan(1, 1).people(), 150);
    EXPECT_EQ(state->clan(1, 2).people(), 500);
}

TEST_F(ComputerPlayerTest, FoundingNeedsStockPeopleOpenLandAndRoom) {
    struct Case {
        const char* name;
        int width, height, stone, wood, people;
        char ground;
        bool founds;
    };
    const Case cases[] = {
        {"enough of everything", 3, 3, 1, 2, 80, '.', true},
        {"no stone", 9, 9, 0, 5, 150, '.', false},
        {"too little wood", 9, 9, 5, 1, 150, '.', false},
        {"79 people", 9, 9, 5, 5, 79, '.', false},
        {"clan in the forest", 9, 9, 5, 5, 150, 'q', false},
        {"six free sites are not enough", 2, 3, 5, 5, 150, '.', false},
    };
    for (const Case& c : cases) {
        makeIsland(c.width, c.height);
        state->player(1).stone = c.stone;
        state->player(1).wood = c.wood;
        addClan(1, 2, 2, c.people);
        state->surface(2, 2) = c.ground;
        auto founding = section(generate(1), kFounding);
        EXPECT_EQ(founding.size(), c.founds ? 1u : 0u) << c.name;
        std::filesystem::remove(dir / "zug03_01.txt");
    }
}

TEST_F(ComputerPlayerTest, NearbyClansAreSentToJohooHerds) {
    // Herd at (6, 2); the clan stands in column 1, five fields west, so the route is straight.
    struct Case {
        int people;
        int column;
        bool onSettlement;
        const char* line;  // empty: nobody is sent
    };
    const Case cases[] = {
        {100, 1, false, "aa002,0040,o,o,o,o,o"},
        {59, 1, false, "aa002,0059,o,o,o,o,o"},
        {10, 1, false, "aa002,0010,o,o,o,o,o"},
        {9, 1, false, ""},
        {100, 0, false, ""},  // column 0 stands for a clan six fields away, at (12, 2)
        {180, 1, true, ""},
        {181, 1, true, "aa002,0040,o,o,o,o,o"},
    };
    for (const Case& c : cases) {
        makeIsland(12, 3);
        state->underlay(6, 2) = 'j';
        int column = c.column == 0 ? 12 : c.column;
        addClan(1, column, 2, c.people);
        if (c.onSettlement) addSettlement(1, column, 2, 1);
        auto johoos = section(generate(1), kJohoos);
        if (*c.line == '\0')
            EXPECT_THAT(johoos, IsEmpty()) << c.people;
        else
            EXPECT_THAT(johoos, ElementsAre(c.line)) << c.people;
        std::filesystem::remove(dir / "zug03_01.txt");
    }
}

TEST_F(ComputerPlayerTest, JohooHerdKeepsTheClanOnItAndTheNearestLowestClanIsSent) {
    makeIsland(12, 12);
    state->underlay(3, 3) = 'j';
    state->underlay(9, 9) = 'j';
    addClan(1, 3, 3, 300);  // on the first herd: stays there, also out of the forest section
    addClan(1, 9, 7, 70);   // two south of the second herd
    addClan(1, 7, 9, 70);   // two east of it: the same distance, the higher number loses
    auto lines = generate(1);
    EXPECT_THAT(section(lines, kJohoos), ElementsAre("ai007,0040,s,s"));
    // The first clan is busy with its herd; the others move on with what they have left.
    auto forest = section(lines, kForest);
    ASSERT_EQ(forest.size(), 2u);
    EXPECT_THAT(forest[0], MatchesRegex("ai007,alle,.*"));
    EXPECT_THAT(forest[1], MatchesRegex("ag009,alle,.*"));
}

TEST_F(ComputerPlayerTest, MinersStayOnTheirQuarryOrSendTheRestOntoOpenLand) {
    // A quarry at (2, 2) surrounded by water but for open land to the east.
    auto quarry = [&](int people) {
        makeIsland(3, 3);
        for (int x = 1; x <= 3; ++x)
            for (int y = 1; y <= 3; ++y) state->surface(x, y) = 'w';
        state->surface(2, 2) = 'c';
        state->surface(3, 2) = '.';
        addClan(1, 2, 2, people);
    };
    quarry(45);
    auto lines = generate(1);
    EXPECT_THAT(section(lines, kStone), IsEmpty());
    EXPECT_THAT(section(lines, kForest), IsEmpty()) << "the 45 stay on the quarry";

    std::filesystem::remove(dir / "zug03_01.txt");
    quarry(100);
    lines = generate(1);
    EXPECT_THAT(section(lines, kStone), ElementsAre("ab002,0060,o"));
    EXPECT_THAT(section(lines, kForest), IsEmpty()) << "the 40 left behind stay";

    // No open land around: west, or east from the first column.
    std::filesystem::remove(dir / "zug03_01.txt");
    quarry(100);
    state->surface(3, 2) = 'w';
    EXPECT_THAT(section(generate(1), kStone), ElementsAre("ab002,0060,w"));
    std::filesystem::remove(dir / "zug03_01.txt");
    makeIsland(3, 3);
    state->surface(1, 2) = 'g';
    state->surface(2, 2) = 'w';
    state->surface(1, 1) = state->surface(1, 3) = 'w';
    addClan(1, 1, 2, 100);
    EXPECT_THAT(section(generate(1), kGold), ElementsAre("aa002,0060,o"));
}

TEST_F(ComputerPlayerTest, NearestClanSendsMinersToQuarriesOnlyWhileStoneIsShort) {
    makeIsland(10, 3);
    state->surface(4, 2) = 'c';
    state->surface(8, 2) = 'e';
    addClan(1, 1, 2, 100);  // three west of the quarry
    addClan(1, 10, 2, 25);  // two east of the gems
    state->player(1).stone = 14;
    auto lines = generate(1);
    EXPECT_THAT(section(lines, kStone), ElementsAre("aa002,0020,o,o,o"));
    EXPECT_THAT(section(lines, kGold), ElementsAre("aj002,0025,w,w"));

    std::filesystem::remove(dir / "zug03_01.txt");
    state->player(1).stone = 15;
    lines = generate(1);
    EXPECT_THAT(section(lines, kStone), IsEmpty());
    // The gems are seven fields from the big clan: only the small clan goes.
    EXPECT_THAT(section(lines, kGold), ElementsAre("aj002,0025,w,w"));
}

// The tokens of a settlers' line after the people: stance, six steps of the first leg and
// three more steps.
struct Settlers {
    int people = 0;
    std::string stance;
    std::vector<std::string> steps;
};

Settlers parseSettlers(const std::string& line) {
    Settlers s;
    std::vector<std::string> tokens;
    std::size_t start = 0;
    while (true) {
        std::size_t comma = line.find(',', start);
        tokens.push_back(line.substr(start, comma - start));
        if (comma == std::string::npos) break;
        start = comma + 1;
    }
    if (tokens.size() < 3) return s;
    s.people = std::stoi(tokens[1]);
    s.stance = tokens[2];
    s.steps.assign(tokens.begin() + 3, tokens.end());
    return s;
}

TEST_F(ComputerPlayerTest, FullSettlementSendsSettlersUntilFewerThanTheThresholdRemain) {
    for (std::uint32_t seed : {1u, 2u, 3u, 4u, 5u}) {
        makeIsland(30, 30);
        addSettlement(1, 15, 15, 3);  // threshold 20 * 3 + 190 = 250
        addClan(1, 15, 15, 400);
        auto lines = section(generate(1, seed), kLeaving);
        ASSERT_FALSE(lines.empty());
        int left = 400;
        for (const std::string& line : lines) {
            ASSERT_GE(left, 250) << "no group leaves below the threshold";
            Settlers s = parseSettlers(line);
            EXPECT_EQ(line.substr(0, 6), "ao015,");
            EXPECT_GE(s.people, 75);
            EXPECT_LE(s.people, 150);
            left -= s.people;
            EXPECT_GE(left, 160) << line;
            EXPECT_THAT(s.stance, MatchesRegex("bef:[afv]"));
            ASSERT_EQ(s.steps.size(), 9u) << line;
            for (int k = 1; k < 6; ++k) EXPECT_EQ(s.steps[k], s.steps[0]) << line;
        }
        EXPECT_LT(left, 250);
        std::filesystem::remove(dir / "zug03_01.txt");
    }
}

TEST_F(ComputerPlayerTest, SettlersHeadAwayFromTheEdge) {
    struct Case {
        int x, y;
        const char* firstLeg;
        const char* allowed;  // the directions the last three steps may take
    };
    const Case cases[] = {
        {5, 5, "o,s,o,s,o,s", "os"},     {5, 25, "o,n,o,n,o,n", "on"},
        {25, 5, "w,s,w,s,w,s", "ws"},    {25, 25, "w,n,w,n,w,n", "wn"},
        {5, 15, "o,o,o,o,o,o", "onsw"},  {25, 15, "w,w,w,w,w,w", "onsw"},
        {15, 5, "s,s,s,s,s,s", "onsw"},  {15, 25, "n,n,n,n,n,n", "onsw"},
        {5, 8, "o,s,o,s,o,s", "os"},     {21, 15, "w,w,w,w,w,w", "onsw"},
    };
    for (const Case& c : cases) {
        makeIsland(30, 30);
        addSettlement(1, c.x, c.y, 1);
        addClan(1, c.x, c.y, 210);  // exactly one group of 50 leaves
        auto lines = section(generate(1), kLeaving);
        ASSERT_EQ(lines.size(), 1u);
        Settlers s = parseSettlers(lines[0]);
        EXPECT_EQ(s.people, 50);
        ASSERT_EQ(s.steps.size(), 9u);
        std::string leg;
        for (int k = 0; k < 6; ++k) leg += (k ? "," : "") + s.steps[k];
        EXPECT_EQ(leg, c.firstLeg) << c.x << "," << c.y;
        for (int k = 6; k < 9; ++k)
            EXPECT_NE(std::string_view(c.allowed).find(s.steps[k]), std::string_view::npos)
                << c.x << "," << c.y << ": " << lines[0];
        std::filesystem::remove(dir / "zug03_01.txt");
    }
}

// Settlers in a corner on dry land: per group the size, the stance and one draw for each of
// the last three steps, and nothing for the first leg. A replay of the generator gives every
// line exactly; near the west and north edges west and north are turned round.
TEST_F(ComputerPlayerTest, SettlersDrawSizeStanceAndOneDirectionPerStep) {
    for (std::uint32_t seed : {1u, 2u, 3u}) {
        makeIsland(30, 30);
        addSettlement(1, 5, 5, 1);  // threshold 210
        addClan(1, 5, 5, 700);
        auto lines = section(generate(1, seed), kLeaving);

        Random replay(seed);
        std::vector<std::string> expected;
        for (int people = 700; people >= 210;) {
            int m = std::min(replay.upTo(75) + 75, people - 160);
            people -= m;
            int r = replay.upTo(100);
            std::string line = fmt::sprintf("ae005,%04d,bef:%c,o,s,o,s,o,s", m, r < 20 ? 'a' : r < 40 ? 'f' : 'v');
            for (int k = 0; k < 3; ++k) {
                int d = replay.upTo(100);
                line += d < 25 ? ",o" : d < 50 ? ",o" : d < 75 ? ",s" : ",s";
            }
            expected.push_back(line);
        }
        EXPECT_EQ(lines, expected) << seed;
        std::filesystem::remove(dir / "zug03_01.txt");
    }
}

TEST_F(ComputerPlayerTest, SettlementWithoutOwnClanOnItsCentreSendsNobody) {
    makeIsland(30, 30);
    addSettlement(1, 15, 15, 1);
    addSettlement(2, 20, 20, 1);
    addClan(1, 16, 15, 900);  // beside the centre
    addClan(1, 20, 20, 900);  // on the centre of the other realm: moves on in halves
    auto lines = generate(1);
    EXPECT_THAT(section(lines, kLeaving), IsEmpty());
    auto forest = section(lines, kForest);
    ASSERT_EQ(forest.size(), 6u);
    EXPECT_THAT(forest[3], MatchesRegex("at020,0450,.*"));
    EXPECT_THAT(forest[4], MatchesRegex("at020,0225,.*"));
    EXPECT_THAT(forest[5], MatchesRegex("at020,alle,.*"));
}

TEST_F(ComputerPlayerTest, LargeClanGoesToTheForestInHalves) {
    makeIsland(30, 30);
    addClan(1, 15, 15, 1000);
    auto forest = section(generate(1), kForest);
    ASSERT_EQ(forest.size(), 3u);
    EXPECT_THAT(forest[0], MatchesRegex("ao015,0500,bef:[afv](,[wons])*"));
    EXPECT_THAT(forest[1], MatchesRegex("ao015,0250,bef:[afv](,[wons])*"));
    EXPECT_THAT(forest[2], MatchesRegex("ao015,alle,bef:[afv](,[wons])*"));
}

TEST_F(ComputerPlayerTest, OnlyClansOnOpenOrWorkedGroundMoveToTheForest) {
    makeIsland(12, 12);
    const char grounds[] = {'.', 'a', 'd', 'w', 'c', 'g', 'e', 'l', 'q', 'v', 'j', 'f'};
    for (int k = 0; k < 12; ++k) {
        state->surface(k + 1, 6) = grounds[k];
        addClan(1, k + 1, 6, k == 7 ? 45 : 10);  // 45 on 'l', an own centre: 40 stay, none move
    }
    addSettlement(1, 8, 6, 1);
    state->player(1).stone = 99;  // the quarry sends nobody
    auto lines = generate(1);
    // The small clans on gold and gems stay there as miners.
    EXPECT_THAT(section(lines, kGold), IsEmpty());
    std::vector<std::string> moved;
    for (const std::string& line : section(lines, kForest)) moved.push_back(line.substr(0, 5));
    EXPECT_THAT(moved, ElementsAre("aa006", "ab006", "ac006", "ad006", "ae006"));
}

TEST_F(ComputerPlayerTest, ForestStepsAvoidWaterAndEndOnDenseForest) {
    // A strip of land in row 10 of a sea: north and south are drawn again, so every step runs
    // along the strip (a draw of 0 means west, which is land too here).
    for (std::uint32_t seed : {1u, 2u, 3u, 4u, 5u, 6u}) {
        makeIsland(20, 20);
        for (int x = 1; x <= 20; ++x)
            for (int y = 1; y <= 20; ++y) {
                state->surface(x, y) = y == 10 ? '.' : 'w';
                state->fertility(x, y) = '4';
            }
        addClan(1, 10, 10, 100);
        auto forest = section(generate(1, seed), kForest);
        ASSERT_EQ(forest.size(), 1u);
        EXPECT_THAT(forest[0], MatchesRegex("aj010,alle,bef:[afv](,[wo]){4}")) << seed;
        std::filesystem::remove(dir / "zug03_01.txt");
    }

    // On a 5 x 5 island a clan in the middle cannot step (every direction is within three
    // fields of an edge); the one step onto dense forest leads south.
    // Each of the four steps takes one draw, as the field stays dry; then directions are drawn
    // until south or a 0.
    makeIsland(5, 5);
    state->fertility(3, 4) = '4';
    addClan(1, 3, 3, 100);
    for (std::uint32_t seed : {7u, 8u, 9u}) {
        Random replay(seed);
        int r = replay.upTo(100);
        std::string expected = fmt::sprintf("ac003,alle,bef:%c", r < 15 ? 'a' : r < 30 ? 'f' : 'v');
        for (int k = 0; k < 4; ++k) replay.upTo(100);
        for (int d = replay.upTo(100); d != 0; d = replay.upTo(100))
            if (d >= 75) {
                expected += ",s";
                break;
            }
        EXPECT_THAT(section(generate(1, seed), kForest), ElementsAre(expected)) << seed;
        std::filesystem::remove(dir / "zug03_01.txt");
    }
}

TEST_F(ComputerPlayerTest, DirectionSearchesAreCutAfterTheLimit) {
    // On a sea with no forest the searches run until a draw gives 0, or until the cut: with a
    // cut of one draw each step still writes one token.
    makeIsland(30, 30);
    for (int x = 1; x <= 30; ++x)
        for (int y = 1; y <= 30; ++y) state->surface(x, y) = 'w';
    addSettlement(1, 15, 15, 1);
    addClan(1, 15, 15, 210);
    addClan(1, 10, 10, 100);
    for (int limit : {1, kMaxDirectionRedraws}) {
        auto lines = generate(1, 3, limit);
        auto leaving = section(lines, kLeaving);
        ASSERT_EQ(leaving.size(), 1u);
        EXPECT_EQ(parseSettlers(leaving[0]).steps.size(), 9u);
        auto forest = section(lines, kForest);
        ASSERT_EQ(forest.size(), 1u);
        EXPECT_THAT(forest[0], MatchesRegex("aj010,alle,bef:[afv](,[wons]){4}")) << limit;
        std::filesystem::remove(dir / "zug03_01.txt");
    }
}

}  // namespace
}  // namespace torvinel
