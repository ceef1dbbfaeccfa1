// Where the move entry opens, for screens and windows of every shape: beside the map in view,
// else left of the main window, else over the map's far side; never over the controls left
// of the map while the screen has room; the list gives way on a low screen.
#include <gtest/gtest.h>

#include "moveentry/dialogs/entry_placement.h"

namespace torvinel::moveentry {
namespace {

TEST(EntryPlacementTest, BesideTheMapWhereTheScreenAllowsNeverOverTheControls) {
    struct Case {
        const char* name;
        QRect screen, mainWindow, map;
        int width, height, least;
        QPoint topLeft;
        int placedHeight;
    };
    // The main window's controls take its first 300 pixels; the map lies right of them.
    const Case cases[] = {
        {"a wide screen: right of the map", {0, 0, 1920, 1080}, {20, 10, 1200, 800}, {320, 40, 900, 760}, 400, 570,
         450, {1220, 270}, 570},
        {"just room right of the map", {0, 0, 1620, 1080}, {20, 10, 1200, 800}, {320, 40, 900, 760}, 400, 570, 450,
         {1220, 270}, 570},
        {"a pixel short on the right, room left of the window", {0, 0, 1619, 1080}, {420, 10, 1200, 800},
         {720, 40, 900, 760}, 400, 570, 450, {20, 270}, 570},
        {"the window fills the screen: over the map's far side", {0, 0, 1280, 800}, {25, 16, 1228, 736},
         {325, 50, 915, 680}, 402, 524, 452, {838, 276}, 524},
        {"a map that runs past the screen: flush with the screen's edge", {0, 0, 1280, 800}, {0, 0, 1600, 760},
         {300, 30, 1300, 700}, 400, 400, 300, {880, 260}, 400},
        {"a map narrower than the entry: from its left edge", {0, 0, 800, 800}, {0, 0, 640, 700}, {300, 30, 340, 600},
         400, 400, 300, {300, 260}, 400},
        {"a screen too narrow for controls and entry: on the screen", {0, 0, 600, 800}, {0, 0, 600, 700},
         {300, 30, 300, 600}, 400, 400, 300, {200, 260}, 400},
        {"a second screen on the right, the window on its left: over the map", {1920, 0, 1280, 1024}, {1940, 20, 1000, 900}, {2240, 50, 700, 860}, 400,
         570, 450, {2540, 280}, 570},
        {"no map known: beside the main window's right edge", {0, 0, 1920, 1080}, {20, 10, 1000, 800}, {}, 400, 570,
         450, {1020, 270}, 570},
        // The low-screen rule: the list gives way so that the bottom row stays on the screen.
        {"a low screen: the list gives way", {0, 0, 1366, 768}, {0, 0, 1366, 740}, {300, 30, 1066, 700}, 402, 570,
         452, {964, 260}, 508},
        {"lower than the list can give", {0, 0, 1366, 700}, {0, 0, 1366, 680}, {300, 30, 1066, 640}, 402, 570, 452,
         {964, 260}, 452},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PlacementInput in;
        in.screen = c.screen;
        in.mainWindow = c.mainWindow;
        in.map = c.map;
        in.width = c.width;
        in.height = c.height;
        in.leastHeight = c.least;
        const Placement p = placeMoveEntry(in);
        EXPECT_EQ(p.topLeft.x(), c.topLeft.x());
        EXPECT_EQ(p.topLeft.y(), c.topLeft.y());
        EXPECT_EQ(p.height, c.placedHeight);
        const QRect entry(p.topLeft, QSize(c.width, p.height));
        // The controls (the window's part left of the map) stay free wherever the screen
        // has room for both side by side.
        const QRect map = c.map.isEmpty() ? c.mainWindow : c.map;
        const QRect controls(c.mainWindow.topLeft(), QPoint(map.left() - 1, c.mainWindow.bottom()));
        if (c.screen.width() >= controls.width() + c.width) {
            EXPECT_FALSE(entry.intersects(controls));
        }
        EXPECT_GE(entry.left(), c.screen.left());
        EXPECT_LE(entry.right(), c.screen.right());
    }
}

}  // namespace
}  // namespace torvinel::moveentry
