#pragma once
// Where the move entry opens. The player clicks the map while the entry is open and reads
// the main window's controls: the entry goes beside the part of the map in view, and over
// the map only at the far side from its first columns, never over the controls on its left.

#include <QPoint>
#include <QRect>

namespace torvinel::moveentry {

// All rectangles in screen coordinates; the entry's sizes include its window frame.
struct PlacementInput {
    QRect screen;      // the screen's available area
    QRect mainWindow;  // the main window with its frame
    QRect map;         // the part of the screen the map shows; empty when unknown
    int width = 0;         // the entry's width
    int height = 0;        // the height it asks for
    int leastHeight = 0;   // the least it can take: the list of lines shrinks down to it
    int belowTop = 260;    // its distance below the main window's top edge
};

struct Placement {
    QPoint topLeft;
    int height = 0;
};

// The entry's top edge is `belowTop` below the main window's top. Its left edge, in this
// order of preference, where the screen has room:
//  1. right of the map in view (outside the window when the map reaches its right edge);
//  2. left of the main window;
//  3. over the map, flush with its right edge (a map narrower than the entry: with its left
//     edge), always on the screen: only a screen too narrow for the controls and the entry
//     side by side has it cover the controls.
// On a low screen the height shrinks, down to leastHeight, so the bottom edge stays on it.
Placement placeMoveEntry(const PlacementInput& in);

}  // namespace torvinel::moveentry
