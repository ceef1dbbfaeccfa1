/*
 * Fits an island map to a page and prints it: the computed scale goes into a copy of the caller's
 * options, the title is drawn first, and the shared renderer then draws the map over the same
 * painter.
 */
#include "mapview/map_print.h"

#include <QFontMetrics>
#include <QPainter>
#include <algorithm>

#include "desktop/game_text.h"

namespace torvinel::mapview {

using client::fromGame;

std::optional<PrintScale> printScale(QSize page, int mapWidth, int mapHeight, double zoom, Margins margins) {
    if (mapWidth < 1 || mapHeight < 1 || page.width() < 1 || page.height() < 1) return std::nullopt;
    // At zoom 2 the map alone asks for 88 % of the page width; a narrow map then tends to hit the
    // fit limit below, as its fixed margins weigh more.
    const float sx = static_cast<float>(page.width() * 0.44 / (mapWidth * kFieldPixels) * zoom);
    const float sy = static_cast<float>(page.height() * 0.44 / (mapHeight * kFieldPixels) * zoom);
    // The whole drawing from column 1: margins, map, and a field for the far labels.
    const float fitX = static_cast<float>((page.width() - 2) / ((margins.x + 2 + mapWidth) * kFieldPixels));
    const float fitY = static_cast<float>((page.height() - 2) / ((margins.y + 2 + mapHeight) * kFieldPixels));
    return PrintScale{std::min(sx, fitX), std::min(sy, fitY)};
}

void drawPrintedMap(QPainter& painter, QSize page, MapRenderer& renderer, const MapModel& model,
                    const DrawOptions& display, double zoom) {
    const std::optional<PrintScale> scale = printScale(page, model.width, model.height, zoom);
    if (!scale) return;
    DrawOptions options = display;
    options.scaleX = scale->sx;
    options.scaleY = scale->sy;
    options.margins = kPrintMargins;
    // The smaller scale keeps borders from growing too thick for the field's tighter direction.
    options.lineScale = std::min(scale->sx, scale->sy);
    // The fit was computed from column 1 and row 1, so a scrolled screen view must not carry over.
    options.viewColumn = options.viewRow = 1;
    const QString title = QStringLiteral("Inselkarte von %1, Runde %2").arg(fromGame(model.playerName)).arg(model.round);
    painter.save();
    painter.setPen(Qt::black);
    // The point is the text's baseline, so the ascent puts the title's top at the page's edge.
    painter.drawText(QPoint(trunc(80 * static_cast<double>(scale->sx)), QFontMetrics(painter.font()).ascent()), title);
    painter.restore();
    renderer.drawMap(painter, model, options);
}

}  // namespace torvinel::mapview
