#pragma once
// Where the fields of the island lie on a drawing surface, in both directions: the renderer
// places grid, labels and symbols with it, and the mouse handling finds the field under a
// pixel with the same numbers.

#include <optional>

#include "state/coord.h"

namespace torvinel::mapview {

// Room left of and above the map, in fields: the screen keeps a sliver, the printed page
// leaves room for its title.
struct Margins {
    double x = 0.1;
    double y = 0.2;
    friend bool operator==(const Margins&, const Margins&) = default;
};
inline constexpr Margins kScreenMargins{0.1, 0.2};
inline constexpr Margins kPrintMargins{3.0, 2.0};

inline constexpr int kFieldPixels = 24;

// Truncation toward zero, as every position of the drawing is rounded.
inline int trunc(double v) { return static_cast<int>(v); }

class MapGeometry {
public:
    MapGeometry(int viewColumn, int viewRow, float scaleX, float scaleY, Margins margins, int mapWidth, int mapHeight)
        : vc_(viewColumn), vr_(viewRow), sx_(scaleX), sy_(scaleY), m_(margins), w_(mapWidth), h_(mapHeight) {}

    double sx() const { return sx_; }
    double sy() const { return sy_; }
    int viewColumn() const { return vc_; }
    int viewRow() const { return vr_; }
    int mapWidth() const { return w_; }
    int mapHeight() const { return h_; }
    Margins margins() const { return m_; }

    // The top left corner of field (x, y).
    int left(int x) const { return trunc((x - vc_ + m_.x + 1) * kFieldPixels * sx_); }
    int top(int y) const { return trunc((y - vr_ + 1 + m_.y) * kFieldPixels * sy_); }
    // Where a field's symbol starts: a tenth of a field below its top.
    int symbolTop(int y) const { return trunc((y - vr_ + 1 + m_.y + 0.1) * kFieldPixels * sy_); }
    // A point a scaled distance right of or below a rounded position, rounded again.
    int right(int x0, double a) const { return trunc(x0 + a * sx_); }
    int down(int y0, double a) const { return trunc(y0 + a * sy_); }

    // The grid: the line left of column c and above row r, and the ends of the lines.
    int gridX(int c) const { return trunc((c - vc_ + m_.x + 1) * kFieldPixels * sx_ - 1); }
    int gridY(int r) const { return trunc((r - vr_ + 1 + m_.y) * kFieldPixels * sy_ - 1); }
    int gridTop() const { return trunc((m_.y + 1) * kFieldPixels * sy_); }
    int gridBottom() const { return trunc((m_.y + 2 + h_ - vr_) * kFieldPixels * sy_); }
    int gridLeft() const { return trunc((m_.x + 1) * kFieldPixels * sx_); }
    int gridRight() const { return trunc((m_.x + 2 + w_ - vc_) * kFieldPixels * sx_); }

    // Where a path through field (x, y) runs: dx scaled pixels into the field and half a
    // field down. The field need not lie on the map.
    int pathX(int x, double dx) const { return trunc((x - vc_ + m_.x + 1) * kFieldPixels * sx_ + dx * sx_); }
    int pathY(int y) const { return trunc((y - vr_ + 1 + m_.y) * kFieldPixels * sy_ + 12 * sy_); }

    // The size of the whole drawing from the top left corner: the map from the origin on, its
    // margins, and one field right of and below the grid for the right and bottom labels.
    int drawingWidth() const { return trunc((m_.x + 3 + w_ - vc_) * kFieldPixels * sx_) + 2; }
    int drawingHeight() const { return trunc((m_.y + 3 + h_ - vr_) * kFieldPixels * sy_) + 2; }
    // How many whole columns and rows a surface of so many pixels shows from the origin on,
    // beside the labels and the margin; never more than the map has from the origin.
    int columnsShown(int pixels) const;
    int rowsShown(int pixels) const;

    // Where a pixel lies in fields: column c runs from c to c + 1. The margins are taken off
    // first, so that the sensitive square of a field is the square drawn for it.
    double columnAt(double px) const { return px / (kFieldPixels * sx_) - m_.x + vc_ - 1; }
    double rowAt(double py) const { return py / (kFieldPixels * sy_) - m_.y + vr_ - 1; }
    // The field under a pixel, none off the map.
    std::optional<FieldXY> fieldAt(double px, double py) const;

    // The columns and rows worth drawing for a rectangle of pixels, one field wider on every
    // side for what overlaps a neighbour (numbers above a field, the border left of it);
    // an empty range has first > last.
    struct Range {
        int first = 1;
        int last = 0;
    };
    Range columnsFor(double leftPx, double rightPx) const;
    Range rowsFor(double topPx, double bottomPx) const;

private:
    int vc_, vr_;
    double sx_, sy_;
    Margins m_;
    int w_, h_;
};

}  // namespace torvinel::mapview
