#include "moveentry/dialogs/entry_placement.h"

#include <algorithm>

namespace torvinel::moveentry {

Placement placeMoveEntry(const PlacementInput& in) {
    Placement p;
    const int top = in.mainWindow.top() + in.belowTop;
    const int room = in.screen.bottom() + 1 - top;
    p.height = in.height > room ? std::max(in.leastHeight, room) : in.height;

    const int screenRight = in.screen.right() + 1;  // first column past the screen
    const auto fits = [&](int left) { return left >= in.screen.left() && left + in.width <= screenRight; };
    const QRect map = in.map.isEmpty() ? in.mainWindow : in.map;
    const int mapRight = map.right() + 1;

    int left = 0;
    if (fits(mapRight)) {
        left = mapRight;
    } else if (fits(in.mainWindow.left() - in.width)) {
        left = in.mainWindow.left() - in.width;
    } else {
        // Over the map's far side; covering its first columns is better than covering the
        // controls, and both are better than a dialog that runs off the screen.
        left = std::max(mapRight - in.width, map.left());
        left = std::max(std::min(left, screenRight - in.width), in.screen.left());
    }
    p.topLeft = QPoint(left, top);
    return p;
}

}  // namespace torvinel::moveentry
