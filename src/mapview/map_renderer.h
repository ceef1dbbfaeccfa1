#pragma once
// The one drawing of the island map: screen panel, printed page, PDF and exported picture
// all go through MapRenderer::drawMap on a QPainter of their own.

#include <QCache>
#include <QColor>
#include <QFont>
#include <QImage>
#include <QRect>
#include <QSize>
#include <QStaticText>
#include <QString>
#include <algorithm>
#include <map>
#include <tuple>
#include <memory>
#include <unordered_map>

#include "mapview/colours.h"
#include "mapview/map_geometry.h"
#include "mapview/map_model.h"

class QPainter;
class QSvgRenderer;

namespace torvinel::mapview {

// The picture of a field's letter, 0 for none: the round file's letters with the fertility
// digit for the game master, the result file's letters for a player.
int symbolImage(char symbol, char fertility, bool gameMaster);
// The grey picture of a field remembered from an earlier round.
inline constexpr int kRememberedOffset = 40;
inline constexpr int kWaterArea = 856;       // "Gebiet": water
inline constexpr int kPlayerSquareBase = 880;  // "Gebiet": 880 + player

struct DrawOptions {
    int kind = 1;  // 1: island map, 2: "Gebiet"
    float scaleX = 1.0f;
    float scaleY = 1.0f;
    Margins margins = kScreenMargins;
    int viewColumn = 1;
    int viewRow = 1;
    int gridColor = 5;
    bool showSymbol = true;
    bool showOwnPeople = true;
    bool showForeignPeople = true;
    bool showJohoos = true;
    bool showClanMarks = false;
    bool showStance = true;
    bool showHeight = true;
    bool showLastMove = false;
    bool showNewMove = false;
    // Device pixels per pixel of a border, a height tick or a path: 1 on a screen, where the
    // widths are pixels; on paper the print scale, so that a border is as wide against its
    // field as on the screen at zoom 1 and does not shrink to a trace at printer resolution.
    float lineScale = 1.0f;

    // The width of a line `pixels` wide, in device pixels.
    int lines(int pixels) const { return std::max(pixels, static_cast<int>(pixels * lineScale + 0.5f)); }

    friend bool operator==(const DrawOptions&, const DrawOptions&) = default;

    MapGeometry geometry(const MapModel& model) const {
        return MapGeometry(viewColumn, viewRow, scaleX, scaleY, margins, model.width, model.height);
    }
};

// The pictures, each rendered once per size and kept.
class SymbolCache {
public:
    SymbolCache();
    ~SymbolCache();
    // Where the pictures "NNN.svg" lie; the compiled-in resources unless set.
    void setFolder(const QString& folder);
    // The picture stretched to size, or null when it is missing.
    const QImage* image(int number, QSize size);

private:
    QSvgRenderer* renderer(int number);
    QString folder_;
    std::map<int, std::unique_ptr<QSvgRenderer>> renderers_;  // null: missing
    QCache<quint64, QImage> images_;
};

class MapRenderer {
public:
    // Draws the map of the model as the options say. Only the columns and rows that reach
    // into `exposed` are visited; a null rectangle stands for the whole drawing.
    void drawMap(QPainter& painter, const MapModel& model, const DrawOptions& options, const QRect& exposed = QRect());

    // The size of the whole drawing from the top left corner: map, margins and labels.
    static QSize drawingSize(const MapModel& model, const DrawOptions& options);

    SymbolCache& symbols() { return symbols_; }

private:
    struct TextFont {
        QFont font;
        int ascent = 0;
        mutable std::unordered_map<QString, QStaticText> texts;
        int digitsTop = 0;  // of a numbers font: from the top of its digits to the baseline
        // The ink of each text from its top left corner, for the backing of small numbers.
        mutable std::unordered_map<QString, QRect> inks;
    };
    // "Arial" whose character cell is `height` pixels high and whose average character is
    // 0.42 of that wide. With digits, the font of the numbers of people and the stance
    // letters: heavier, its digits that many pixels high and `advance` pixels apart, so that
    // they are read at zoom 1.
    const TextFont& font(int height, int digits = 0, double advance = 0);
    // A number (or stance letter) over a field's picture: on a white backing as large as its
    // ink and inside the field, so that no grid line or border loses a pixel.
    void drawOnField(QPainter& painter, const TextFont& font, QPoint at, const QString& text, const QRect& field);

    // A text laid out once in the font; drawn with its top left corner at a point.
    const QStaticText& staticText(const TextFont& font, const QString& text);
    void drawSymbol(QPainter& painter, int number, int x, int y, float sx, float sy);

    SymbolCache symbols_;
    using FontKey = std::tuple<int, int, int>;  // height, digits, advance in 1/16 pixels
    std::map<FontKey, TextFont> fonts_;
};

}  // namespace torvinel::mapview
