#pragma once
// The desktop program's start: its command line, the start-up and the screenshot.

namespace torvinel::client {

// The whole program; returns the exit status.
int runDesktop(int argc, char** argv);

// Gives the application a proportional sans-serif font when the platform's is a fixed-pitch
// one (a minimal system's first match for "sans-serif" may be a monospace font): dialogs are
// laid out for a proportional font. Called once the QApplication exists.
void useProportionalFont();

}  // namespace torvinel::client
