#pragma once
// The island map as a picture file, without a window, and the display settings as drawing
// options, so that the picture shows what the map panel shows.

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

enum class PictureOutcome { Written, CannotWrite, TooLarge };

// Draws the whole map on white into target, whole or not at all (`reason` says why not): an
// SVG file when its name ends in ".svg" (any letter case), a PNG file otherwise.
PictureOutcome writeMapPicture(const QString& target, const MapModel& model, const DrawOptions& options,
                               QString& reason);

}  // namespace torvinel::mapview
