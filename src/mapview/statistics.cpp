/*
 * Paints one statistics chart from values already held in memory, working from back to front:
 * grid, title and axis labels, then the realms' curves with their names, so later strokes cover
 * earlier ones. Positions come from a ChartFrame built from the surface size and the type's axis,
 * while cellFont and textAt turn character cells into the font sizes and baselines Qt works with.
 * Nothing is kept between calls.
 */
#include "mapview/statistics.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPen>
#include <QPolygon>
#include <algorithm>
#include <array>

#include "desktop/game_text.h"
#include "mapview/colours.h"
#include "state/text.h"

namespace torvinel::mapview {

QString chartTitle(int type) {
    static constexpr std::array<const char*, kChartTypes> titles = {
        "Punktzahl. . . . . . :",
        "Bewohner . . . . . . :",
        "Vorräte. . . . . . . :",
        "Johoos . . . . . . . :",
        "Holz . . . . . . . . :",
        "Steine . . . . . . . :",
        "Gold . . . . . . . . :",
        "Edelsteine . . . . . :",
        "Artefakte. . . . . . :",
        "Sichtweite / Einflussweite :",
        "Siedlungsfelder :",
        "Acker-Fruchtbarkeit :",
    };
    // Types count from 1 and the array from 0, so type 1 reads titles[0] and type 12 reads
    // titles[11].
    if (type < 1 || type > kChartTypes) return {};
    return QString::fromUtf8(titles[static_cast<std::size_t>(type - 1)]);
}

QFont cellFont(int height, int width) {
    QFont font(QStringLiteral("Arial"));
    font.setPixelSize(std::max(1, height));
    // The pixel size is the em; the cell adds the accents above and the descenders below.
    const QFontMetricsF natural(font);
    // Scales the size by wanted over measured height: for a cell of 32 that measures 36, 32 * 32 /
    // 36 gives 28. The check avoids a division by zero.
    if (natural.height() > 0) font.setPixelSize(std::max(1, qRound(height * height / natural.height())));
    const QFontMetricsF sized(font);
    // Measured again because the new pixel size changed the widths. Stretch is a percentage: 13
    // wanted against 16 measured gives 81.
    if (sized.averageCharWidth() > 0)
        font.setStretch(std::clamp(qRound(100.0 * width / sized.averageCharWidth()), 1, 4000));
    return font;
}

namespace {

// Text placed by the top left corner of its character cell, as the chart's coordinates mean.
void textAt(QPainter& painter, int x, int y, const QString& text) {
    // drawText takes the baseline, so the ascent is added to move from the cell's top edge down to
    // it.
    painter.drawText(QPointF(x, y + painter.fontMetrics().ascent()), text);
}

}  // namespace

void drawStatistics(QPainter& painter, const StatisticsModel& model, int type, QSize area, int gridColor) {
    if (type < 1 || type > kChartTypes) return;
    // Saved only after the type check, so the early return leaves no save without its restore.
    painter.save();
    // Exact pixels: curves and grid land where the coordinates say, not smeared across two.
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setBackgroundMode(Qt::TransparentMode);
    const ChartFrame frame{area.width(), area.height(), chartAxis(type)};
    const QColor black = colourOf(1);

    painter.setPen(QPen(colourOf(gridColor), 1));
    for (int i = 0; i <= kChartRounds; ++i)
        painter.drawLine(frame.gridX(i), frame.top(), frame.gridX(i), frame.bottom());
    for (int j = 0; j <= 20; ++j) painter.drawLine(frame.left(), frame.gridY(j), frame.right(), frame.gridY(j));

    painter.setPen(QPen(black, 1));
    painter.setFont(cellFont(32, 13));
    textAt(painter, frame.left() + 10, frame.top() - 45, chartTitle(type));

    painter.setFont(cellFont(16, 6));
    for (int u = 0; u <= 20; ++u)
        textAt(painter, frame.labelX(), frame.labelY(u), QString::fromStdString(frame.labelText(u)));
    for (int s = 0; s <= kChartRounds; s += 2)
        textAt(painter, frame.roundLabelX(s), frame.roundLabelY(), QString::number(s));

    const QPen comparisonPen(black, 1);
    const bool single = model.curves.size() == 1;
    // Only a player's charts of types 1 to 3 have comparison values.
    const bool comparisons = !model.gameMasterView && type <= 3;
    for (const StatisticsCurve& curve : model.curves) {
        if (curve.rounds.empty()) continue;
        const QPen pen(single ? black : colourOf(curve.player), 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
        // The last index is bounded by the entries present as well as by the displayed round, so a
        // shorter curve ends early instead of being read past its end.
        const int last = std::min(model.round, static_cast<int>(curve.rounds.size()) - 1);
        const auto point = [&](int r, double v) { return QPoint(frame.x(r), frame.y(v)); };
        if (type <= 3) {
            // Segment by segment, each followed by the comparisons of the same rounds.
            for (int r = 1; r <= last; ++r) {
                const RealmRound& before = curve.rounds[static_cast<std::size_t>(r - 1)];
                const RealmRound& now = curve.rounds[static_cast<std::size_t>(r)];
                painter.setPen(pen);
                painter.drawLine(point(r - 1, before.value[type]), point(r, now.value[type]));
                if (!comparisons) continue;
                painter.setPen(comparisonPen);
                const std::vector<double> from = comparisonValues(before, type);
                const std::vector<double> to = comparisonValues(now, type);
                // Both vectors come from the same type and so have equal length: three values for
                // type 1, one for types 2 and 3.
                for (std::size_t k = 0; k < from.size(); ++k) painter.drawLine(point(r - 1, from[k]), point(r, to[k]));
            }
        } else if (last >= 1) {
            // A polyline needs two points; with round 0 alone no line is drawn, but the name below
            // still appears.
            QPolygon line;
            for (int r = 0; r <= last; ++r) line << point(r, curve.rounds[static_cast<std::size_t>(r)].value[type]);
            painter.setPen(pen);
            painter.drawPolyline(line);
        }
        painter.setPen(QPen(black, 1));
        const double end = curve.rounds[static_cast<std::size_t>(last)].value[type];
        textAt(painter, frame.nameX(model.round), frame.nameY(end), client::fromGame(curve.name));
    }
    painter.restore();
}

}  // namespace torvinel::mapview
