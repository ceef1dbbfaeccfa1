#pragma once
// The screen's picture of the map. A paint event that only uncovers the map again (a pop-up
// moving over it, another window passing) copies pixels from the kept picture; the map is
// drawn anew only when the model, the drawing options or the surface's size change.

#include <QImage>
#include <QRect>
#include <QSize>

#include "mapview/map_renderer.h"

class QPainter;

namespace torvinel::mapview {

class MapCanvas {
public:
    // Paints the exposed part of a surface of `size` logical pixels at `pixelRatio` device
    // pixels each, the map drawn on white as the options say.
    void paint(QPainter& painter, const MapModel& model, const DrawOptions& options, QSize size, qreal pixelRatio,
               const QRect& exposed);
    // The model changed in place or was replaced: the next paint draws the map again.
    void invalidate() { valid_ = false; }
    // The number of times the map was drawn, for tests.
    int drawings() const { return drawings_; }

    MapRenderer& renderer() { return renderer_; }

private:
    MapRenderer renderer_;
    QImage picture_;
    DrawOptions options_;
    bool valid_ = false;
    int drawings_ = 0;
};

}  // namespace torvinel::mapview
