// The statistic charts: the frame geometry and labels, the curves on a rendered image, the
// values taken from result and round files, and loading once per view.
#include <QColor>
#include <QImage>
#include <QPainter>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "client/desktop_support.h"
#include "mapview/colours.h"
#include "mapview/statistics.h"
#include "mapview/statistics_values.h"
#include "state/records.h"
#include "state/game_folder.h"
#include "state/round_file.h"
#include "support/test_support.h"

namespace torvinel::mapview {
namespace {

namespace fs = std::filesystem;
using torvinel::test::ScratchDir;

constexpr int kWidth = 1000;
constexpr int kHeight = 800;
const QColor kWhite(255, 255, 255);
const QColor kBlack(0, 0, 0);
const QColor kGrid(0, 0, 255);  // GridColor 5

QImage render(const StatisticsModel& model, int type, QSize size = {kWidth, kHeight}, int gridColor = 5) {
    QImage image(size, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    drawStatistics(painter, model, type, size, gridColor);
    return image;
}

QColor at(const QImage& image, int x, int y) { return image.pixelColor(x, y); }

// The first pixel of the rectangle (row by row, or column by column) that satisfies pred.
std::optional<QPoint> find(const QImage& image, QRect rect, const std::function<bool(QColor)>& pred,
                           bool byColumn = false) {
    rect &= image.rect();
    if (byColumn) {
        for (int x = rect.left(); x <= rect.right(); ++x)
            for (int y = rect.top(); y <= rect.bottom(); ++y)
                if (pred(at(image, x, y))) return QPoint(x, y);
    } else {
        for (int y = rect.top(); y <= rect.bottom(); ++y)
            for (int x = rect.left(); x <= rect.right(); ++x)
                if (pred(at(image, x, y))) return QPoint(x, y);
    }
    return std::nullopt;
}
bool ink(QColor c) { return c != kWhite; }
// Text is smoothed: its pixels are shades, never the grid's colour.
bool text(QColor c) { return c != kWhite && c != kGrid; }
std::function<bool(QColor)> is(QColor wanted) {
    return [wanted](QColor c) { return c == wanted; };
}

// Rounds 0..round of one realm, with value(type, round) for every chart value.
StatisticsCurve curveOf(int player, const std::string& name, int round,
                        const std::function<double(int type, int round)>& value) {
    StatisticsCurve curve;
    curve.player = player;
    curve.name = name;
    for (int r = 0; r <= round; ++r) {
        RealmRound values;
        for (int t = 1; t <= kChartTypes; ++t) values.value[t] = value(t, r);
        values.averageScore = values.lowestScore = values.highestScore = value(0, r);
        curve.rounds.push_back(values);
    }
    return curve;
}

StatisticsModel playerModel(int position, int round, const std::function<double(int, int)>& value,
                            const std::string& name = "") {
    StatisticsModel model;
    model.round = round;
    model.curves.push_back(curveOf(position, name, round, value));
    return model;
}

TEST(ChartFrame, GeometryOfA1000By800Surface) {
    const ChartFrame frame{kWidth, kHeight, chartAxis(10)};
    EXPECT_EQ(frame.left(), 100);
    EXPECT_EQ(frame.top(), 80);
    EXPECT_EQ(frame.right(), 900);
    EXPECT_EQ(frame.bottom(), 720);
    EXPECT_EQ(frame.x(0), 100);
    EXPECT_EQ(frame.x(28), 900);
    EXPECT_EQ(frame.gridX(1), 128);
    EXPECT_EQ(frame.gridY(1), 112);
    EXPECT_EQ(frame.labelX(), 65);
    EXPECT_EQ(frame.labelY(20), 73);
    EXPECT_EQ(frame.labelY(0), 713);
    EXPECT_EQ(frame.roundLabelY(), 728);
    EXPECT_EQ(frame.roundLabelX(0), 94);
    EXPECT_EQ(frame.roundLabelX(28), 894);
    // Sight range 2-12: exact fractions land exactly; 3 is a tenth, which single precision
    // cannot hold, and the truncation takes it below 656.
    EXPECT_EQ(frame.y(2), 720);
    EXPECT_EQ(frame.y(7), 400);
    EXPECT_EQ(frame.y(12), 80);
    EXPECT_EQ(frame.y(3), 655);
    // Beyond the axis and beyond round 28: outside the plot area, truncated toward zero.
    const ChartFrame score{kWidth, kHeight, chartAxis(1)};
    EXPECT_EQ(score.y(1200), -48);
    EXPECT_EQ(score.x(30), 957);
    EXPECT_EQ(score.nameX(28), 905);
    EXPECT_EQ(score.nameY(500), 390);
    // An absurd value does not overflow the coordinate.
    EXPECT_LT(score.y(1e300), -1000000);
}

TEST(ChartFrame, ValueLabelsPerType) {
    const auto labels = [](int type) {
        const ChartFrame frame{kWidth, kHeight, chartAxis(type)};
        std::vector<std::string> texts;
        for (int u = 0; u <= 20; ++u) texts.push_back(frame.labelText(u));
        return texts;
    };
    const std::vector<std::string> sight = {"2",   "2.5", "3",   "3.5",  "4",    "4.5", "5",
                                            "5.5", "6",   "6.5", "7",    "7.5",  "8",   "8.5",
                                            "9",   "9.5", "10",  "10.5", "11",   "11.5", "12"};
    EXPECT_EQ(labels(10), sight);
    const std::vector<std::string> fertility = {"0", "0.5", "1", "1.5", "2", "2.5", "3", "3.5", "4", "4.5", "5",
                                                "5.5", "6", "6.5", "7", "7.5", "8", "8.5", "9", "9.5", "10"};
    EXPECT_EQ(labels(12), fertility);
    std::vector<std::string> people;
    for (int u = 0; u <= 20; ++u) people.push_back(std::to_string(1000 * u));
    EXPECT_EQ(labels(2), people);
    // The axes of the other types, by their last label.
    const std::vector<std::pair<int, std::string>> tops = {{1, "1000"}, {3, "20000"}, {4, "1000"}, {5, "200"},
                                                           {6, "100"},  {7, "100"},   {8, "100"},  {9, "40"},
                                                           {11, "100"}};
    for (const auto& [type, top] : tops) EXPECT_EQ(labels(type).back(), top) << type;
    EXPECT_EQ(chartTitle(3), QString::fromUtf8("Vorräte. . . . . . . :"));
    EXPECT_EQ(chartTitle(10), QStringLiteral("Sichtweite / Einflussweite :"));
    EXPECT_TRUE(chartTitle(13).isEmpty());
}

TEST(ColourTable, PlayersAndBeyond) {
    const std::vector<std::pair<int, QColor>> table = {
        {1, {0, 0, 0}},       {2, {170, 170, 255}}, {3, {170, 0, 255}},   {4, {0, 120, 0}},  {5, {0, 0, 255}},
        {6, {255, 0, 0}},     {7, {212, 212, 0}},   {8, {255, 140, 0}},   {9, {0, 180, 0}},  {10, {120, 120, 255}},
        {11, {255, 100, 100}}, {12, {140, 255, 200}}, {0, {0, 0, 0}},     {13, {0, 0, 0}},   {-1, {0, 0, 0}}};
    for (const auto& [number, colour] : table) EXPECT_EQ(colourOf(number), colour) << number;
}

TEST(StatisticsDrawing, FrameGridTitleAndLabelsWhereTheyBelong) {
    const QImage image = render(playerModel(1, 0, [](int, int) { return 0.0; }), 10);
    // Grid: the first inner vertical line at 128 and horizontal line at 112, one pixel wide,
    // and the frame's corner at (100, 80).
    EXPECT_EQ(at(image, 128, 390), kGrid);
    EXPECT_EQ(at(image, 127, 390), kWhite);
    EXPECT_EQ(at(image, 129, 390), kWhite);
    EXPECT_EQ(at(image, 510, 112), kGrid);
    EXPECT_EQ(at(image, 510, 111), kWhite);
    EXPECT_EQ(at(image, 510, 113), kWhite);
    EXPECT_EQ(at(image, 100, 80), kGrid);
    EXPECT_EQ(at(image, 100, 79), kWhite);
    EXPECT_EQ(at(image, 99, 80), kWhite);
    EXPECT_EQ(at(image, 900, 400), kGrid);
    EXPECT_EQ(at(image, 901, 400), kWhite);
    EXPECT_EQ(at(image, 500, 720), kGrid);
    EXPECT_EQ(at(image, 500, 721), kWhite);
    // A grid in another colour setting.
    EXPECT_EQ(at(render(StatisticsModel{}, 10, {kWidth, kHeight}, 6), 128, 390), QColor(255, 0, 0));

    // Title from (110, 35): nothing above its cell, its first ink a little right of and
    // below the cell's corner.
    EXPECT_FALSE(find(image, QRect(0, 0, kWidth, 35), ink));
    const auto titleTop = find(image, QRect(100, 35, 800, 32), ink);
    ASSERT_TRUE(titleTop);
    EXPECT_LE(titleTop->y(), 45);
    const auto titleLeft = find(image, QRect(100, 35, 800, 32), ink, true);
    ASSERT_TRUE(titleLeft);
    EXPECT_GE(titleLeft->x(), 110);
    EXPECT_LE(titleLeft->x(), 114);

    // Value labels from x 65: "12" at y 73 and "2" at y 713.
    const auto topLabel = find(image, QRect(0, 73, 99, 16), ink, true);
    ASSERT_TRUE(topLabel);
    EXPECT_GE(topLabel->x(), 65);
    EXPECT_LE(topLabel->x(), 68);
    EXPECT_FALSE(find(image, QRect(0, 60, 99, 13), ink));
    const auto bottomLabel = find(image, QRect(0, 713, 90, 16), ink, true);
    ASSERT_TRUE(bottomLabel);
    EXPECT_GE(bottomLabel->x(), 65);
    EXPECT_LE(bottomLabel->x(), 68);
    EXPECT_FALSE(find(image, QRect(0, 0, 64, kHeight), ink));

    // Round labels in the row from y 728: "0" from x 94, "28" ending short of 894 + 16.
    EXPECT_FALSE(find(image, QRect(90, 721, 900, 7), ink));
    const auto zero = find(image, QRect(90, 728, 20, 16), ink, true);
    ASSERT_TRUE(zero);
    EXPECT_GE(zero->x(), 94);
    EXPECT_LE(zero->x(), 96);
    const auto roundsTop = find(image, QRect(90, 721, 900, 30), ink);
    ASSERT_TRUE(roundsTop);
    EXPECT_LE(roundsTop->y(), 733);
    EXPECT_FALSE(find(image, QRect(911, 721, 89, 79), ink));
    EXPECT_TRUE(find(image, QRect(894, 728, 17, 16), ink));
}

TEST(StatisticsDrawing, RoundZeroDrawsNoCurve) {
    for (int type = 1; type <= kChartTypes; ++type) {
        const QImage image =
            render(playerModel(2, 0, [](int, int) { return 500.0; }), type);
        const auto other = find(image, QRect(101, 81, 798, 638), [](QColor c) { return c != kWhite && c != kGrid; });
        EXPECT_FALSE(other) << "type " << type << " at " << other->x() << "," << other->y();
    }
}

TEST(StatisticsDrawing, ValuesAndRoundsBeyondTheFrameAreDrawnOutsideIt) {
    // Score 1000 in round 0 (the frame's top edge), 1200 in round 1: the line leaves the frame
    // upwards and crosses the row 40 above it.
    const QImage high = render(playerModel(1, 1, [](int t, int r) { return t == 1 ? (r == 0 ? 1000.0 : 1200.0) : 0; }), 1);
    EXPECT_TRUE(find(high, QRect(100, 40, 29, 1), is(kBlack)));
    // Johoos 500 for 31 rounds: the line at y 400 goes on past the frame to x 957.
    const QImage late = render(playerModel(1, 30, [](int t, int) { return t == 4 ? 500.0 : 0; }), 4);
    EXPECT_TRUE(find(late, QRect(930, 398, 1, 4), is(kBlack)));
    EXPECT_TRUE(find(late, QRect(955, 398, 1, 4), is(kBlack)));
    EXPECT_FALSE(find(late, QRect(960, 390, 40, 20), is(kBlack)));
}

TEST(StatisticsDrawing, OnePlayerIsBlackAndTheGameMasterSeesPlayerColours) {
    // Position 3 on a client: black, not the player's violet.
    const QImage own = render(playerModel(3, 5, [](int t, int) { return t == 4 ? 500.0 : 0; }), 4);
    EXPECT_TRUE(find(own, QRect(150, 398, 1, 4), is(kBlack)));
    EXPECT_FALSE(find(own, QRect(100, 80, 800, 640), is(colourOf(3))));

    // The game master's four players at Johoos 100, 200, 300, 400 in their colours.
    StatisticsModel master;
    master.gameMasterView = true;
    master.round = 5;
    for (int p = 1; p <= 4; ++p) master.curves.push_back(curveOf(p, "", 5, [p](int t, int) { return t == 4 ? 100.0 * p : 0; }));
    const QImage image = render(master, 4);
    const ChartFrame frame{kWidth, kHeight, chartAxis(4)};
    const std::vector<QColor> colours = {{0, 0, 0}, {170, 170, 255}, {170, 0, 255}, {0, 120, 0}};
    for (int p = 1; p <= 4; ++p) {
        const int y = frame.y(100.0 * p);
        EXPECT_TRUE(find(image, QRect(150, y - 2, 1, 5), is(colours[p - 1]))) << p;
    }
    // A game master with one player draws it black.
    StatisticsModel alone = master;
    alone.curves.resize(1);
    alone.curves[0].player = 4;
    EXPECT_TRUE(find(render(alone, 4), QRect(150, frame.y(100) - 2, 1, 5), is(kBlack)));
}

TEST(StatisticsDrawing, ComparisonCurvesOnAPlayersClientOnly) {
    // Score 100; the three score figures at 500; inhabitants 5000 against food 15000.
    const auto values = [](int t, int) {
        switch (t) {
        case 0: return 500.0;
        case 1: return 100.0;
        case 2: return 5000.0;
        case 3: return 15000.0;
        default: return 0.0;
        }
    };
    StatisticsModel client = playerModel(1, 3, values);
    client.curves[0].player = 2;
    StatisticsModel master = client;
    master.gameMasterView = true;
    const struct {
        int type;
        double comparison;
    } cases[] = {{1, 500}, {2, 15000}, {3, 5000}};
    for (const auto& c : cases) {
        const ChartFrame frame{kWidth, kHeight, chartAxis(c.type)};
        const QRect row(150, frame.y(c.comparison) - 1, 1, 3);
        EXPECT_TRUE(find(render(client, c.type), row, is(kBlack))) << c.type;
        EXPECT_FALSE(find(render(master, c.type), row, is(kBlack))) << c.type;
    }
    // Other types have no comparison.
    EXPECT_TRUE(comparisonValues(client.curves[0].rounds[0], 4).empty());
}

TEST(StatisticsDrawing, NameBesideTheCurvesEnd) {
    const auto flat = [](int t, int) { return t == 4 ? 500.0 : 0; };
    // The curve ends at (900, 400); the name's cell starts at (905, 390).
    const QRect cell(905, 390, 60, 16);
    EXPECT_TRUE(find(render(playerModel(1, 28, flat, "Anna"), 4), cell, text));
    EXPECT_FALSE(find(render(playerModel(1, 28, flat, ""), 4), cell, text));
    // Also in round 0, where the curve is invisible: beside its end at (100, 720).
    EXPECT_TRUE(find(render(playerModel(1, 0, flat, "Anna"), 1), QRect(105, 710, 60, 16), text));
}

// A state of the game master's side: player slots 1..players, clans from 1, settlements
// 1..count with their owner.
struct Settlement {
    int owner;
    int extent;
    int fertilitySum;
    int farmCount;
};
void addSettlements(GameState& state, const std::vector<Settlement>& list, int first) {
    int s = first;
    for (const Settlement& def : list) {
        SettlementRecord record = SettlementRecord::fromTemplate();
        record.setOwner(def.owner);
        record.setExtent(def.extent);
        record.setFertilitySum(def.fertilitySum);
        record.setFarmCount(def.farmCount);
        state.settlement(s++) = record;
    }
    state.settlementCount = static_cast<int>(list.size());
}
void setClans(GameState& state, int slot, int first, const std::vector<int>& people) {
    int c = first;
    for (int n : people) {
        ClanRecord clan = ClanRecord::fromTemplate();
        clan.setPeople(n);
        state.clan(slot, c++) = clan;
    }
    state.player(slot).clanCount = static_cast<int>(people.size());
}

TEST(StatisticsValues, RealmsByTheNumberingOfEitherFile) {
    // The game master's side: player 2 holds clans 1 and 2 and settlements 1 and 2.
    auto master = torvinel::test::makeState(5, 5, 3);
    setClans(*master, 2, 1, {500, 700});
    master->clan(2, 0).setPeople(999);  // slot 0 is no clan of a round file
    setClans(*master, 1, 1, {300});
    addSettlements(*master, {{2, 3, 14, 3}, {2, 1, 0, 0}, {1, 2, 99, 1}}, 1);
    EXPECT_EQ(realmPeople(*master, 2, Numbering::RoundFile), 1200);
    EXPECT_EQ(realmPeople(*master, 1, Numbering::RoundFile), 300);
    EXPECT_EQ(realmPeople(*master, 3, Numbering::RoundFile), 0);
    EXPECT_EQ(meanFarmFertility(*master, 2, Numbering::RoundFile), 2.0);  // (14 / 3 → 4, 0) / 2
    EXPECT_EQ(meanFarmFertility(*master, 1, Numbering::RoundFile), 99.0);
    EXPECT_EQ(meanFarmFertility(*master, 3, Numbering::RoundFile), 0.0);
    EXPECT_EQ(realmSettlementFields(*master, 2, Numbering::RoundFile), 4);
    EXPECT_EQ(realmSettlementFields(*master, 1, Numbering::RoundFile), 2);

    // A player's result: the own clans and settlements from 0.
    auto own = torvinel::test::makeState(5, 5, 3);
    setClans(*own, 0, 0, {500, 700});
    own->clan(0, 2).setPeople(999);  // beyond the count
    addSettlements(*own, {{0, 3, 14, 3}, {0, 1, 0, 0}}, 0);
    own->settlement(2).setFarmCount(1);  // beyond the count
    own->settlement(2).setFertilitySum(50);
    EXPECT_EQ(realmPeople(*own, 0, Numbering::ResultFile), 1200);
    EXPECT_EQ(meanFarmFertility(*own, 0, Numbering::ResultFile), 2.0);
    EXPECT_EQ(realmSettlementFields(*own, 0, Numbering::ResultFile), 4);

    // Every chart value of one realm.
    PlayerState& p = own->player(0);
    p.score = 321;
    p.food = 3;
    p.johoos = 500;
    p.wood = 5;
    p.stone = 6;
    p.gold = 7;
    p.gems = 8;
    p.artefactCount = 9;
    p.recomputeSightRange();
    own->averageScore = 11;
    own->lowestScore = 12;
    own->highestScore = 13;
    const RealmRound values = realmRound(*own, 0, Numbering::ResultFile);
    const std::array<double, kChartTypes + 1> expected = {0, 321, 1200, 3, 500, 5, 6, 7, 8, 9, 7.0, 4, 2.0};
    for (int t = 1; t <= kChartTypes; ++t) EXPECT_DOUBLE_EQ(values.value[t], expected[t]) << t;
    EXPECT_EQ(comparisonValues(values, 1), (std::vector<double>{11, 12, 13}));
    EXPECT_EQ(comparisonValues(values, 2), (std::vector<double>{3}));
    EXPECT_EQ(comparisonValues(values, 3), (std::vector<double>{1200}));
}

// Round files of a four-player game, rounds 0..rounds − 1, player p with 100 · p + round food
// and the clans 500 and 700 for player 2.
void writeRoundFiles(const fs::path& dir, int rounds) {
    RecordingNotices notices;
    for (int r = 0; r < rounds; ++r) {
        auto state = torvinel::test::makeState(5, 5, 4);
        state->gameName = "Nebelsee";
        state->round = r;
        for (int p = 1; p <= 4; ++p) {
            state->player(p).playerName = "Spieler " + std::to_string(p) + "." + std::to_string(r);
            state->player(p).food = 100 * p + r;
            setClans(*state, p, 1, p == 2 ? std::vector<int>{500, 700} : std::vector<int>{100});
        }
        addSettlements(*state, {{2, 3, 14, 3}, {2, 1, 0, 0}}, 1);
        ASSERT_TRUE(writeRoundFile(*state, DataFolder(dir), notices));
    }
    ASSERT_TRUE(notices.entries.empty());
}

// Paints every chart type a number of times, as the panel would on its repaints.
void paintAllCharts(const StatisticsModel& model, int times) {
    QImage image(400, 300, QImage::Format_RGB32);
    for (int k = 0; k < times; ++k)
        for (int type = 1; type <= kChartTypes; ++type) {
            image.fill(Qt::white);
            QPainter painter(&image);
            drawStatistics(painter, model, type, image.size(), 5);
        }
}

TEST(StatisticsLoading, GameMasterFromRoundFilesOnceAndAMissingFileOnce) {
    ScratchDir dir;
    writeRoundFiles(dir.path(), 4);
    fs::remove(dir / roundFileName(1));
    RecordingNotices notices;
    StatisticsView view;
    ASSERT_TRUE(view.update({dir.path(), 3, 0}, notices));
    ASSERT_EQ(notices.entries.size(), 1u);
    EXPECT_NE(notices.entries[0].text.find("runde001"), std::string::npos) << notices.entries[0].text;

    const StatisticsModel& model = view.model();
    EXPECT_TRUE(model.gameMasterView);
    EXPECT_EQ(model.round, 3);
    ASSERT_EQ(model.curves.size(), 4u);
    for (int p = 1; p <= 4; ++p) {
        const StatisticsCurve& curve = model.curves[p - 1];
        EXPECT_EQ(curve.player, p);
        EXPECT_EQ(curve.name, "Spieler " + std::to_string(p) + ".3");  // the displayed round's names
        ASSERT_EQ(curve.rounds.size(), 4u);
        // Round 1 is missing: it keeps round 0's values, and the curve goes on.
        const std::vector<double> food = {100.0 * p, 100.0 * p, 100.0 * p + 2, 100.0 * p + 3};
        for (int r = 0; r <= 3; ++r) EXPECT_EQ(curve.rounds[r].value[3], food[r]) << p << " " << r;
    }
    EXPECT_EQ(model.curves[1].rounds[3].value[2], 1200);
    EXPECT_EQ(model.curves[1].rounds[3].value[12], 2.0);
    EXPECT_EQ(model.curves[0].rounds[3].value[12], 0.0);

    // Painting every chart again and again reads nothing and reports nothing, and asking for
    // the same view loads nothing.
    const long long read = view.roundCache().filesRead();
    paintAllCharts(view.model(), 20);
    EXPECT_FALSE(view.update({dir.path(), 3, 0}, notices));
    EXPECT_EQ(notices.entries.size(), 1u);
    EXPECT_EQ(view.roundCache().filesRead(), read);

    // Another round is another view: one notice for its load.
    writeRoundFiles(dir.path(), 5);
    fs::remove(dir / roundFileName(1));
    ASSERT_TRUE(view.update({dir.path(), 4, 0}, notices));
    EXPECT_EQ(notices.entries.size(), 2u);
    EXPECT_EQ(view.model().curves[0].rounds.size(), 5u);
    EXPECT_EQ(view.model().curves[3].rounds[4].value[3], 404);
}

TEST(StatisticsLoading, AMissingRoundZeroTakesTheDisplayedRoundsValues) {
    ScratchDir dir;
    writeRoundFiles(dir.path(), 3);
    fs::remove(dir / roundFileName(0));
    RecordingNotices notices;
    StatisticsView view;
    view.update({dir.path(), 2, 0}, notices);
    EXPECT_EQ(notices.entries.size(), 1u);
    ASSERT_EQ(view.model().curves.size(), 4u);
    EXPECT_EQ(view.model().curves[0].rounds[0].value[3], 102);
    EXPECT_EQ(view.model().curves[0].rounds[1].value[3], 101);

    // No round file at all: no curve, and each missing file said once.
    ScratchDir empty;
    RecordingNotices none;
    StatisticsView nothing;
    nothing.update({empty.path(), 2, 0}, none);
    EXPECT_TRUE(nothing.model().curves.empty());
    EXPECT_EQ(none.entries.size(), 3u);
}

// A notice shown as a modal box runs an event loop, in which the panel repaints and asks for
// the view again: that must neither load a second time nor disturb the load under way.
TEST(StatisticsLoading, AskingAgainWhileTheLoadReportsLoadsNothing) {
    ScratchDir dir;
    writeRoundFiles(dir.path(), 3);
    fs::remove(dir / roundFileName(1));
    StatisticsView view;
    struct Reentering : NoticeSink {
        StatisticsView* view = nullptr;
        StatisticsKey key;
        int notices = 0;
        std::vector<bool> nested;
        void notice(NoticeKind, std::string_view) override {
            ++notices;
            nested.push_back(view->update(key, *this));
            paintAllCharts(view->model(), 1);
        }
    } sink;
    sink.view = &view;
    sink.key = {dir.path(), 2, 0};
    EXPECT_TRUE(view.update(sink.key, sink));
    EXPECT_EQ(sink.notices, 1);
    EXPECT_EQ(sink.nested, std::vector<bool>{false});
    ASSERT_EQ(view.model().curves.size(), 4u);
    EXPECT_EQ(view.model().curves[0].rounds[2].value[3], 102);
    EXPECT_FALSE(view.update(sink.key, sink));
    // After invalidate the same view loads again (files changed on disk).
    view.invalidate();
    EXPECT_TRUE(view.update(sink.key, sink));
    EXPECT_EQ(sink.notices, 2);
}

// A player's result file with the sections the charts read.
std::string resultText(const std::string& name, int score, int food, int johoos, const std::vector<int>& people) {
    std::string text = "----Name\r\n" + name + "\r\n----Zahl der Spieler\r\n4\r\n";
    text += "----Sippen\r\n" + std::to_string(people.size()) + "\r\n";
    for (int n : people) {
        ClanRecord clan = ClanRecord::fromTemplate();
        clan.setPeople(n);
        text += clan.text.str() + "\r\n";
    }
    text += "----Siedlungen\r\n2\r\n";
    for (const Settlement& s : std::vector<Settlement>{{0, 3, 14, 3}, {0, 1, 0, 0}}) {
        SettlementRecord record = SettlementRecord::fromTemplate();
        record.setExtent(s.extent);
        record.setFertilitySum(s.fertilitySum);
        record.setFarmCount(s.farmCount);
        text += record.text().str() + "\r\n";
    }
    text += "----Nahrungs-Vorrat\r\n" + std::to_string(food) + "\r\n";
    text += "----Johoos\r\n" + std::to_string(johoos) + "\r\n";
    text += "----Punktzahl\r\n" + std::to_string(score) + "\r\n";
    text += "----Punktedurchschnitt\r\n400\r\n----minimale Punkte\r\n100\r\n----maximale Punkte\r\n900\r\n";
    return text;
}

TEST(StatisticsLoading, PlayerFromResultFilesWithAMissingRoundReportedOnce) {
    ScratchDir dir;
    dir.write(resultFileName(0, 3), resultText("Anna", 10, 1000, 0, {500, 700}));
    dir.write(resultFileName(2, 3), resultText("Anna B", 30, 3000, 500, {800}));
    dir.write(resultFileName(3, 3), resultText("Anna C", 1200, 4000, 1000, {800, 100}));
    RecordingNotices notices;
    StatisticsView view;
    ASSERT_TRUE(view.update({dir.path(), 3, 3}, notices));
    // The reader meets the missing res01 in rounds 1, 2 and 3; the load says it once.
    ASSERT_EQ(notices.entries.size(), 1u);
    EXPECT_NE(notices.entries[0].text.find("res01_03"), std::string::npos) << notices.entries[0].text;

    const StatisticsModel& model = view.model();
    EXPECT_FALSE(model.gameMasterView);
    ASSERT_EQ(model.curves.size(), 1u);
    const StatisticsCurve& curve = model.curves[0];
    EXPECT_EQ(curve.player, 3);
    EXPECT_EQ(curve.name, "Anna C");
    const std::vector<std::array<double, 5>> rounds = {
        // score, people, food, sight range, fertility
        {10, 1200, 1000, 3.0, 2.0},
        {10, 1200, 1000, 3.0, 2.0},  // missing: as round 0
        {30, 800, 3000, 7.0, 2.0},
        {1200, 900, 4000, 11.0, 2.0},
    };
    ASSERT_EQ(curve.rounds.size(), rounds.size());
    for (std::size_t r = 0; r < rounds.size(); ++r) {
        const RealmRound& v = curve.rounds[r];
        EXPECT_EQ(v.value[1], rounds[r][0]) << r;
        EXPECT_EQ(v.value[2], rounds[r][1]) << r;
        EXPECT_EQ(v.value[3], rounds[r][2]) << r;
        EXPECT_DOUBLE_EQ(v.value[10], rounds[r][3]) << r;
        EXPECT_EQ(v.value[12], rounds[r][4]) << r;
        EXPECT_EQ(v.value[11], 4) << r;
        EXPECT_EQ(comparisonValues(v, 1), (std::vector<double>{400, 100, 900})) << r;
    }

    paintAllCharts(model, 20);
    EXPECT_FALSE(view.update({dir.path(), 3, 3}, notices));
    EXPECT_EQ(notices.entries.size(), 1u);
    // Another position of the same folder is another view.
    EXPECT_TRUE(view.update({dir.path(), 3, 2}, notices));
    EXPECT_EQ(notices.entries.size(), 5u);  // res00_02 to res03_02, once each
}

// After the reading of the displayed round, which has named every missing result file, the
// player's charts name none again; each load tells its painter, however it went.
TEST(StatisticsLoading, AfterTheRoundsReadingAMissingResultIsNotNamedAgain) {
    ScratchDir dir;
    dir.write(resultFileName(0, 3), resultText("Anna", 10, 1000, 0, {500, 700}));
    dir.write(resultFileName(2, 3), resultText("Anna B", 30, 3000, 500, {800}));
    RecordingNotices notices;
    StatisticsView view;
    int loads = 0;
    view.setLoadedHandler([&] { ++loads; });
    ASSERT_TRUE(view.update({dir.path(), 2, 3}, notices, /*resultsReported=*/true));
    EXPECT_TRUE(notices.entries.empty());
    EXPECT_EQ(loads, 1);
    ASSERT_EQ(view.model().curves.size(), 1u);
    EXPECT_EQ(view.model().curves[0].rounds[1].value[1], 10);  // missing: as round 0
    EXPECT_FALSE(view.update({dir.path(), 2, 3}, notices, true));
    EXPECT_EQ(loads, 1);
    view.invalidate();
    ASSERT_TRUE(view.update({dir.path(), 2, 3}, notices));
    EXPECT_EQ(notices.entries.size(), 1u);
    EXPECT_EQ(loads, 2);
}

TEST(StatisticsLoading, PlayerAndGameMasterSeeTheSameNumbersOfARealGame) {
    ScratchDir dir;
    const fs::path game = dir / "game";
    client::test::makeGame(game, 3, 3);
    RecordingNotices notices;
    StatisticsView master;
    master.update({game, 3, 0}, notices);
    ASSERT_EQ(master.model().curves.size(), 3u);
    for (int p = 1; p <= 3; ++p) {
        StatisticsView player;
        player.update({game, 3, p}, notices);
        ASSERT_EQ(player.model().curves.size(), 1u);
        const StatisticsCurve& own = player.model().curves[0];
        const StatisticsCurve& seen = master.model().curves[p - 1];
        EXPECT_EQ(own.name, seen.name);
        for (int r = 0; r <= 3; ++r)
            for (int t = 1; t <= kChartTypes; ++t)
                EXPECT_EQ(own.rounds[r].value[t], seen.rounds[r].value[t]) << "player " << p << " round " << r
                                                                             << " type " << t;
    }
    EXPECT_TRUE(notices.entries.empty());
    // The game has people, settlements and a score: the charts have something to show.
    EXPECT_GT(master.model().curves[0].rounds[3].value[2], 0);
}

}  // namespace
}  // namespace torvinel::mapview
