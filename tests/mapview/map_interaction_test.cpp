// The mouse over the map panel: the field under it (the drawn square, margins taken off), the
// field's texts, the lines naming it in the list and the pop-up, drag scrolling, the
// panel's field signals and F4.
#include <QApplication>
#include <QLabel>
#include <QListWidget>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include "../client/desktop_support.h"
#include "client/main_window.h"
#include "client/map_controller.h"
#include "client/panels.h"
#include "exchange/settings.h"
#include "map_test_support.h"
#include "mapview/map_interaction.h"
#include "state/text.h"

namespace torvinel::mapview {
namespace {

using client::FieldLinesPanel;
using client::InfoPanel;
using client::MapController;
using client::MapPanel;
using client::TrackingPanel;

// The panels as the main window lays them out: the info panel 300 pixels wide on the left,
// the map right of it, the tracking panel and the pop-up above both.
class MapInteractionTest : public ::testing::Test {
protected:
    MapInteractionTest() : state_(std::make_unique<GameState>()) {
        host_.resize(900, 600);
        info_ = new InfoPanel(&host_);
        info_->setGeometry(0, 0, 300, 600);
        map_ = new MapPanel(&host_);
        map_->setGeometry(300, 0, 600, 600);
        tracking_ = new TrackingPanel(&host_);
        fieldLines_ = new FieldLinesPanel(&host_);
        tracking_->hide();
        fieldLines_->hide();
        controller_ = new MapController(map_, info_, tracking_, fieldLines_, &host_);
        controller_->setSources({[this] { return state_.get(); }, [] { return false; }, &settings_});
        auto model = test::emptyModel(26, 20);
        model_ = model.get();
        map_->setModel(std::move(model));
        map_->setMap(26, 20, 1.0);
        host_.show();
    }

    // The middle of a field's drawn square, in the viewport's pixels.
    QPoint middleOf(int column, int row) const {
        const MapGeometry g = map_->drawOptions().geometry(*model_);
        return {g.left(column) + 12, g.top(row) + 12};
    }
    void hover(int column, int row) { QTest::mouseMove(map_->viewport(), middleOf(column, row)); }
    QString text(int control) const { return info_->value(control)->text(); }
    QStringList listed() const {
        QStringList items;
        for (int i = 0; i < info_->messages()->count(); ++i) items << info_->messages()->item(i)->text();
        return items;
    }
    QString popupLine(int control) const { return fieldLines_->findChild<QLabel*>(QString::number(control))->text(); }
    void setMessages(std::initializer_list<std::string> texts) {
        MessageList& list = state_->player(0).messages;
        list.count = 0;
        for (const std::string& t : texts) list.entries[list.count++] = t;
    }
    void setMove(MoveLines& lines, std::initializer_list<std::string> texts) {
        int i = 0;
        for (const std::string& t : texts) lines[i++] = t;
        lines[i] = kEndMarker;
    }

    QWidget host_;
    InfoPanel* info_;
    MapPanel* map_;
    TrackingPanel* tracking_;
    FieldLinesPanel* fieldLines_;
    MapController* controller_;
    MapModel* model_;
    std::unique_ptr<GameState> state_;
    exchange::Settings settings_;
};

TEST_F(MapInteractionTest, TheFieldUnderTheMouseIsTheDrawnSquare) {
    const struct {
        int viewColumn, viewRow;
        QPoint pixel;
        std::optional<FieldXY> field;
    } cases[] = {
        {1, 1, {30, 30}, FieldXY{1, 1}},
        {1, 1, {23, 30}, std::nullopt},   // the margin left of column 1
        {1, 1, {30, 26}, std::nullopt},   // the margin above row 1
        {1, 1, {75, 53}, FieldXY{3, 2}},  // 75 / 24 - 0.1 = 3.03, 53 / 24 - 0.2 = 2.01
        {1, 1, {73, 50}, FieldXY{2, 1}},  // the right tenth and the lower fifth of (2, 1) as drawn
        {5, 3, {30, 30}, FieldXY{5, 3}},
        {19, 1, {30 + 7 * 24, 30}, FieldXY{26, 1}},
        {19, 1, {30 + 8 * 24, 30}, std::nullopt},  // beyond the last column
    };
    map_->resize(300, 300);  // room to scroll a 26 × 20 map
    for (const auto& c : cases) {
        map_->setViewOrigin(c.viewColumn, c.viewRow);
        ASSERT_EQ(map_->viewColumn(), c.viewColumn);
        ASSERT_EQ(map_->viewRow(), c.viewRow);
        EXPECT_EQ(map_->fieldAt(c.pixel), c.field) << c.pixel.x() << "," << c.pixel.y();
        // The presses of the panel give the same field, and none off the map.
        QSignalSpy pressed(map_, &MapPanel::fieldPressed);
        QSignalSpy right(map_, &MapPanel::fieldRightPressed);
        QTest::mousePress(map_->viewport(), Qt::LeftButton, {}, c.pixel);
        QTest::mouseRelease(map_->viewport(), Qt::LeftButton, {}, c.pixel);
        QTest::mousePress(map_->viewport(), Qt::RightButton, {}, c.pixel);
        QTest::mouseRelease(map_->viewport(), Qt::RightButton, {}, c.pixel);
        if (c.field) {
            ASSERT_EQ(pressed.count(), 1);
            EXPECT_EQ(pressed[0], (QList<QVariant>{c.field->x, c.field->y}));
            ASSERT_EQ(right.count(), 1);
            EXPECT_EQ(right[0], (QList<QVariant>{c.field->x, c.field->y}));
        } else {
            EXPECT_EQ(pressed.count(), 0);
            EXPECT_EQ(right.count(), 0);
        }
    }
}

TEST_F(MapInteractionTest, HoverIsSentOncePerFieldAndDoubleClickPressesOnce) {
    QSignalSpy hovered(map_, &MapPanel::fieldHovered);
    const QPoint inside = middleOf(2, 2);
    QTest::mouseMove(map_->viewport(), inside);
    QTest::mouseMove(map_->viewport(), inside + QPoint(3, 3));
    QTest::mouseMove(map_->viewport(), QPoint(5, 5));  // off the map: the last field stays
    QTest::mouseMove(map_->viewport(), inside);
    EXPECT_EQ(hovered.count(), 1);
    hover(3, 2);
    ASSERT_EQ(hovered.count(), 2);
    EXPECT_EQ(hovered[1], (QList<QVariant>{3, 2}));

    QSignalSpy pressed(map_, &MapPanel::fieldPressed);
    QSignalSpy doubled(map_, &MapPanel::fieldDoubleClicked);
    // As the system reports one: press, release, double click (in place of the second press),
    // release.
    QTest::mouseClick(map_->viewport(), Qt::LeftButton, {}, middleOf(4, 5));
    QTest::mouseDClick(map_->viewport(), Qt::LeftButton, {}, middleOf(4, 5));
    QTest::mouseRelease(map_->viewport(), Qt::LeftButton, {}, middleOf(4, 5));
    EXPECT_EQ(pressed.count(), 1);
    ASSERT_EQ(doubled.count(), 1);
    EXPECT_EQ(doubled[0], (QList<QVariant>{4, 5}));
}

TEST_F(MapInteractionTest, FieldTextsInTheInfoPanel) {
    PlayerState& own = state_->player(0);
    own.clanCount = 3;
    own.clans[0] = ClanRecord::fromTemplate();
    own.clans[0].setPosition(formatCoord(4, 4));
    own.clans[0].setStance('a');
    own.clans[0].setPeople(120);
    own.clans[1] = ClanRecord::fromTemplate();
    own.clans[1].setPosition(formatCoord(4, 4));
    own.clans[1].setStance('f');
    own.clans[1].setPeople(30);
    own.clans[2] = ClanRecord::fromTemplate();
    own.clans[2].setPosition(formatCoord(9, 9));
    own.clans[2].setPeople(7);

    model_->surface(2, 2) = 'w';
    model_->heights(2, 2) = ' ';
    model_->foreignPeople(2, 2) = -1;  // wild Johoos alone
    model_->surface(4, 4) = '2';
    model_->heights(4, 4) = 'c';
    model_->ownPeople(4, 4) = 150;
    model_->foreignPeople(4, 4) = 40;
    model_->surface(6, 6) = 'x';
    model_->heights(6, 6) = 'a';
    model_->ownPeople(6, 6) = 5;  // own people, but no own clan listed there

    const struct {
        int column, row;
        const char* name;
        const char* height;
        const char* ownPeople;
        const char* stance;
        const char* foreign;
    } cases[] = {
        {2, 2, "Wasser", "---", "---", "---", "---"},
        {4, 4, "großes Dorf", "2", "150", "a", "40"},  // the first own clan on the field
        {6, 6, " ", "0", "5", " ", "---"},
    };
    for (const auto& c : cases) {
        hover(c.column, c.row);
        EXPECT_EQ(text(301), QString::fromStdString(formatCoord(c.column, c.row)));
        EXPECT_EQ(text(302), QString::fromUtf8(c.name));
        EXPECT_EQ(text(303), QString::fromUtf8(c.height));
        EXPECT_EQ(text(304), QString::fromUtf8(c.ownPeople));
        EXPECT_EQ(text(305), QString::fromUtf8(c.stance));
        EXPECT_EQ(text(307), QString::fromUtf8(c.foreign));
        EXPECT_EQ(text(321), QStringLiteral("157"));
    }
    EXPECT_EQ(fieldName('r'), "Regenwolke");
    EXPECT_EQ(fieldName('4'), "große Stadt"_cp);
    EXPECT_EQ(fieldName('l'), "Acker (2)");
    EXPECT_EQ(fieldName('a'), " ");
}

TEST_F(MapInteractionTest, LinesNamingTheFieldInTheListAndThePopUp) {
    const std::string f = formatCoord(5, 5);
    setMessages({"Kampf auf " + f, "Regen auf " + formatCoord(7, 7), "Sippe wandert nach " + f});
    setMove(state_->moveLines[0], {f + ",0040,o,o", formatCoord(7, 7) + ",alle,s"});
    setMove(state_->previousMoveLines, {f + ",0010,n"});
    settings_.showNeuerZug = 1;

    const QPoint mouse = middleOf(5, 5);
    QTest::mouseMove(map_->viewport(), mouse);
    const QStringList lines{QStringLiteral("Kampf auf %1").arg(QString::fromStdString(f)),
                            QStringLiteral("Sippe wandert nach %1").arg(QString::fromStdString(f)),
                            QStringLiteral("neuer Zug : %1,0040,o,o").arg(QString::fromStdString(f))};
    EXPECT_EQ(listed(), QStringList{QStringLiteral("   ")} + lines);
    EXPECT_FALSE(controller_->messageListShowsAll());
    ASSERT_TRUE(fieldLines_->isVisible());
    EXPECT_EQ(fieldLines_->height(), 55);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(popupLine(301 + i), lines[i]);
    EXPECT_EQ(popupLine(304), QString());
    // Beside the cursor, in the window right of the info panel.
    EXPECT_EQ(fieldLines_->pos(), QPoint(300 + mouse.x() + 70, mouse.y() + 70));

    // The last move too, when it is shown.
    settings_.showLetzterZug = 1;
    hover(6, 6);
    hover(5, 5);
    EXPECT_EQ(listed().last(), QStringLiteral("alter Zug : %1,0010,n").arg(QString::fromStdString(f)));
    EXPECT_EQ(fieldLines_->height(), 4 * 17 + 4);

    // A field named by nothing: all messages and 100 blank lines, once.
    QSignalSpy refilled(info_->messages()->model(), &QAbstractItemModel::rowsInserted);
    hover(6, 6);
    EXPECT_TRUE(controller_->messageListShowsAll());
    EXPECT_FALSE(fieldLines_->isVisible());
    QStringList all;
    for (std::string_view m : ownMessages(state_->player(0).messages)) all << QString::fromStdString(std::string(m));
    for (int i = 0; i < 100; ++i) all << QStringLiteral(" ");
    EXPECT_EQ(listed(), all);
    const int inserts = static_cast<int>(refilled.count());
    EXPECT_GT(inserts, 0);
    hover(6, 7);
    hover(8, 9);
    EXPECT_EQ(refilled.count(), inserts);
    EXPECT_EQ(info_->messages()->selectedItems().size(), 0);
}

TEST_F(MapInteractionTest, ThePopUpShowsTenLinesAtMostAndStaysInTheMap) {
    const std::string f = formatCoord(3, 3);
    MessageList& list = state_->player(0).messages;
    list.count = 30;
    for (int i = 0; i < 30; ++i) list.entries[i] = "Meldung " + std::to_string(i) + " auf " + f;
    hover(3, 3);
    EXPECT_EQ(info_->messages()->count(), 31);
    EXPECT_EQ(fieldLines_->height(), 174);
    EXPECT_EQ(popupLine(310), QString::fromStdString("Meldung 9 auf " + f));
    EXPECT_EQ(fieldLinesHeight(0), 4);
    EXPECT_EQ(fieldLinesHeight(3), 55);
    EXPECT_EQ(fieldLinesHeight(400), 174);

    // Near the right and the bottom edge the pop-up turns left of the cursor and up.
    const QSize area(600, 400), panel(300, 174);
    EXPECT_EQ(fieldLinesPlace({100, 100}, panel, area), QPoint(170, 170));
    EXPECT_EQ(fieldLinesPlace({400, 100}, panel, area), QPoint(400 - 300 - 25, 170));
    EXPECT_EQ(fieldLinesPlace({100, 300}, panel, area), QPoint(170, 400 - 174));
    // The tracking panel likewise, at 0.8 of the width.
    EXPECT_EQ(trackingPlace({100, 100}, {200, 120}, area), QPoint(125, 100));
    EXPECT_EQ(trackingPlace({470, 390}, {200, 120}, area), QPoint(470 - 200 - 25, 400 - 120));
}

TEST_F(MapInteractionTest, TheTrackingPanelFollowsTheMouse) {
    tracking_->show();
    const QPoint mouse = middleOf(2, 3);
    QTest::mouseMove(map_->viewport(), mouse);
    EXPECT_EQ(tracking_->pos(), QPoint(300 + mouse.x() + 25, mouse.y()));
    // Off the map as well.
    QTest::mouseMove(map_->viewport(), QPoint(5, 5));
    EXPECT_EQ(tracking_->pos(), QPoint(300 + 5 + 25, 5));
}

TEST_F(MapInteractionTest, DraggingScrollsByWholeFieldsAndStaysOnTheMap) {
    map_->resize(300, 300);  // room to scroll a 26 × 20 map
    map_->setViewOrigin(5, 5);
    // 2.6 fields to the left and 0.4 down: two more columns, the same row.
    const QPoint start(150, 150);
    const QPoint end = start + QPoint(-qRound(2.6 * 24), qRound(0.4 * 24));
    QTest::mousePress(map_->viewport(), Qt::LeftButton, {}, start);
    QTest::mouseMove(map_->viewport(), end);
    QTest::mouseRelease(map_->viewport(), Qt::LeftButton, {}, end);
    EXPECT_EQ(map_->viewColumn(), 7);
    EXPECT_EQ(map_->viewRow(), 5);

    // Beyond the first column and row: the origin stays at 1.
    map_->setViewOrigin(2, 2);
    QTest::mousePress(map_->viewport(), Qt::LeftButton, {}, QPoint(20, 20));
    QTest::mouseRelease(map_->viewport(), Qt::LeftButton, {}, QPoint(20 + 5 * 24, 20 + 4 * 24));
    EXPECT_EQ(map_->viewColumn(), 1);
    EXPECT_EQ(map_->viewRow(), 1);

    // The rule itself, beyond what the scroll bars allow.
    const auto at = [](int column, int row) { return MapGeometry(column, row, 1.0f, 1.0f, kScreenMargins, 26, 20); };
    const struct {
        int column, row;
        QPoint from, to;
        Origin origin;
    } cases[] = {
        {5, 5, {150, 150}, {150 - 62, 150 + 10}, {7, 5}},
        {2, 5, {20, 20}, {20 + 120, 20}, {1, 5}},
        {20, 18, {200, 200}, {200 - 30 * 24, 200 - 10 * 24}, {26, 20}},
        {5, 5, {150, 150}, {150 + 23, 150 - 23}, {5, 5}},  // less than a field
    };
    for (const auto& c : cases) {
        const MapGeometry g = at(c.column, c.row);
        EXPECT_EQ(draggedOrigin(g, dragStart(g, c.from), c.to), c.origin) << c.column << "," << c.row;
    }
}

// The drag moves the origin over the whole map, whatever the panel's size: on a map that
// fits the panel, and at a zoom where the last column has reached the right edge.
TEST_F(MapInteractionTest, DraggingReachesEveryOriginWhateverThePanelsSize) {
    const struct {
        double zoom;
        int column, row;
        QPoint from, to;
        int wantColumn, wantRow;
    } cases[] = {
        {1.0, 1, 1, {300, 300}, {300 - 5 * 24, 300 - 3 * 24}, 6, 4},       // the whole map in view
        {1.0, 6, 4, {300, 300}, {300 + 5 * 24 + 12, 300 + 3 * 24 + 12}, 1, 1},
        {1.0, 20, 15, {500, 500}, {500 - 10 * 24, 500 - 10 * 24}, 26, 20},  // kept on the map
        {3.0, 20, 1, {500, 300}, {500 - 5 * 72, 300}, 25, 1},               // column 26 at the right edge
        {3.0, 25, 1, {500, 300}, {500 - 5 * 72, 300 - 5 * 72}, 26, 6},
    };
    for (const auto& c : cases) {
        map_->setMap(26, 20, c.zoom);
        map_->setViewOrigin(c.column, c.row);
        ASSERT_EQ(map_->viewColumn(), c.column);
        ASSERT_EQ(map_->viewRow(), c.row);
        QTest::mousePress(map_->viewport(), Qt::LeftButton, {}, c.from);
        QTest::mouseMove(map_->viewport(), c.to);
        QTest::mouseRelease(map_->viewport(), Qt::LeftButton, {}, c.to);
        EXPECT_EQ(map_->viewColumn(), c.wantColumn) << c.zoom << " " << c.column << "," << c.row;
        EXPECT_EQ(map_->viewRow(), c.wantRow) << c.zoom << " " << c.column << "," << c.row;
        // The scroll bars show the same origin.
        EXPECT_EQ(map_->horizontalScrollBar()->value(), c.wantColumn - 1);
    }
}

// F4 in the real window, with the mouse over the map: the tracking panel shows and hides once
// per key.
TEST(MapWindowKeys, F4TogglesTheTrackingPanelOnce) {
    client::RecordingPresenter presenter;
    torvinel::test::ScratchDir dir;
    client::ShellSetup setup;
    setup.programDir = dir.path();
    client::MainWindow w(presenter, setup);
    w.show();
    QApplication::setActiveWindow(&w);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
    w.mapPanel()->viewport()->setFocus();
    QWidget* tracking = w.trackingPanel();
    ASSERT_FALSE(tracking->isVisible());
    QTest::keyClick(w.mapPanel()->viewport(), Qt::Key_F4);
    EXPECT_TRUE(tracking->isVisible());
    QTest::keyClick(w.mapPanel()->viewport(), Qt::Key_F4);
    EXPECT_FALSE(tracking->isVisible());
}

}  // namespace
}  // namespace torvinel::mapview
