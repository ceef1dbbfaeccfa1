#pragma once
// `torvinel --export-map FILE.png|FILE.svg --game DIR [--round N] [--player P] [--zoom Z]
// [--step S]`: the island map as a picture file, without a window.

namespace torvinel::client {

// True when the command line holds --export-map.
bool wantsMapExport(int argc, char** argv);

// The export run; the exit status: 0 written, 1 with one line on stderr otherwise.
int runMapExport(int argc, char** argv);

}  // namespace torvinel::client
