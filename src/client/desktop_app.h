#pragma once
// The desktop program's start: its command line, the start-up and the screenshot.

namespace torvinel::client {

// The whole program; returns the exit status.
int runDesktop(int argc, char** argv);

}  // namespace torvinel::client
