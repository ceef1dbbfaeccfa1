#pragma once
// The desktop program's start: its command line, the start-up and the screenshot.

class QMargins;
class QRect;

namespace torvinel::client {

class MainWindow;

// The whole program; returns the exit status.
int runDesktop(int argc, char** argv);

// Gives the application a proportional sans-serif font when the platform's is a fixed-pitch
// one (a minimal system's first match for "sans-serif" may be a monospace font): dialogs are
// laid out for a proportional font. Called once the QApplication exists.
void useProportionalFont();

// Qt's own buttons and dialogs ("Yes", "No", the file dialog) speak German as the program does,
// from Qt's translations; false where they are not installed (Qt's texts then stay English).
// Called once the QApplication exists.
bool useGermanTexts();

// Makes the main window tall enough for the message list's few lines where the screen's free
// area has room, and keeps it with its frame within that area; fittedGeometry is where it
// goes with a frame of the given margins.
QRect fittedGeometry(MainWindow& window, const QMargins& frame, const QRect& area);
void fitOnScreen(MainWindow& window, const QRect& area);

}  // namespace torvinel::client
