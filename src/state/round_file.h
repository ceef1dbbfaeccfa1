#pragma once
// The round file "runde%03d.dat": the complete state of a game after one round, written by
// the game master only.

#include <optional>
#include <string>
#include <string_view>

#include "state/data_folder.h"
#include "state/game_state.h"
#include "state/sinks.h"

namespace torvinel {

// "runde007" for round 7: the name without its extension.
std::string roundFileStem(int round);
// "runde007.dat" for round 7.
std::string roundFileName(int round);

// The number of a file name made of prefix, at least minDigits digits and suffix, in any
// letter case ("Runde012.DAT" with "runde", 3, ".dat" gives 12); none for other names. A
// number too large for an int gives the largest int, so no file escapes a search for the
// highest round.
std::optional<int> numberInFileName(std::string_view name, std::string_view prefix, std::size_t minDigits,
                                    std::string_view suffix);
// The round of a round file name: numberInFileName(name, "runde", 3, ".dat").
std::optional<int> roundOfRoundFileName(std::string_view name);

// Writes the state as the round file of state.round, replacing an existing one atomically.
// On failure the notice "Resultfile %s.dat kann nicht geoeffnet werden !" goes to notices,
// the old file stays, and the result is false.
bool writeRoundFile(const GameState& state, const DataFolder& folder, NoticeSink& notices);

// Resets the state and fills it from the round file of the given round; a negative round
// reads nothing. When the file cannot be opened the notice above goes to notices, the state
// is unchanged and the result is false. A damaged file (see RoundFileDamage) gives the same
// notice and a second one that says what is wrong, and false; the state then holds what
// was read and must not be used. currentStep is 0 on every return.
bool readRoundFile(GameState& state, int round, const DataFolder& folder, NoticeSink& notices);

// Why a round file cannot be used. Sections may be missing or come in any order, but the
// program always writes every section and "ZAT :" last, so a file without "ZAT :", or one
// that ends among a section's data lines, was cut short; one without realms or a map holds
// no game.
enum class RoundFileDamage { None, ReadError, EndsInsideSection, EndsBeforeLastSection, NoGame };
// What is wrong, in German (Windows-1252), after the file's name.
std::string describe(RoundFileDamage damage);

// Resets the state and fills it from lines already opened (cut to 200 characters each);
// reading from memory needs no file. currentStep is 0 on return. The first form says what
// is wrong with the file; the second is true for a file without damage.
RoundFileDamage readRoundFileChecked(GameState& state, LineReader& lines);
bool readRoundFile(GameState& state, LineReader& lines);

}  // namespace torvinel
