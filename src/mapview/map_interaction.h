#pragma once
// What the mouse over the map means, apart from any widget: the texts about a field, the
// lines that name it, where the panels beside the cursor go and where a drag leaves the
// map's origin. The map panel and its controller call these; tests call them directly.

#include <QPoint>
#include <QSize>
#include <string>
#include <string_view>
#include <vector>

#include "mapview/map_geometry.h"
#include "mapview/map_model.h"
#include "state/game_state.h"

namespace torvinel::mapview {

// The name of a field by its surface symbol (Windows-1252); " " for a symbol without one.
std::string fieldName(char surface);

// The field texts of the info panel (Windows-1252), each as the panel shows it.
struct FieldInfo {
    std::string coord;          // 301
    std::string name;           // 302
    std::string height;         // 303, "---" where no height was seen
    std::string ownPeople;      // 304, "---" without own people
    std::string stance;         // 305, "---" without own people, " " without an own clan there
    std::string foreignPeople;  // 307, "---" without foreign people (also wild Johoos, -1)
};

// What the loaded round tells about a field: the map layers from the model, the stance from
// the own clans (slot 0, from index 0 as the result file lists them), on the game master's
// map from the model.
FieldInfo fieldInfo(const MapModel& model, const PlayerState& own, FieldXY field);

// The own messages as the result file fills them: entries 0 to count - 1.
std::vector<std::string_view> ownMessages(const MessageList& messages);

// Where the lines about a field come from, and which of the two moves are shown.
struct LineSources {
    const MessageList* messages = nullptr;
    const MoveLines* newMove = nullptr;   // the move of the displayed round
    const MoveLines* lastMove = nullptr;  // the move of the round before
    int maxMoveLines = kMaxMoveLines;
    bool showNewMove = false;
    bool showLastMove = false;
};

// Every line naming the field (its coordinate text occurs in it), Windows-1252, in the order
// shown: the messages, then "neuer Zug : %s" and "alter Zug : %s" for the lines of the two
// moves up to their end marker. Empty when nothing names the field.
std::vector<std::string> linesAbout(FieldXY field, const LineSources& sources);

// The pop-up of the lines shows ten at most; more would make it taller than the window.
inline constexpr int kFieldLinesShown = 10;
inline constexpr int kFieldLineHeight = 17;
inline int fieldLinesHeight(int lines) {
    return std::min(std::max(lines, 0), kFieldLinesShown) * kFieldLineHeight + 4;
}

// Where the panel that follows the mouse goes, in map pixels: right of the cursor, left of
// it near the right edge, never below the map's bottom.
QPoint trackingPlace(QPoint mouse, QSize panel, QSize map);
// Where the pop-up of a field's lines goes, in map pixels, for its new size.
QPoint fieldLinesPlace(QPoint mouse, QSize panel, QSize map);

// Where the left button went down, in fields (MapGeometry::columnAt, rowAt).
struct DragStart {
    double column = 0;
    double row = 0;
};
inline DragStart dragStart(const MapGeometry& geometry, QPoint pixel) {
    return {geometry.columnAt(pixel.x()), geometry.rowAt(pixel.y())};
}

// The origin after a drag released at a pixel: moved by the whole fields the mouse
// travelled (toward zero), so that the map follows the mouse, and kept on the map.
struct Origin {
    int column = 1;
    int row = 1;
    friend bool operator==(const Origin&, const Origin&) = default;
};
Origin draggedOrigin(const MapGeometry& atRelease, DragStart start, QPoint release);

}  // namespace torvinel::mapview
