#pragma once
// Small hand-made maps for the drawing tests, pictures of one flat colour each, and renders
// into images.

#include <QColor>
#include <QImage>
#include <QPainter>
#include <QString>
#include <memory>
#include <string>

#include "mapview/map_renderer.h"
#include "support/test_support.h"

namespace torvinel::mapview::test {

// The colour of picture n in the test pictures: no colour the drawing uses itself.
inline QColor pictureColour(int number) { return QColor(10, number - 780, 200); }

// Writes a picture "NNN.svg" of one flat colour for every picture number into the folder.
inline void writeFlatPictures(const std::filesystem::path& folder) {
    for (int n = 800; n <= 892; ++n) {
        const QColor c = pictureColour(n);
        torvinel::test::writeFile(folder / (std::to_string(n) + ".svg"),
                                  "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"16\" height=\"16\" viewBox=\"0 0 16 16\">"
                                  "<rect x=\"0\" y=\"0\" width=\"16\" height=\"16\" fill=\"" +
                                      c.name().toStdString() + "\"/></svg>");
    }
}

// An empty island of a player: nothing seen, no influence, no people.
inline std::unique_ptr<MapModel> emptyModel(int width, int height, int player = 1) {
    auto m = std::make_unique<MapModel>();
    m->player = player;
    m->gameMaster = player == 0;
    m->width = width;
    m->height = height;
    m->surface.fill(' ');
    m->visible.fill(' ');
    m->fertility.fill('0');
    m->heights.fill(' ');
    m->stance.fill(' ');
    m->clanMarks.fill('0');
    return m;
}

inline QImage render(MapRenderer& renderer, const MapModel& model, const DrawOptions& options, QSize size = QSize()) {
    QImage image(size.isValid() ? size : MapRenderer::drawingSize(model, options), QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    renderer.drawMap(painter, model, options);
    return image;
}

inline QColor at(const QImage& image, int x, int y) { return QColor(image.pixel(x, y)); }

}  // namespace torvinel::mapview::test
