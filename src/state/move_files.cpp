/*
 * Reads, extends and edits the order lists of the players, one text file for each round and
 * player. readMoveFile turns a file into a fixed table closed by the end marker, and
 * loadOwnMoveFiles uses it for the current and the previous round. Removing a line for a player
 * shifts the order table and the source table together, so that entry i of both keeps describing
 * the same order.
 */
#include "state/move_files.h"

#include <cerrno>

#include <fmt/printf.h>

namespace torvinel {

std::string moveFileName(int round, int player) { return fmt::sprintf("zug%02d_%02d.txt", round, player); }

bool appendOrderLine(const GameState& state, const DataFolder& folder, NoticeSink& notices, std::string_view text,
                     int player) {
    if (folder.appendLine(moveFileName(state.round, player), text)) return true;
    notices.notice(NoticeKind::Warning, "Datei mit den Zügen kann nicht geöffnet werden !"_cp);
    return false;
}

bool readMoveFile(const DataFolder& folder, std::string_view name, MoveLines& lines, int* error) {
    int count = 0;
    int err = 0;
    // A line of any length is one line: what lies beyond 140 characters is skipped.
    if (auto reader = folder.openLines(name, kMoveLineLength, &err)) {
        std::string line;
        while (count < kMaxMoveLines && reader->next(line)) lines[count++] = line;
        if (reader->failed()) {
            // EIO stands in when errno is 0; otherwise the failed read would be returned as a
            // success.
            err = errno ? errno : EIO;
            count = 0;  // a file read in part counts as unreadable: no half of a move
        }
    } else if (err == ENOENT) {
        err = 0;
    }
    if (count == 0) lines[count++] = kEndMarker;
    if (count < kMaxMoveLines) lines[count] = kEndMarker;
    if (error) *error = err;
    return err == 0;
}

void removeMoveLine(MoveLines& lines, int index) {
    for (int i = index; i + 1 < kMaxMoveLines; ++i) lines[i] = lines[i + 1];
    lines[kMaxMoveLines - 1] = kEndMarker;
}

void removeMoveLine(GameState& state, int player, int index) {
    removeMoveLine(state.moveLines[player], index);
    auto& sources = state.moveLineSource[player];
    for (int i = index; i + 1 < kMaxMoveLines; ++i) sources[i] = sources[i + 1];
    // The value -1 means no source line, because 0 is a valid line index.
    sources[kMaxMoveLines - 1] = -1;
}

void loadOwnMoveFiles(GameState& state, const DataFolder& folder, int roundNumber, int player) {
    MoveLines& own = state.moveLines[0];
    own[0] = own[1] = kEndMarker;
    readMoveFile(folder, moveFileName(roundNumber, player), own);
    MoveLines& previous = state.previousMoveLines;
    previous[0] = previous[1] = kEndMarker;
    if (roundNumber >= 1) readMoveFile(folder, moveFileName(roundNumber - 1, player), previous);
}

}  // namespace torvinel
