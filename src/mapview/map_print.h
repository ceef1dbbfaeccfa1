#pragma once
// The island map on a printed page: the scale that fits it, the title and the drawing on any
// QPainter (a printer, a PDF file, a test's picture).

#include <QSize>
#include <optional>

#include "mapview/map_renderer.h"

class QPainter;

namespace torvinel::mapview {

// The scale of the printed map on a page: 44 % of the page per map dimension at the zoom,
// made smaller where the map with its margins and labels would not fit. None for a map
// without columns or rows.
struct PrintScale {
    float sx = 0;
    float sy = 0;
};
std::optional<PrintScale> printScale(QSize page, int mapWidth, int mapHeight, double zoom,
                                     Margins margins = kPrintMargins);

// The title and the map on a page of the given size, from column 1 and row 1; `display`
// gives the view kind and overlays.
void drawPrintedMap(QPainter& painter, QSize page, MapRenderer& renderer, const MapModel& model,
                    const DrawOptions& display, double zoom);

inline constexpr double kPrintZoom = 2.0;

}  // namespace torvinel::mapview
