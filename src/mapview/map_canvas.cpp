/*
 * Keeps the drawn map as an image in device pixels and copies the exposed part of it to the
 * surface. Options, size and pixel ratio are compared on each paint, but a change inside the model
 * is not noticed here: invalidate() has to be called for it.
 */
#include "mapview/map_canvas.h"

#include <QPainter>

namespace torvinel::mapview {

void MapCanvas::paint(QPainter& painter, const MapModel& model, const DrawOptions& options, QSize size,
                      qreal pixelRatio, const QRect& exposed) {
    if (size.isEmpty()) return;
    const QSize devicePixels = (QSizeF(size) * pixelRatio).toSize();
    if (!valid_ || options != options_ || picture_.size() != devicePixels || picture_.devicePixelRatio() != pixelRatio) {
        if (picture_.size() != devicePixels) picture_ = QImage(devicePixels, QImage::Format_RGB32);
        if (picture_.isNull()) {
            // Too large to keep: draw straight onto the surface.
            valid_ = false;
            renderer_.drawMap(painter, model, options, exposed);
            return;
        }
        picture_.setDevicePixelRatio(pixelRatio);
        picture_.fill(Qt::white);
        QPainter onPicture(&picture_);
        renderer_.drawMap(onPicture, model, options, QRect(QPoint(0, 0), size));
        options_ = options;
        valid_ = true;
        ++drawings_;
    }
    const QRect area = exposed.isNull() ? QRect(QPoint(0, 0), size) : exposed.intersected(QRect(QPoint(0, 0), size));
    // The source rectangle counts device pixels, the target logical ones: at ratio 2, a logical x
    // of 10 is read from image column 20.
    const QRectF source(QPointF(area.topLeft()) * pixelRatio, QSizeF(area.size()) * pixelRatio);
    painter.drawImage(QRectF(area), picture_, source);
}

}  // namespace torvinel::mapview
