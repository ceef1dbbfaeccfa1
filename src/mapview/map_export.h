#pragma once
// The island map as a picture file, without a window: `torvinel --export-map FILE.png|FILE.svg
// --game DIR [--round N] [--player P] [--zoom Z] [--step S]`. Also the display settings as
// drawing options, so that the export draws what the map panel shows.

#include <QIODevice>
#include <QString>
#include <functional>

#include "exchange/settings.h"
#include "mapview/map_renderer.h"

namespace torvinel::mapview {

// The drawing options the settings ask for at a zoom factor, origin at (1, 1).
DrawOptions drawOptionsFor(const exchange::Settings& settings, double zoom);

// Writes a picture file whole or not at all: `write` fills a temporary file beside `target`,
// which replaces the target only when every write and the close succeeded; otherwise the
// earlier file stays as it was and `reason` says why. A target that is no regular file (a
// device, a FIFO) is written directly, every write checked.
bool savePictureFile(const QString& target, const std::function<bool(QIODevice&)>& write, QString& reason);

// True when the command line holds --export-map.
bool wantsMapExport(int argc, char** argv);

// The export run; the exit status: 0 written, 1 with one line on stderr otherwise.
int runMapExport(int argc, char** argv);

}  // namespace torvinel::mapview
