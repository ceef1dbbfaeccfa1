#include "mapview/map_export.h"

#include <QFile>
#include <QImage>
#include <QPainter>
#include <QSvgGenerator>

namespace torvinel::mapview {

DrawOptions drawOptionsFor(const exchange::Settings& s, double zoom) {
    DrawOptions o;
    o.kind = s.typeOfGraphic == 2 ? 2 : 1;
    o.scaleX = o.scaleY = static_cast<float>(zoom);
    o.gridColor = s.gridColor;
    o.showSymbol = s.showSymbol != 0;
    o.showOwnPeople = s.showEigBew != 0;
    o.showForeignPeople = s.showFremBew != 0;
    o.showJohoos = s.showJohoos != 0;
    o.showClanMarks = s.showBetrFelder != 0;
    o.showStance = s.showBefehl != 0;
    o.showHeight = s.showHoehe != 0;
    o.showLastMove = s.showLetzterZug != 0;
    o.showNewMove = s.showNeuerZug != 0;
    return o;
}

PictureOutcome writeMapPicture(const QString& target, const MapModel& model, const DrawOptions& options) {
    const bool svg = target.endsWith(QStringLiteral(".svg"), Qt::CaseInsensitive);
    MapRenderer renderer;
    const QSize size = MapRenderer::drawingSize(model, options);
    if (svg) {
        QFile out(target);
        if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate)) return PictureOutcome::CannotWrite;
        QSvgGenerator generator;
        generator.setOutputDevice(&out);
        generator.setSize(size);
        generator.setViewBox(QRect(QPoint(0, 0), size));
        generator.setTitle(QStringLiteral("Torvinel"));
        {
            QPainter painter(&generator);
            painter.fillRect(QRect(QPoint(0, 0), size), Qt::white);
            renderer.drawMap(painter, model, options);
        }
        out.close();
        if (out.error() != QFileDevice::NoError) return PictureOutcome::CannotWrite;
        return PictureOutcome::Written;
    }
    QImage picture(size, QImage::Format_RGB32);
    if (picture.isNull()) return PictureOutcome::TooLarge;
    picture.fill(Qt::white);
    {
        QPainter painter(&picture);
        renderer.drawMap(painter, model, options);
    }
    // A light compression: a map of the largest size is written in a fraction of the time.
    if (!picture.save(target, "PNG", 80)) return PictureOutcome::CannotWrite;
    return PictureOutcome::Written;
}

}  // namespace torvinel::mapview
