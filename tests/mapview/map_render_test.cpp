// The island map drawn into images at zoom 1 and origin (1, 1), pixel by pixel: fields,
// grid, labels, borders, pictures, overlays and both kinds of paths.
#include <QImage>
#include <QPainter>
#include <algorithm>
#include <set>

#include <gtest/gtest.h>

#include "map_test_support.h"
#include "mapview/map_canvas.h"
#include "state/data_folder.h"

namespace torvinel::mapview {
namespace {

using test::at;
using test::emptyModel;
using test::pictureColour;
using test::render;
using torvinel::test::ScratchDir;

const QColor kWhite(255, 255, 255);
const QColor kBlack(0, 0, 0);
const QColor kBlue(0, 0, 255);
const QColor kGreen(0, 120, 0);
const QColor kRed(255, 0, 0);
const QColor kNewMove(200, 0, 0);
const QColor kLastMove(50, 50, 255);

class MapRenderTest : public ::testing::Test {
protected:
    MapRenderTest() {
        test::writeFlatPictures(pictures.path());
        renderer.symbols().setFolder(QString::fromStdString(pictures.path().string()));
    }
    ScratchDir pictures;
    MapRenderer renderer;
};

TEST(MapGeometryTest, FieldsGridAndHitTestShareOneSetOfNumbers) {
    const MapGeometry g(1, 1, 1.0f, 1.0f, kScreenMargins, 26, 20);
    EXPECT_EQ(g.left(1), 26);
    EXPECT_EQ(g.top(1), 28);
    EXPECT_EQ(g.left(2), 50);
    EXPECT_EQ(g.gridX(1), 25);
    EXPECT_EQ(g.gridY(1), 27);
    EXPECT_EQ(g.gridTop(), 28);
    EXPECT_EQ(g.symbolTop(1), 31);

    // The hit test takes the margins off: the drawn square is the sensitive one.
    const struct {
        double x, y;
        std::optional<FieldXY> field;
    } hits[] = {
        {30, 30, FieldXY{1, 1}},  {23, 30, std::nullopt},   {30, 23, std::nullopt},
        {52, 30, FieldXY{2, 1}},  {30, 54, FieldXY{1, 2}},  {30, 78, FieldXY{1, 3}},
        {49, 30, FieldXY{1, 1}},  {9999, 30, std::nullopt},
    };
    for (const auto& h : hits) EXPECT_EQ(g.fieldAt(h.x, h.y), h.field) << h.x << "," << h.y;
    // With the origin moved the same pixel is another field.
    EXPECT_EQ(MapGeometry(5, 3, 1.0f, 1.0f, kScreenMargins, 26, 20).fieldAt(30, 30), (FieldXY{5, 3}));
    // The printed page's margins.
    const MapGeometry print(1, 1, 1.0f, 1.0f, kPrintMargins, 26, 20);
    EXPECT_EQ(print.left(1), 96);
    EXPECT_EQ(print.top(1), 72);
}

TEST_F(MapRenderTest, GridLinesInTheGridColour) {
    auto m = emptyModel(3, 3);
    const QImage image = render(renderer, *m, DrawOptions{});
    EXPECT_EQ(at(image, 25, 28), kBlue);   // left of column 1, from y 28
    EXPECT_EQ(at(image, 25, 60), kBlue);
    EXPECT_EQ(at(image, 25, 27), kWhite);  // the lines' ends leave the top left corner open
    EXPECT_EQ(at(image, 26, 27), kBlue);   // above row 1, from x 26
    EXPECT_EQ(at(image, 30, 27), kBlue);
    EXPECT_EQ(at(image, 49, 40), kBlue);   // left of column 2
    EXPECT_EQ(at(image, 30, 40), kWhite);
    DrawOptions red;
    red.gridColor = 6;
    EXPECT_EQ(at(render(renderer, *m, red), 25, 40), kRed);
}

TEST_F(MapRenderTest, WithTheOriginInTheLastColumnOneColumnAndTwoGridLines) {
    auto m = emptyModel(26, 4);
    DrawOptions o;
    o.viewColumn = 26;
    o.showHeight = false;
    const QImage image = render(renderer, *m, o, QSize(200, 200));
    std::vector<int> blue;
    for (int x = 0; x < image.width(); ++x)
        if (at(image, x, 60) == kBlue) blue.push_back(x);
    EXPECT_EQ(blue, (std::vector<int>{25, 49}));
}

TEST_F(MapRenderTest, PicturesOfFieldsRememberedFieldsAndTheGameMastersFarmland) {
    auto m = emptyModel(4, 4);
    m->surface(1, 1) = 'c';  // quarry, seen now
    m->visible(2, 1) = 'c';  // quarry, remembered: grey
    m->surface(3, 1) = '3';  // small town
    const QImage image = render(renderer, *m, DrawOptions{});
    // The picture is 16 x 16 at (26, 31).
    EXPECT_EQ(at(image, 26, 31), pictureColour(819));
    EXPECT_EQ(at(image, 41, 46), pictureColour(819));
    EXPECT_EQ(at(image, 42, 31), kWhite);
    EXPECT_EQ(at(image, 26, 30), kWhite);
    EXPECT_EQ(at(image, 26, 47), kWhite);
    EXPECT_EQ(at(image, 50, 31), pictureColour(859));
    EXPECT_EQ(at(image, 74, 31), pictureColour(804));
    // Nothing seen and nothing remembered: no picture.
    EXPECT_EQ(at(image, 98, 31), kWhite);

    // The game master's letters: farmland by its fertility, '7' has no picture.
    auto gm = emptyModel(4, 4, 0);
    gm->surface.fill('w');
    gm->surface(1, 1) = 'a';
    gm->fertility(1, 1) = '7';
    gm->surface(2, 1) = 'a';
    gm->fertility(2, 1) = '0';
    gm->surface(3, 1) = '.';
    gm->fertility(3, 1) = '4';
    gm->surface(4, 1) = 'l';
    const QImage master = render(renderer, *gm, DrawOptions{});
    EXPECT_EQ(at(master, 30, 35), kWhite);
    EXPECT_EQ(at(master, 54, 35), pictureColour(806));
    EXPECT_EQ(at(master, 78, 35), pictureColour(815));
    EXPECT_EQ(at(master, 102, 35), pictureColour(802));
    EXPECT_EQ(at(master, 30, 59), pictureColour(816));

    // Without the setting no pictures at all; a missing picture draws nothing.
    DrawOptions none;
    none.showSymbol = false;
    EXPECT_EQ(at(render(renderer, *m, none), 30, 35), kWhite);
    MapRenderer bare;
    bare.symbols().setFolder(QString::fromStdString((pictures / "missing").string()));
    EXPECT_EQ(at(render(bare, *m, DrawOptions{}), 30, 35), kWhite);
}

TEST_F(MapRenderTest, AreaViewPaintsPlayerSquaresAndWater) {
    auto m = emptyModel(3, 3);
    m->influence(1, 1) = 3;
    m->surface(2, 1) = 'w';
    m->influence(2, 2) = 0;
    DrawOptions o;
    o.kind = 2;
    const QImage image = render(renderer, *m, o);
    // 22 x 22 at the field's corner (26, 28).
    EXPECT_EQ(at(image, 26, 28), pictureColour(883));
    EXPECT_EQ(at(image, 47, 49), pictureColour(883));
    EXPECT_NE(at(image, 48, 40), pictureColour(883));
    EXPECT_NE(at(image, 40, 50), pictureColour(883));
    EXPECT_EQ(at(image, 60, 40), pictureColour(856));
    EXPECT_EQ(at(image, 60, 64), kWhite);  // no influence, no water
}

// The ink of a piece of the image, to compare labels with each other.
QImage crop(const QImage& image, int x, int y, int w, int h) { return image.copy(x, y, w, h); }
bool hasInk(const QImage& image, QRect r) {
    for (int x = r.left(); x <= r.right(); ++x)
        for (int y = r.top(); y <= r.bottom(); ++y)
            if (at(image, x, y).lightness() < 128 && at(image, x, y) != kBlue) return true;
    return false;
}

TEST_F(MapRenderTest, ColumnLettersAboveAndBelowAndRowNumbersLeftAndRight) {
    auto m = emptyModel(130, 100);
    DrawOptions o;
    o.showHeight = false;
    const QImage image = render(renderer, *m, o);
    const MapGeometry g = o.geometry(*m);
    const auto letterAt = [&](int c, bool second, bool below) {
        const int y = below ? (second ? trunc(((0.2 + 2 + 100 - 1) * 24 + 10)) : trunc(((0.2 + 2 + 100 - 1) * 24 - 2)))
                            : (second ? trunc(0.2 * 24 + 10) : trunc(0.2 * 24 - 2));
        return crop(image, g.gridX(c) + 8, std::max(y, 0), 10, 14);
    };
    ASSERT_TRUE(hasInk(image, QRect(g.gridX(27) + 8, 2, 9, 12)));
    // Column 27 is "b" over "a": the first letter of column 28, the second of column 1.
    for (bool below : {false, true}) {
        EXPECT_EQ(letterAt(27, false, below), letterAt(28, false, below));
        EXPECT_NE(letterAt(27, false, below), letterAt(26, false, below));
        EXPECT_EQ(letterAt(27, true, below), letterAt(1, true, below));
        // Column 130 is "e" over "z": the first letter of 105, the second of 26.
        EXPECT_EQ(letterAt(130, false, below), letterAt(105, false, below));
        EXPECT_EQ(letterAt(130, true, below), letterAt(26, true, below));
    }
    // Row 7 is "07" (its first digit that of "01"), row 100 has a third digit.
    const int leftX = trunc((0.1 * 24 + 1));
    const auto rowLabel = [&](int r, int dx) { return crop(image, leftX + dx, g.gridY(r) + 5, 5, 14); };
    EXPECT_EQ(rowLabel(7, 0), rowLabel(1, 0));
    EXPECT_TRUE(hasInk(image, QRect(leftX + 13, g.gridY(100) + 5, 6, 12)));
    EXPECT_FALSE(hasInk(image, QRect(leftX + 13, g.gridY(99) + 5, 6, 12)));
    // And again right of the map.
    const int rightX = trunc(((0.1 + 2 + 130 - 1) * 24 + 1));
    EXPECT_TRUE(hasInk(image, QRect(rightX, g.gridY(7) + 5, 12, 12)));
    EXPECT_EQ(crop(image, rightX, g.gridY(7) + 5, 14, 14), crop(image, leftX, g.gridY(7) + 5, 14, 14));
}

TEST_F(MapRenderTest, OwnBorderInTheGridColourOthersDarkGreenTheBottomEdgeOutlined) {
    auto m = emptyModel(3, 3, 1);
    m->influence(2, 3) = 1;  // own field at the bottom edge
    m->influence(1, 1) = 2;  // a foreign field
    DrawOptions o;
    o.gridColor = 6;  // red, to tell the own border from the grid
    const QImage image = render(renderer, *m, o);
    // Below the own field, along the map's bottom edge (y = top(4) - 1 = 99).
    EXPECT_EQ(at(image, 60, 99), kRed);
    EXPECT_EQ(at(image, 60, 98) == kRed || at(image, 60, 100) == kRed, true);  // two pixels wide
    // Left of it: between (1, 3) and (2, 3), x = left(2) - 1 = 49.
    EXPECT_EQ(at(image, 49, 85), kRed);
    // Around the foreign field: dark green below (y 51) and right (x 49), two pixels wide.
    EXPECT_EQ(at(image, 35, 51), kGreen);
    EXPECT_TRUE(at(image, 35, 50) == kGreen || at(image, 35, 52) == kGreen);
    EXPECT_EQ(at(image, 49, 40), kGreen);
    // No border between two fields without influence: the plain one-pixel grid line.
    EXPECT_EQ(at(image, 84, 51), kRed);
    EXPECT_EQ(at(image, 84, 50), kWhite);
    EXPECT_EQ(at(image, 84, 52), kWhite);
}

// On paper the widths grow with the line scale, the grid staying one pixel: the same border
// and tick as above, four times as thick.
TEST_F(MapRenderTest, BordersAndTicksWidenWithTheLineScale) {
    auto m = emptyModel(3, 3, 1);
    m->influence(1, 1) = 2;
    m->heights(1, 1) = 'n';
    DrawOptions o;
    o.gridColor = 6;
    o.lineScale = 4;
    const QImage image = render(renderer, *m, o);
    // The border below the foreign field ends at y 51 as before and is 8 pixels high.
    for (int y = 44; y <= 51; ++y) EXPECT_EQ(at(image, 35, y), kGreen) << y;
    EXPECT_NE(at(image, 35, 52), kGreen);
    // Right of it, 8 pixels wide up to x 49.
    for (int x = 42; x <= 49; ++x) EXPECT_EQ(at(image, x, 35), kGreen) << x;
    EXPECT_NE(at(image, 41, 35), kGreen);
    // The tick at y 40 is 4 pixels high.
    for (int y = 40; y <= 43; ++y) EXPECT_EQ(at(image, 27, y), kBlack) << y;
    EXPECT_EQ(at(image, 27, 39), kWhite);
    // The grid between two fields without influence stays one pixel.
    EXPECT_EQ(at(image, 84, 51), kRed);
    EXPECT_EQ(at(image, 84, 50), kWhite);
}

TEST_F(MapRenderTest, HeightTicksRedDotsAndPeople) {
    auto m = emptyModel(3, 3);
    m->heights(1, 1) = 'n';  // 13: half a field up
    m->heights(2, 2) = 'a';  // 0: no ticks
    std::vector<std::string_view> texts{"Kampf bei ab001 und aa001 gewonnen"};
    markMessageFields(*m, texts);
    DrawOptions o;
    const QImage image = render(renderer, *m, o);
    for (int x = 26; x <= 29; ++x) EXPECT_EQ(at(image, x, 40), kBlack) << x;
    for (int x = 45; x <= 48; ++x) EXPECT_EQ(at(image, x, 40), kBlack) << x;
    EXPECT_EQ(at(image, 30, 40), kWhite);
    EXPECT_EQ(at(image, 44, 40), kWhite);
    for (int x = 51; x < 73; ++x) EXPECT_NE(at(image, x, 64), kBlack) << x;
    // The red dot of aa001 lies in (43, 28)-(49, 34); ab001's in the next field.
    bool red = false;
    for (int x = 38; x <= 49; ++x)
        for (int y = 24; y <= 40; ++y) {
            const bool inside = x >= 43 && x <= 49 && y >= 28 && y <= 34;
            if (at(image, x, y) == kRed) {
                red = true;
                EXPECT_TRUE(inside) << x << "," << y;
            }
        }
    EXPECT_TRUE(red);
    EXPECT_EQ(at(image, 46, 31), kRed);
    EXPECT_EQ(at(image, 70, 31), kRed);
    EXPECT_NE(at(image, 94, 31), kRed);

    // Own people below, foreign ones above; each only with its setting.
    auto p = emptyModel(3, 3);
    p->ownPeople(2, 2) = 40;
    p->stance(2, 2) = 'a';
    p->foreignPeople(1, 2) = -1;
    const MapGeometry g = o.geometry(*p);
    const QRect ownText(g.left(2), g.top(2) + 16, 10, 9);
    const QRect johoo(g.left(1), g.top(2) - 1, 6, 9);
    const QImage withPeople = render(renderer, *p, o);
    EXPECT_TRUE(hasInk(withPeople, ownText));
    EXPECT_TRUE(hasInk(withPeople, johoo));
    DrawOptions hidden;
    hidden.showOwnPeople = hidden.showJohoos = hidden.showStance = false;
    const QImage without = render(renderer, *p, hidden);
    EXPECT_FALSE(hasInk(without, ownText));
    EXPECT_FALSE(hasInk(without, johoo));
}

// The numbers of people at zoom 1 and beyond: dark digits of at least five rows on a light
// backing, over a picture; every pixel they change lies inside the field and inside the cell
// the text is placed in, so grid lines, borders and the rest of the picture stay.
TEST_F(MapRenderTest, PeopleNumbersAreLegibleAndChangeNoPixelOutsideTheirCells) {
    for (float zoom : {1.0f, 1.5f, 2.0f, 3.0f}) {
        SCOPED_TRACE(zoom);
        auto bare = emptyModel(3, 3);
        for (int x = 1; x <= 3; ++x)
            for (int y = 1; y <= 3; ++y) bare->surface(x, y) = 'c';  // a quarry everywhere
        bare->influence(2, 2) = 1;  // a border round the middle field
        auto people = std::make_unique<MapModel>(*bare);
        people->ownPeople(2, 2) = 9999;
        people->stance(2, 2) = 'v';
        people->foreignPeople(2, 2) = 263;
        people->foreignPeople(1, 2) = -1;
        DrawOptions o;
        o.scaleX = o.scaleY = zoom;
        const QImage without = render(renderer, *bare, o);
        const QImage with = render(renderer, *people, o);
        const MapGeometry g = o.geometry(*people);
        const int cell = static_cast<int>(zoom * 9.6f);
        const auto interior = [&](int x, int y) {
            return QRect(QPoint(g.left(x), g.top(y)), QPoint(g.left(x + 1) - 3, g.top(y + 1) - 3));
        };
        const QRect own = QRect(g.left(2), g.down(g.top(2), 16), 24 * zoom, cell) & interior(2, 2);
        const QRect foreign = QRect(g.left(2), g.down(g.top(2), -1), 24 * zoom, cell) & interior(2, 2);
        const QRect johoo = QRect(g.left(1), g.down(g.top(2), -1), 24 * zoom, cell) & interior(1, 2);
        for (int x = 0; x < with.width(); ++x)
            for (int y = 0; y < with.height(); ++y)
                if (with.pixel(x, y) != without.pixel(x, y)) {
                    const QPoint p(x, y);
                    ASSERT_TRUE(own.contains(p) || foreign.contains(p) || johoo.contains(p)) << x << "," << y;
                }
        // The digits: dark, and rows of them.
        for (const QRect& r : {own, foreign}) {
            std::set<int> rows;
            int dark = 0;
            QRect ink;
            for (int x = r.left(); x <= r.right(); ++x)
                for (int y = r.top(); y <= r.bottom(); ++y)
                    if (const QColor c = at(with, x, y); std::max({c.red(), c.green(), c.blue()}) < 150) {
                        dark += c.lightness() < 80;
                        rows.insert(y);
                        ink |= QRect(x, y, 1, 1);
                    }
            EXPECT_GE(static_cast<int>(rows.size()), 5 * zoom) << r.y();
            EXPECT_GE(dark, 20) << r.y();
            // Between the digits no pixel keeps the picture's own colour.
            for (int x = ink.left(); x <= ink.right(); ++x)
                for (int y = ink.top(); y <= ink.bottom(); ++y)
                    EXPECT_NE(at(with, x, y), pictureColour(819)) << x << "," << y;
        }
        // Four digits end before the stance letter.
        int lastDark = -1;
        for (int x = own.left(); x < g.right(g.left(2), 19); ++x)
            for (int y = own.top(); y <= own.bottom(); ++y)
                if (const QColor c = at(with, x, y); std::max({c.red(), c.green(), c.blue()}) < 150) lastDark = x;
        EXPECT_GT(lastDark, g.right(g.left(2), 12));
        EXPECT_LT(lastDark, g.right(g.left(2), 19) - 1);
    }
}

TEST_F(MapRenderTest, NewMovePathWithArrowHeadsTweetsDrawNothing) {
    ScratchDir game;
    game.write("zug00_01.txt",
               "ab012,0040,o,o,bef:a,n\r\nTweet:alle:aa001,aa002,o,o\r\n-----\r\nab015,10\r\n");
    auto m = emptyModel(40, 20);
    reloadNewMove(*m, DataFolder(game.path()));
    ASSERT_EQ(m->newMove.size(), 1u);
    EXPECT_EQ(m->newMove[0], (MovePath{{2, 12}, "oo.n"}));

    DrawOptions o;
    o.showNewMove = true;
    const QImage image = render(renderer, *m, o, QSize(300, 400));
    for (int x = 58; x <= 106; x += 4) EXPECT_EQ(at(image, x, 304), kNewMove) << x;
    for (int y = 280; y <= 304; y += 4) EXPECT_EQ(at(image, 106, y), kNewMove) << y;
    // Heads: east ones back to (77, 301)/(77, 307) and (101, 301)/(101, 307); north via (104, 288), (108, 288).
    for (QPoint p : {QPoint(77, 301), QPoint(77, 307), QPoint(101, 301), QPoint(101, 307), QPoint(104, 288),
                     QPoint(108, 288)})
        EXPECT_EQ(at(image, p.x(), p.y()), kNewMove) << p.x() << "," << p.y();
    EXPECT_NE(at(image, 58, 310), kNewMove);
    // Off without its setting; the last move is drawn 2 pixels further left.
    o.showNewMove = false;
    EXPECT_NE(at(render(renderer, *m, o, QSize(300, 400)), 82, 304), kNewMove);
    m->lastMove = m->newMove;
    o.showLastMove = true;
    const QImage last = render(renderer, *m, o, QSize(300, 400));
    EXPECT_EQ(at(last, 80, 304), kLastMove);
    EXPECT_EQ(at(last, 104, 290), kLastMove);
}

TEST(MovePathsTest, LastMoveFromWholeLinesOfTheResultFile) {
    ScratchDir game;
    std::string actions = "   : ab002, Adler                > o,o";
    while (actions.size() < 300) actions += ",magie:abcdefg";
    actions += ",s";
    game.write("res01_01.dat",
               "----Symbole\r\n----Zuege und Aktionen\r\n"
               " 1 : Tweet:Bert:Hallo    \r\n\r\n"
               " 2 : ab002,alle,o,o      \r\n" + actions + "\r\n"
               " 3 : ac005,10,w          \r\n   : ac005, Baer > w\r\n"
               " 4 : ohne Doppelpunkt    \r\n   ohne\r\n"
               "----Kaempfe\r\n0\r\n");
    auto lines = DataFolder(game.path()).openLines("res01_01.dat", 4096);
    ASSERT_TRUE(lines);
    const std::vector<MovePath> paths = lastMovePaths(*lines);
    ASSERT_EQ(paths.size(), 2u);
    EXPECT_EQ(paths[0].start, (FieldXY{2, 2}));
    EXPECT_EQ(paths[0].steps.substr(0, 2), "oo");
    EXPECT_EQ(paths[0].steps.back(), 's');  // the long line read whole, without its CR
    EXPECT_EQ(paths[1], (MovePath{{3, 5}, "w"}));

    game.write("res02_01.dat", "----Symbole\r\n----Kaempfe\r\n");
    auto none = DataFolder(game.path()).openLines("res02_01.dat", 4096);
    EXPECT_TRUE(lastMovePaths(*none).empty());
}

TEST_F(MapRenderTest, TheLargestMapDrawsItsEdgesWithoutReachingBeyondIt) {
    auto m = emptyModel(kMaxWidth, kMaxHeight);
    for (int x = 1; x <= kMaxWidth; ++x)
        for (int y = 1; y <= kMaxHeight; ++y) {
            m->influence(x, y) = 1 + (x + y) % 12;
            m->surface(x, y) = 'w';
            m->ownPeople(x, y) = 5;
            m->foreignPeople(x, y) = -1;
            m->heights(x, y) = 'z';
            m->messageDot(x, y) = true;
        }
    for (int kind : {1, 2}) {
        DrawOptions o;
        o.kind = kind;
        o.scaleX = o.scaleY = 0.4f;
        const QImage image = render(renderer, *m, o);
        // The own border runs along the bottom edge in the grid colour somewhere.
        const MapGeometry g = o.geometry(*m);
        bool edge = false;
        for (int x = g.left(1); x < g.left(kMaxWidth); ++x) edge = edge || at(image, x, g.top(kMaxHeight + 1) - 1) == kBlue;
        EXPECT_TRUE(edge);
    }
}

// A map of 20 x 15 fields with a bit of everything: pictures, borders, people, heights.
std::shared_ptr<MapModel> patternedModel() {
    auto m = emptyModel(20, 15);
    for (int x = 1; x <= 20; ++x)
        for (int y = 1; y <= 15; ++y) {
            m->surface(x, y) = "cgew"[(x * 3 + y) % 4];
            m->influence(x, y) = (x / 4 + y / 5) % 3;
            m->ownPeople(x, y) = (x + y) % 5 == 0 ? 12 : 0;
            m->heights(x, y) = static_cast<char>('a' + (x + y) % 26);
        }
    return m;
}

TEST_F(MapRenderTest, ExposedRectangleDrawsThePixelsOfTheWholeDrawing) {
    auto m = patternedModel();
    const DrawOptions o;
    const QImage whole = render(renderer, *m, o);
    QImage pieces(whole.size(), QImage::Format_RGB32);
    pieces.fill(Qt::white);
    for (int x = 0; x < whole.width(); x += 97)
        for (int y = 0; y < whole.height(); y += 83) {
            const QRect piece(x, y, 97, 83);
            QPainter painter(&pieces);
            painter.setClipRect(piece);
            renderer.drawMap(painter, *m, o, piece);
        }
    EXPECT_EQ(pieces, whole);
}

// The screen keeps what it drew: uncovering the map copies pixels, and any change of model,
// options or size draws it again.
TEST_F(MapRenderTest, CanvasCopiesItsPictureUntilSomethingChanges) {
    auto m = patternedModel();
    MapCanvas canvas;
    canvas.renderer().symbols().setFolder(QString::fromStdString(pictures.path().string()));
    const QSize size(300, 200);
    // What drawing straight onto a white surface of that size gives.
    const auto direct = [&](const DrawOptions& o, qreal ratio) {
        QImage image((QSizeF(size) * ratio).toSize(), QImage::Format_RGB32);
        image.setDevicePixelRatio(ratio);
        image.fill(Qt::white);
        QPainter painter(&image);
        renderer.drawMap(painter, *m, o, QRect(QPoint(0, 0), size));
        return image;
    };
    // A surface painted in two pieces by the canvas, as two paint events would.
    const auto painted = [&](const DrawOptions& o, qreal ratio) {
        QImage image((QSizeF(size) * ratio).toSize(), QImage::Format_RGB32);
        image.setDevicePixelRatio(ratio);
        image.fill(Qt::black);
        QPainter painter(&image);
        canvas.paint(painter, *m, o, size, ratio, QRect(0, 0, 300, 90));
        canvas.paint(painter, *m, o, size, ratio, QRect(0, 90, 300, 110));
        return image;
    };

    DrawOptions o;
    EXPECT_EQ(painted(o, 1), direct(o, 1));
    EXPECT_EQ(canvas.drawings(), 1);
    painted(o, 1);
    EXPECT_EQ(canvas.drawings(), 1);

    o.scaleX = o.scaleY = 0.6f;  // another zoom
    EXPECT_EQ(painted(o, 1), direct(o, 1));
    o.viewColumn = 4;  // scrolled
    EXPECT_EQ(painted(o, 1), direct(o, 1));
    o.showHeight = false;  // an overlay switched off
    EXPECT_EQ(painted(o, 1), direct(o, 1));
    EXPECT_EQ(painted(o, 2), direct(o, 2));  // a screen of two device pixels per pixel
    EXPECT_EQ(canvas.drawings(), 5);

    // The model changed in place: unseen until the canvas is told.
    m->surface(5, 2) = 'w';
    m->ownPeople(5, 2) = 300;
    const QImage before = painted(o, 2);
    EXPECT_NE(before, direct(o, 2));
    canvas.invalidate();
    EXPECT_EQ(painted(o, 2), direct(o, 2));
    EXPECT_EQ(canvas.drawings(), 6);
}

}  // namespace
}  // namespace torvinel::mapview
