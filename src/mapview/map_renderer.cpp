#include "mapview/map_renderer.h"

#include <QFile>
#include <QFontMetrics>
#include <QFontMetricsF>
#include <QLine>
#include <QPaintEngine>
#include <QPainter>
#include <QSvgRenderer>
#include <algorithm>
#include <array>
#include <vector>

// The compiled-in pictures live in a static library: their registration must be asked for.
#ifdef TORVINEL_MAP_PICTURES
static void initMapPictures() { Q_INIT_RESOURCE(pictures); }
#else
// Lets the constructor call the same function in either build. It stands outside the namespace
// because Q_INIT_RESOURCE must not be used inside one.
static void initMapPictures() {}
#endif

namespace torvinel::mapview {

// Returns the picture number of a map letter, 0 for no picture. The letters of the view are tried
// first, then those common to both views. One number can serve different letters: 806 is 'a' with
// fertility '0' for the game master but 'j' for a player.
int symbolImage(char symbol, char fertility, bool gameMaster) {
    if (gameMaster) {
        const bool digit = fertility >= '0' && fertility <= '4';
        switch (symbol) {
            case 'd': return 801;
            case 'l': return 802;
            // The fertility digit selects one of five pictures: 'a' with '3' gives 809, '.' with
            // '3' gives 814. Without a valid digit nothing is drawn, and the common letters are
            // not tried.
            case 'a': return digit ? 806 + (fertility - '0') : 0;
            case '.': return digit ? 811 + (fertility - '0') : 0;
            default: break;
        }
    } else {
        switch (symbol) {
            case 'd': return 801;
            case '1': case '2': case '3': case '4': return 802 + (symbol - '1');
            case 'j': return 806;
            case 'l': return 807;
            case 'n': return 808;
            case 'o': return 809;
            case 'p': return 810;
            case 'q': return 811;
            case 's': return 812;
            case 't': return 813;
            case 'u': return 814;
            case 'v': return 815;
            default: break;
        }
    }
    switch (symbol) {
        case 'w':
        case 'W': return 816;
        case 'k': return 817;
        case 'f': return 818;
        case 'c': return 819;
        case 'g': return 820;
        case 'e': return 821;
        case 'y': return 822;
        case 'r': return 823;
        default: return 0;
    }
}

// ---------------------------------------------------------------------------------------

SymbolCache::SymbolCache() : folder_(QStringLiteral(":/map")) {
    // A static local runs the registration once per process, on the first cache built, and so
    // before a picture is looked up.
    static const bool registered = (initMapPictures(), true);
    Q_UNUSED(registered);
    // Enough for every picture at a few sizes of a large zoom.
    images_.setMaxCost(64 * 1024 * 1024);
}

SymbolCache::~SymbolCache() = default;

// Neither cache has the folder in its key, so both must be emptied or pictures of the old folder
// would still be found. Pointers handed out earlier are invalid afterwards.
void SymbolCache::setFolder(const QString& folder) {
    folder_ = folder;
    renderers_.clear();
    images_.clear();
}

QSvgRenderer* SymbolCache::renderer(int number) {
    auto it = renderers_.find(number);
    if (it != renderers_.end()) return it->second.get();
    const QString path = QStringLiteral("%1/%2.svg").arg(folder_).arg(number);
    std::unique_ptr<QSvgRenderer> loaded;
    // Asked for only when the file is there, so a missing picture is no warning.
    if (QFile::exists(path)) {
        loaded = std::make_unique<QSvgRenderer>(path);
        // A broken file is treated like a missing one: the null pointer is stored as well, so the
        // disk is asked once per number until setFolder clears the table.
        if (!loaded->isValid()) loaded.reset();
    }
    return renderers_.emplace(number, std::move(loaded)).first->second.get();
}

namespace {
// Expects 32 bits per pixel with alpha in the top byte, as the premultiplied format has it; other
// formats would be misread by the cast.
bool opaque(const QImage& picture) {
    for (int y = 0; y < picture.height(); ++y) {
        const QRgb* line = reinterpret_cast<const QRgb*>(picture.constScanLine(y));
        for (int x = 0; x < picture.width(); ++x)
            if (qAlpha(line[x]) != 255) return false;
    }
    return true;
}
}  // namespace

// The picture belongs to the cache and may be dropped by a later insertion, so the caller must
// draw it at once and not keep the pointer. Null means a size out of range or no usable file.
const QImage* SymbolCache::image(int number, QSize size) {
    // The upper limit protects the cache budget: 4096 x 4096 pixels of 4 bytes are exactly the 64
    // MiB allowed in the constructor. It also keeps both sides within the 16 bits they get in the
    // key.
    if (size.width() <= 0 || size.height() <= 0 || size.width() > 4096 || size.height() > 4096) return nullptr;
    // Number, width and height occupy separate bits, so two different requests cannot share a key.
    const quint64 key = (static_cast<quint64>(number) << 32) | (static_cast<quint64>(size.width()) << 16) |
                        static_cast<quint64>(size.height());
    if (const QImage* cached = images_.object(key)) return cached;
    QSvgRenderer* svg = renderer(number);
    if (!svg) return nullptr;
    auto picture = std::make_unique<QImage>(size, QImage::Format_ARGB32_Premultiplied);
    picture->fill(Qt::transparent);
    {
        // The inner block ends this painter before the picture's pixels are read and the picture
        // is replaced.
        QPainter p(picture.get());
        p.setRenderHint(QPainter::Antialiasing);
        svg->render(&p, QRectF(0, 0, size.width(), size.height()));
    }
    // A picture without a see-through pixel is copied, not blended: far cheaper per field.
    if (opaque(*picture)) *picture = picture->convertToFormat(QImage::Format_RGB32);
    // Counted in bytes, the unit of the budget set in the constructor.
    const int cost = size.width() * size.height() * 4;
    QImage* kept = picture.release();
    images_.insert(key, kept, cost);
    // The cache owns the picture from insert on and deletes one it cannot hold, so the pointer is
    // asked for again instead of returning `kept`.
    return images_.object(key);
}

// ---------------------------------------------------------------------------------------

namespace {
const QString kDigits = QStringLiteral("0123456789");
}  // namespace

const MapRenderer::TextFont& MapRenderer::font(int height, int digits, double advance) {
    height = std::max(height, 1);
    digits = std::clamp(digits, 0, height);
    const FontKey key{height, digits, digits > 0 ? static_cast<int>(advance * 16) : 0};
    auto it = fonts_.find(key);
    if (it != fonts_.end()) return it->second;
    // The height is the character cell's, ascent and descent together; the width asked for
    // is the average character's.
    QFont probe(QStringLiteral("Arial"));
    if (digits > 0) probe.setWeight(QFont::DemiBold);
    probe.setPixelSize(100);
    const QFontMetricsF metrics(probe);
    const double cell = std::max(metrics.ascent() + metrics.descent(), 1.0);
    QFont font = probe;
    if (digits > 0) {
        // A number has neither accents nor descenders: its digits may take the cell's whole
        // height instead of the two thirds a cell laid out for any text leaves them.
        const double ink = std::max(metrics.tightBoundingRect(kDigits).height(), 1.0);
        font.setPixelSize(std::max(1, static_cast<int>(digits * 100.0 / ink + 0.5)));
        const double digit = metrics.horizontalAdvance(QLatin1Char('0')) * font.pixelSize() / 100.0;
        if (digit > 0) font.setStretch(std::clamp(static_cast<int>(100.0 * advance / digit + 0.5), 20, 200));
        // The rounded glyphs reach a little beyond the straight ones: what is drawn, not what
        // was asked for, must stay within the rows.
        while (font.pixelSize() > 1 && QFontMetrics(font).tightBoundingRect(kDigits).height() > digits)
            font.setPixelSize(font.pixelSize() - 1);
    } else {
        font.setPixelSize(std::max(1, static_cast<int>(height * 100.0 / cell + 0.5)));
        const double natural = metrics.averageCharWidth() * font.pixelSize() / 100.0;
        const int wanted = trunc(height * 0.42);
        if (natural > 0 && wanted > 0)
            font.setStretch(std::clamp(static_cast<int>(100.0 * wanted / natural + 0.5), 50, 200));
    }
    const int digitsTop = digits > 0 ? -QFontMetrics(font).tightBoundingRect(kDigits).top() : 0;
    TextFont entry{font, QFontMetrics(font).ascent(), {}, digitsTop, {}};
    return fonts_.emplace(key, entry).first->second;
}

void MapRenderer::drawOnField(QPainter& painter, const TextFont& font, QPoint at, const QString& text,
                              const QRect& field) {
    // The digits begin at the row asked for, or below the grid line where that lies above
    // the field.
    const QPoint origin(at.x(), std::max(at.y(), field.top()) + font.digitsTop - font.ascent);
    if (!text.trimmed().isEmpty()) {
        auto it = font.inks.find(text);
        if (it == font.inks.end()) {
            if (font.inks.size() > 4096) font.inks.clear();
            const QRect ink = QFontMetrics(font.font).tightBoundingRect(text).translated(0, font.ascent).adjusted(-1, 0, 1, 1);
            it = font.inks.emplace(text, ink).first;
        }
        // Light enough for black digits on any picture, and the picture still shows through.
        const QRect backing = it->second.translated(origin).intersected(field);
        if (!backing.isEmpty()) painter.fillRect(backing, QColor(255, 255, 255, 200));
    }
    painter.drawStaticText(origin, staticText(font, text));
}

const QStaticText& MapRenderer::staticText(const TextFont& font, const QString& text) {
    // The same few texts (numbers, letters) come back on every paint: laid out once.
    auto& texts = font.texts;
    auto it = texts.find(text);
    if (it != texts.end()) return it->second;
    // Bounds the memory by starting over. This invalidates references returned earlier, so a text
    // must be drawn before the next one is asked for.
    if (texts.size() > 4096) texts.clear();
    QStaticText laidOut(text);
    laidOut.setTextFormat(Qt::PlainText);
    laidOut.setPerformanceHint(QStaticText::AggressiveCaching);
    // Prepared for this font without a transform; a painter with another font set makes Qt lay the
    // text out again.
    laidOut.prepare(QTransform(), font.font);
    return texts.emplace(text, std::move(laidOut)).first->second;
}

// A symbol measures 16 units at scale 1. A missing picture, or a scale that leaves no whole pixel,
// draws nothing.
void MapRenderer::drawSymbol(QPainter& painter, int number, int x, int y, float sx, float sy) {
    const QSize size(trunc(16 * static_cast<double>(sx)), trunc(16 * static_cast<double>(sy)));
    if (const QImage* picture = symbols_.image(number, size)) painter.drawImage(x, y, *picture);
}

QSize MapRenderer::drawingSize(const MapModel& model, const DrawOptions& options) {
    const MapGeometry g = options.geometry(model);
    return QSize(g.drawingWidth(), g.drawingHeight());
}

namespace {

// The path of a move: a line per token, and a head after every step.
void drawPaths(QPainter& painter, const MapGeometry& g, const std::vector<MovePath>& paths, double dx) {
    const double sx = g.sx(), sy = g.sy();
    std::vector<QLine> lines;
    for (const MovePath& path : paths) {
        int x = path.start.x, y = path.start.y;
        // dx shifts the whole path sideways, so that two paths over the same fields do not hide
        // each other.
        QPoint at(g.pathX(x, dx), g.pathY(y));
        for (char step : path.steps) {
            switch (step) {
                // Rows count downwards, so north lowers y. A token that stays leaves the point
                // alone and adds a line without length.
                case 'n': --y; break;
                case 's': ++y; break;
                case 'w': --x; break;
                case 'o': ++x; break;
                default: break;
            }
            const QPoint to(g.pathX(x, dx), g.pathY(y));
            lines.emplace_back(at, to);
            if (step != '.') {
                const double px = to.x(), py = to.y();
                QPoint a, b;
                switch (step) {
                    case 'n':
                        // The head's base lies behind the tip, against the direction of the step:
                        // going north, 8 units below it and 2 to either side. Heads going west or
                        // east are 5 long and 3 to either side.
                        a = QPoint(trunc(px - 2 * sx), trunc(py + 8 * sy));
                        b = QPoint(trunc(px + 2 * sx), trunc(py + 8 * sy));
                        break;
                    case 's':
                        a = QPoint(trunc(px - 2 * sx), trunc(py - 8 * sy));
                        b = QPoint(trunc(px + 2 * sx), trunc(py - 8 * sy));
                        break;
                    case 'w':
                        a = QPoint(trunc(px + 5 * sx), trunc(py - 3 * sy));
                        b = QPoint(trunc(px + 5 * sx), trunc(py + 3 * sy));
                        break;
                    // Stands for 'o', the one step left of the alphabet of MovePath.
                    default:
                        a = QPoint(trunc(px - 5 * sx), trunc(py - 3 * sy));
                        b = QPoint(trunc(px - 5 * sx), trunc(py + 3 * sy));
                        break;
                }
                // Three lines close the head's outline; it is not filled.
                lines.emplace_back(to, a);
                lines.emplace_back(a, b);
                lines.emplace_back(b, to);
            }
            at = to;
        }
    }
    if (!lines.empty()) painter.drawLines(lines.data(), static_cast<int>(lines.size()));
}

// Solid rectangles in one call: with no pen, drawRects fills exactly each rectangle's pixels,
// as fillRect would, without a painter round trip per rectangle.
void fillRects(QPainter& painter, const std::vector<QRect>& rects, const QColor& colour) {
    if (rects.empty()) return;
    // Saved because drawMap goes on using the pen and brush it had set.
    painter.save();
    painter.setPen(Qt::NoPen);
    painter.setBrush(colour);
    painter.drawRects(rects.data(), static_cast<int>(rects.size()));
    painter.restore();
}

// The lines of a path are drawn separately and get no joins; the square caps reach past the ends
// and close the corners.
QPen widePen(const QColor& colour, int width) { return QPen(colour, width, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin); }

}  // namespace

void MapRenderer::drawMap(QPainter& painter, const MapModel& m, const DrawOptions& o, const QRect& exposed) {
    if (m.width < 1 || m.height < 1 || o.scaleX <= 0 || o.scaleY <= 0) return;
    const MapGeometry g = o.geometry(m);
    const double sx = g.sx(), sy = g.sy();
    const QRect area = exposed.isNull() ? QRect(QPoint(0, 0), drawingSize(m, o)) : exposed;
    const MapGeometry::Range cols = g.columnsFor(area.left(), area.right() + 1);
    const MapGeometry::Range rows = g.rowsFor(area.top(), area.bottom() + 1);

    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setBackgroundMode(Qt::TransparentMode);
    const QPen defaultPen(QColor(0, 0, 0), 0);
    const QColor gridColour = colourOf(o.gridColor);

    // Grid: on a screen or picture each line is a filled rectangle of the same pixels, which
    // the raster engine fills at half the cost of a line; a printer or PDF keeps the hairline,
    // which stays visible at any resolution and any zoom of the viewer.
    std::vector<QRect> lines;
    if (cols.first <= cols.last)
        for (int c = cols.first; c <= cols.last + 1 && c <= m.width + 1; ++c)
            lines.emplace_back(QPoint(g.gridX(c), std::max(g.gridTop(), area.top() - 1)),
                               QPoint(g.gridX(c), std::min(g.gridBottom(), area.bottom() + 1)));
    if (rows.first <= rows.last)
        for (int r = rows.first; r <= rows.last + 1 && r <= m.height + 1; ++r)
            lines.emplace_back(QPoint(std::max(g.gridLeft(), area.left() - 1), g.gridY(r)),
                               QPoint(std::min(g.gridRight(), area.right() + 1), g.gridY(r)));
    std::erase_if(lines, [](const QRect& r) { return r.isEmpty(); });
    if (painter.paintEngine() && painter.paintEngine()->type() == QPaintEngine::Raster) {
        fillRects(painter, lines, gridColour);
    } else {
        std::vector<QLine> hairlines;
        for (const QRect& r : lines) hairlines.emplace_back(r.topLeft(), r.bottomRight());
        painter.setPen(QPen(gridColour, 0));
        if (!hairlines.empty()) painter.drawLines(hairlines.data(), static_cast<int>(hairlines.size()));
    }

    // Labels: two letters over each column, above and below; the row number left and right.
    const auto text = [&](const TextFont& f, int x, int y, const QString& s) {
        painter.drawStaticText(QPoint(x, y), staticText(f, s));
    };
    painter.setPen(defaultPen);
    {
        const int height = trunc(sy * 14.4);
        const TextFont& f = font(height);
        painter.setFont(f.font);
        // A label is visited only when its cell, with room for what a glyph may stick out,
        // reaches into the area: a strip of the map costs no labels of the other strips.
        const auto reachesRows = [&](int y) { return y - 2 <= area.bottom() && y + height + 2 >= area.top(); };
        const auto reachesColumns = [&](int x) { return x - 2 <= area.right() && x + 2 * height + 2 >= area.left(); };
        const double my = o.margins.y, mx = o.margins.x;
        const double below = (my + 2 + m.height - o.viewRow) * kFieldPixels;
        const std::array<int, 4> labelY = {trunc((my * kFieldPixels - 2) * sy), trunc((my * kFieldPixels + 10) * sy),
                                           trunc((below - 2) * sy), trunc((below + 10) * sy)};
        std::array<bool, 4> drawn{};
        for (std::size_t i = 0; i < labelY.size(); ++i) drawn[i] = reachesRows(labelY[i]);
        if (drawn[0] || drawn[1] || drawn[2] || drawn[3])
            for (int c = cols.first; c <= cols.last; ++c) {
                const std::string coord = formatCoord(c, 1);
                const int x = g.right(g.gridX(c), 8);
                for (std::size_t i = 0; i < labelY.size(); ++i)
                    if (drawn[i]) text(f, x, labelY[i], QString(QChar::fromLatin1(coord[i % 2])));
            }
        const int leftX = trunc((mx * kFieldPixels + 1) * sx);
        const int rightX = trunc(((mx + 2 + m.width - o.viewColumn) * kFieldPixels + 1) * sx);
        const bool left = reachesColumns(leftX), right = reachesColumns(rightX);
        if (left || right)
            for (int r = rows.first; r <= rows.last; ++r) {
                const QString number = QStringLiteral("%1").arg(r, 2, 10, QLatin1Char('0'));
                const int y = g.down(g.gridY(r), 5);
                if (left) text(f, leftX, y, number);
                if (right) text(f, rightX, y, number);
            }
    }

    // Influence borders: below and right of every field, the own area's again in the grid colour.
    std::vector<QLine> borders, own;
    for (int y = rows.first; y <= rows.last; ++y)
        for (int x = cols.first; x <= cols.last; ++x) {
            const int k = m.influence(x, y);
            const int below = m.influenceAt(x, y + 1);
            const int right = m.influenceAt(x + 1, y);
            if (k != below) {
                const QLine segment(g.left(x) - 1, g.top(y + 1) - 1, g.left(x + 1) - 1, g.top(y + 1) - 1);
                borders.push_back(segment);
                if (k == m.player || below == m.player) own.push_back(segment);
            }
            if (k != right) {
                const QLine segment(g.left(x + 1) - 1, g.top(y) - 1, g.left(x + 1) - 1, g.top(y + 1) - 1);
                borders.push_back(segment);
                if (k == m.player || right == m.player) own.push_back(segment);
            }
        }
    // Every border segment runs along the grid: two pixels wide (times the line scale) it is
    // a filled rectangle, far cheaper than a stroked line.
    const int thick = o.lines(2);
    const auto fillSegments = [&](const std::vector<QLine>& segments, const QColor& colour) {
        std::vector<QRect> rects;
        rects.reserve(segments.size());
        for (const QLine& s : segments)
            rects.emplace_back(QPoint(std::min(s.x1(), s.x2()) - (thick - 1), std::min(s.y1(), s.y2()) - (thick - 1)),
                               QPoint(std::max(s.x1(), s.x2()), std::max(s.y1(), s.y2())));
        fillRects(painter, rects, colour);
    };
    fillSegments(borders, colourOf(4));
    fillSegments(own, gridColour);

    if (o.kind == 2) {
        const float ax = o.scaleX * 1.4f, ay = o.scaleY * 1.4f;
        for (int y = rows.first; y <= rows.last; ++y)
            for (int x = cols.first; x <= cols.last; ++x) {
                const int k = m.influence(x, y);
                if (m.surface(x, y) == 'w')
                    drawSymbol(painter, kWaterArea, g.left(x), g.top(y), ax, ay);
                else if (k >= 1 && k <= 12)
                    drawSymbol(painter, kPlayerSquareBase + k, g.left(x), g.top(y), ax, ay);
            }
        painter.restore();
        return;
    }
    if (o.kind != 1) {
        painter.restore();
        return;
    }

    if (o.showSymbol)
        for (int y = rows.first; y <= rows.last; ++y)
            for (int x = cols.first; x <= cols.last; ++x) {
                char c = m.surface(x, y);
                const bool remembered = c == ' ';
                if (remembered) c = m.visible(x, y);
                int number = symbolImage(c, m.fertility(x, y), m.gameMaster);
                if (number == 0) continue;
                if (remembered) number += kRememberedOffset;
                drawSymbol(painter, number, g.left(x), g.symbolTop(y), o.scaleX, o.scaleY);
            }

    painter.setPen(defaultPen);
    // The numbers and letters stay inside the field, clear of the grid lines and of the
    // borders along them: the own ones below the picture, from 16 / 24 of the field down.
    const int cell = trunc(sy * 9.6);
    const int digits = std::min(cell - 2, trunc(8 * sy) - thick);
    // Below four rows no digit is read whatever the font: there the plain font of the cell.
    // Otherwise four digits end before the stance letter at 19 / 24 of the field, and the
    // letter before the field's right edge.
    const bool plain = digits < 4;
    const TextFont& people = plain ? font(cell) : font(cell, digits, 4.5 * sx);
    const TextFont& stance = plain ? people : font(cell, digits, std::max(1.0, 5 * sx - thick));
    const auto interior = [&](int x, int y) {
        return QRect(QPoint(g.left(x), g.top(y)), QPoint(g.left(x + 1) - 1 - thick, g.top(y + 1) - 1 - thick));
    };
    const auto drawNumber = [&](const TextFont& f, QPoint at, const QString& s, const QRect& field) {
        if (plain)
            text(f, at.x(), at.y(), s);
        else
            drawOnField(painter, f, at, s, field);
    };
    if (o.showOwnPeople || o.showForeignPeople || o.showJohoos || o.showStance) {
        painter.setFont(people.font);
        for (int y = rows.first; y <= rows.last; ++y)
            for (int x = cols.first; x <= cols.last; ++x) {
                const int ownCount = m.ownPeople(x, y);
                const int foreign = m.foreignPeople(x, y);
                if (ownCount == 0 && foreign == 0) continue;
                const int l = g.left(x), t = g.top(y);
                const QRect field = interior(x, y);
                if (o.showOwnPeople && ownCount != 0)
                    drawNumber(people, {l, g.down(t, 16)}, QString::number(ownCount), field);
                if (o.showForeignPeople && foreign > 0)
                    drawNumber(people, {l, g.down(t, -1)}, QString::number(foreign), field);
                if (o.showJohoos && foreign == -1) drawNumber(people, {l, g.down(t, -1)}, QStringLiteral("J"), field);
            }
    }
    if (o.showClanMarks) {
        const TextFont& star = font(trunc(sy * 12));
        painter.setFont(star.font);
        for (int y = rows.first; y <= rows.last; ++y)
            for (int x = cols.first; x <= cols.last; ++x)
                if (m.clanMarks(x, y) == '1') text(star, g.right(g.left(x), 12), g.down(g.top(y), 4.8), QStringLiteral("*"));
    }
    if (o.showStance) {
        painter.setFont(stance.font);
        for (int y = rows.first; y <= rows.last; ++y)
            for (int x = cols.first; x <= cols.last; ++x)
                if (m.ownPeople(x, y) != 0)
                    drawNumber(stance, {g.right(g.left(x), 19), g.down(g.top(y), 16)},
                               QString(QChar::fromLatin1(m.stance(x, y))), interior(x, y));
    }
    if (o.showHeight) {
        // One pixel high, each tick is a filled rectangle: much cheaper than a line.
        const int tickHeight = o.lines(1);
        std::vector<QRect> ticks;
        for (int y = rows.first; y <= rows.last; ++y)
            for (int x = cols.first; x <= cols.last; ++x) {
                const int h = m.heights(x, y) - 'a';
                if (h <= 0) continue;
                const int l = g.left(x), t = g.top(y);
                const int tick = trunc(t + kFieldPixels * sy * (1 - h / 26.0));
                ticks.emplace_back(QPoint(l, tick), QPoint(g.right(l, 3.2), tick + tickHeight - 1));
                ticks.emplace_back(QPoint(g.right(l, 19.2), tick), QPoint(g.right(l, 24), tick + tickHeight - 1));
            }
        fillRects(painter, ticks, QColor(0, 0, 0));
    }

    // Message dots, always.
    painter.setBrush(QColor(255, 0, 0));
    for (int y = rows.first; y <= rows.last; ++y)
        for (int x = cols.first; x <= cols.last; ++x) {
            if (!m.messageDot(x, y)) continue;
            const int l = g.left(x), t = g.top(y);
            const int x1 = g.right(l, 18) - 1, x2 = g.right(l, 24) - 1, y2 = g.down(t, 6);
            // The box's right and bottom edges lie outside the dot.
            painter.drawEllipse(QRect(x1, t, x2 - x1 - 1, y2 - t - 1));
        }
    painter.setBrush(Qt::NoBrush);

    if (o.showLastMove) {
        painter.setPen(widePen(QColor(50, 50, 255), o.lines(2)));
        drawPaths(painter, g, m.lastMove, 6);
    }
    if (o.showNewMove) {
        painter.setPen(widePen(QColor(200, 0, 0), o.lines(2)));
        drawPaths(painter, g, m.newMove, 8);
    }
    painter.restore();
}

}  // namespace torvinel::mapview
