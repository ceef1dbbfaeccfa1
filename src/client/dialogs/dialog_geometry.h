#pragma once
// Where dialogs open: centred over the main window horizontally, never closer than 3 pixels
// to its left edge.

namespace torvinel::client {

// The x of a dialog of width dialogWidth centred over a main window of width mainWidth.
int centredDialogX(int mainWidth, int dialogWidth);

}  // namespace torvinel::client
