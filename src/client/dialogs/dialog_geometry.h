#pragma once
// Where dialogs open: one function places every dialog of the desktop.

class QWidget;

namespace torvinel::client {

enum class DialogPlace {
    // At a fraction of the free screen width and height (0.5 centres it).
    OnScreen,
    // Centred over the main window, counted from its corner on the screen.
    OverMain,
    // Centred over the main window's size, counted from the screen's corner (the main
    // window's own position is not added); on the screen without a main window.
    OverMainSize,
};

// Gives the dialog the size its contents ask for, then moves it. Over the main window each offset is truncated and
// raised to 3 when below 3; without a main window OverMain leaves the dialog where it is.
void placeDialog(QWidget& dialog, DialogPlace place, const QWidget* mainWindow, double fraction = 0.5);

// The x of a dialog of width dialogWidth centred over a main window of width mainWidth.
int centredDialogX(int mainWidth, int dialogWidth);

}  // namespace torvinel::client
