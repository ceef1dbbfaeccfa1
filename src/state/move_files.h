#pragma once
// Move files "zug%02d_%02d.txt": one player's orders of one round, one line each.

#include <string>
#include <string_view>

#include "state/data_folder.h"
#include "state/game_state.h"
#include "state/sinks.h"

namespace torvinel {

// "zug07_03.txt" for round 7, player 3.
std::string moveFileName(int round, int player);

// Appends one line to the move file of (state.round, player), creating it when missing.
// On failure the notice "Datei mit den Zügen kann nicht geöffnet werden !" is given and the
// line is lost.
bool appendOrderLine(const GameState& state, const DataFolder& folder, NoticeSink& notices,
                     std::string_view text, int player);

// Reads a move file into a line table: at most 200 lines, each cut to 140 characters,
// "-----" after the last (in lines 0 and 1 when there is none). A missing file counts as
// empty; so does one that cannot be read, but then the result is false and error (when
// given) holds the system's error number.
bool readMoveFile(const DataFolder& folder, std::string_view name, MoveLines& lines, int* error = nullptr);

// Removes line index of a table: the lines after it move up and the last becomes "-----".
void removeMoveLine(MoveLines& lines, int index);
// The same for a player's order lines, which also keep track of the line each came from.
void removeMoveLine(GameState& state, int player, int index);

// Client: the player's file of roundNumber into moveLines[0] and the file of the round
// before into previousMoveLines.
void loadOwnMoveFiles(GameState& state, const DataFolder& folder, int roundNumber, int player);

}  // namespace torvinel
