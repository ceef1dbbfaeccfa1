#pragma once
// The island map as a picture file, without a window: `torvinel --export-map FILE.png|FILE.svg
// --game DIR [--round N] [--player P] [--zoom Z] [--step S]`. Also the display settings as
// drawing options, so that the export draws what the map panel shows.

#include "exchange/settings.h"
#include "mapview/map_renderer.h"

namespace torvinel::mapview {

// The drawing options the settings ask for at a zoom factor, origin at (1, 1).
DrawOptions drawOptionsFor(const exchange::Settings& settings, double zoom);

// True when the command line holds --export-map.
bool wantsMapExport(int argc, char** argv);

// The export run; the exit status: 0 written, 1 with one line on stderr otherwise.
int runMapExport(int argc, char** argv);

}  // namespace torvinel::mapview
