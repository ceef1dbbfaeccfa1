/*
 * Inverts the header's placement formulas to find the field under a pixel, and works out which
 * columns and rows fit a surface or touch a rectangle, cut to the map.
 */
#include "mapview/map_geometry.h"

#include <algorithm>
#include <cmath>

namespace torvinel::mapview {

std::optional<FieldXY> MapGeometry::fieldAt(double px, double py) const {
    // columnAt and rowAt divide by the scales, so a scale of zero must not reach them.
    if (sx_ <= 0 || sy_ <= 0) return std::nullopt;
    const int column = trunc(columnAt(px));
    const int row = trunc(rowAt(py));
    if (column < 1 || column > w_ || row < 1 || row > h_) return std::nullopt;
    return FieldXY{column, row};
}

int MapGeometry::columnsShown(int pixels) const {
    int n = 0;
    while (n <= w_ - vc_ && left(vc_ + n + 1) <= pixels) ++n;
    return n;
}

int MapGeometry::rowsShown(int pixels) const {
    int n = 0;
    while (n <= h_ - vr_ && top(vr_ + n + 1) <= pixels) ++n;
    return n;
}

MapGeometry::Range MapGeometry::columnsFor(double leftPx, double rightPx) const {
    if (sx_ <= 0) return {};
    const double field = kFieldPixels * sx_;
    // With origin 1, margin 0.1 and scale 1, pixels 48 to 96 give floor(1.9) - 1 = 0, raised to 1,
    // and ceil(3.9) + 1 = 5.
    const int first = static_cast<int>(std::floor(leftPx / field - m_.x - 1 + vc_)) - 1;
    const int last = static_cast<int>(std::ceil(rightPx / field - m_.x - 1 + vc_)) + 1;
    return {std::max(first, vc_), std::min(last, w_)};
}

MapGeometry::Range MapGeometry::rowsFor(double topPx, double bottomPx) const {
    if (sy_ <= 0) return {};
    const double field = kFieldPixels * sy_;
    const int first = static_cast<int>(std::floor(topPx / field - m_.y - 1 + vr_)) - 1;
    const int last = static_cast<int>(std::ceil(bottomPx / field - m_.y - 1 + vr_)) + 1;
    return {std::max(first, vr_), std::min(last, h_)};
}

}  // namespace torvinel::mapview
