#pragma once
// The round file "runde%03d.dat": the complete state of a game after one round, written by
// the game master only.

#include <string>

#include "state/data_folder.h"
#include "state/game_state.h"
#include "state/sinks.h"

namespace torvinel {

// "runde007" for round 7: the name without its extension.
std::string roundFileStem(int round);
// "runde007.dat" for round 7.
std::string roundFileName(int round);

// Writes the state as the round file of state.round, replacing an existing one atomically.
// On failure the notice "Resultfile %s.dat kann nicht geoeffnet werden !" goes to notices,
// the old file stays, and the result is false.
bool writeRoundFile(const GameState& state, const DataFolder& folder, NoticeSink& notices);

// Resets the state and fills it from the round file of the given round; a negative round
// reads nothing. When the file cannot be opened the notice above goes to notices, the state
// is unchanged and the result is false. currentStep is 0 on every return.
bool readRoundFile(GameState& state, int round, const DataFolder& folder, NoticeSink& notices);

// Resets the state and fills it from lines already opened (cut to 200 characters each);
// reading from memory needs no file. currentStep is 0 on return.
bool readRoundFile(GameState& state, LineReader& lines);

}  // namespace torvinel
