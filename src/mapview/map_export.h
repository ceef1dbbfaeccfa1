#pragma once
// The island map as a picture file, without a window, and the display settings as drawing
// options, so that the picture shows what the map panel shows.

#include <QString>

#include "exchange/settings.h"
#include "mapview/map_renderer.h"

namespace torvinel::mapview {

// The drawing options the settings ask for at a zoom factor, origin at (1, 1).
DrawOptions drawOptionsFor(const exchange::Settings& settings, double zoom);

enum class PictureOutcome { Written, CannotWrite, TooLarge };

// Draws the whole map on white into target: an SVG file when its name ends in ".svg" (any
// letter case), a PNG file otherwise.
PictureOutcome writeMapPicture(const QString& target, const MapModel& model, const DrawOptions& options);

}  // namespace torvinel::mapview
