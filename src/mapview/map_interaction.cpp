/*
 * Turns a field or a mouse position into plain texts and pixel places, without touching a widget.
 * Clans, messages and move lines are tied to a field by its formatted coordinate text, so these
 * lookups all start from formatCoord. Nothing is kept between calls: a drag, for instance, carries
 * its start in from the caller.
 */
#include "mapview/map_interaction.h"

#include <algorithm>

#include <fmt/format.h>

#include "state/text.h"

namespace torvinel::mapview {
namespace {

std::string countOrDashes(int count) { return count < 1 ? std::string("---") : std::to_string(count); }

bool names(std::string_view line, std::string_view coord) { return line.find(coord) != std::string_view::npos; }

void addMoveLines(std::vector<std::string>& out, const MoveLines& lines, int maxLines, std::string_view prefix,
                  std::string_view coord) {
    // The clamp keeps the index below kMaxMoveLines whatever the caller passes; a negative limit
    // yields no lines.
    const int last = std::clamp(maxLines, 0, kMaxMoveLines);
    for (int i = 0; i < last; ++i) {
        const std::string_view line = lines[i].view();
        // Lines behind the end marker are no longer part of the move, even if they name the field.
        if (isEndMarker(line)) break;
        if (names(line, coord)) out.push_back(fmt::format("{}{}", prefix, line));
    }
}

}  // namespace

std::string fieldName(char surface) {
    switch (surface) {
        case '1': return "kleines Dorf";
        case '2': return "großes Dorf"_cp;
        case '3': return "kleine Stadt";
        case '4': return "große Stadt"_cp;
        case 'c': return "Steinbruch";
        case 'd': return "Siedlungsfeld";
        case 'e': return "Edelsteine";
        case 'f': return "Feuer";
        case 'g': return "Gold";
        case 'j': return "Acker (1)";
        case 'k': return "Kampf";
        case 'l': return "Acker (2)";
        case 'n': return "Acker (3)";
        case 'o': return "Acker (4)";
        case 'p': return "Acker (5)";
        case 'q': return "Wald (1)";
        case 'r': return "Regenwolke";
        case 's': return "Wald (2)";
        case 't': return "Wald (3)";
        case 'u': return "Wald (4)";
        case 'v': return "Wald (5)";
        case 'w': return "Wasser";
        default: return " ";
    }
}

FieldInfo fieldInfo(const MapModel& model, const PlayerState& own, FieldXY field) {
    FieldInfo info;
    info.coord = formatCoord(field);
    info.name = fieldName(model.surface[field]);
    const char height = model.heights[field];
    // Heights are letters counted from 'a': 'a' shows "0" and 'c' shows "2", while a character
    // below 'a' means that no height is known.
    info.height = height < 'a' ? std::string("---") : std::to_string(height - 'a');
    const int people = model.ownPeople[field];
    info.ownPeople = countOrDashes(people);
    if (people < 1) {
        info.stance = "---";
    } else if (model.gameMaster) {
        // The game master's clans are every realm's: the model holds the stance of each field.
        info.stance = std::string(1, model.stance[field]);
    } else {
        // The blank stays when no own clan's position text equals the field's; otherwise the first
        // matching clan decides.
        info.stance = " ";
        for (int c = 0; c < own.clanLimit(); ++c)
            if (own.clans[c].position() == info.coord) {
                info.stance = std::string(1, own.clans[c].stance());
                break;
            }
    }
    info.foreignPeople = countOrDashes(model.foreignPeople[field]);
    return info;
}

std::vector<std::string_view> ownMessages(const MessageList& messages) {
    std::vector<std::string_view> texts;
    // The entries run from index 0 to kMaxMessages, hence the one extra in the bound. The result
    // holds views, not copies, so `messages` must outlive it.
    const int count = std::clamp(messages.count, 0, kMaxMessages + 1);
    texts.reserve(static_cast<std::size_t>(count));
    for (int k = 0; k < count; ++k) texts.push_back(messages.entries[k].view());
    return texts;
}

std::vector<std::string> linesAbout(FieldXY field, const LineSources& sources) {
    std::vector<std::string> lines;
    const std::string coord = formatCoord(field);
    if (sources.messages)
        for (std::string_view text : ownMessages(*sources.messages))
            if (names(text, coord)) lines.emplace_back(text);
    if (sources.showNewMove && sources.newMove) addMoveLines(lines, *sources.newMove, sources.maxMoveLines, "neuer Zug : ", coord);
    if (sources.showLastMove && sources.lastMove)
        addMoveLines(lines, *sources.lastMove, sources.maxMoveLines, "alter Zug : ", coord);
    return lines;
}

QPoint trackingPlace(QPoint mouse, QSize panel, QSize map) {
    int x = mouse.x() + 25;
    // On a map 1000 wide with a panel 200 wide, a mouse at 780 gives 805, beyond 800, so the panel
    // moves to 780 - 200 - 25 = 555.
    if (x > 0.8 * map.width()) x = mouse.x() - panel.width() - 25;
    const int y = std::min(mouse.y(), map.height() - panel.height());
    return {x, y};
}

QPoint fieldLinesPlace(QPoint mouse, QSize panel, QSize map) {
    int x = mouse.x() + 70;
    int y = mouse.y() + 70;
    if (x > 0.7 * map.width()) x = mouse.x() - panel.width() - 25;
    if (y > map.height() - panel.height()) y = map.height() - panel.height();
    return {x, y};
}

Origin draggedOrigin(const MapGeometry& atRelease, DragStart start, QPoint release) {
    // Both ends are in fields, so the cast drops a part of a field: from column 5.2 to 7.9 is 2
    // columns, and an origin at column 6 becomes 4. The origin moves against the mouse so that the
    // map moves with it.
    const int dx = static_cast<int>(atRelease.columnAt(release.x()) - start.column);
    const int dy = static_cast<int>(atRelease.rowAt(release.y()) - start.row);
    Origin origin{atRelease.viewColumn(), atRelease.viewRow()};
    if (dx == 0 && dy == 0) return origin;
    origin.column = std::clamp(origin.column - dx, 1, std::max(1, atRelease.mapWidth()));
    // std::clamp needs a lower bound no greater than the upper one, so a map of height 0 still
    // gets the range 1 to 1.
    origin.row = std::clamp(origin.row - dy, 1, std::max(1, atRelease.mapHeight()));
    return origin;
}

}  // namespace torvinel::mapview
