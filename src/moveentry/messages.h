#pragma once
// The lines a player's messages and alliance changes add to the move file, and the text of
// the move for the clipboard. Texts are Windows-1252; the Qt layer converts.

#include <string>
#include <string_view>
#include <vector>

#include "state/data_folder.h"
#include "state/game_state.h"
#include "state/result_reader.h"

namespace torvinel::moveentry {

inline constexpr std::string_view kToAll = "alle";

// Whether the player's view names another realm than its own: before the first meeting the
// lists of recipients and allies have nobody to offer.
bool metAnotherRealm(const GameState& view);
inline constexpr std::string_view kNoRealmMet = "Dein Reich ist noch keinem anderen Reich begegnet.";
inline constexpr int kMaxMessageLines = 10;

// The tweet lines of a message, or why none are written.
struct TweetLines {
    std::vector<std::string> lines;
    std::string refusal;  // Windows-1252; empty when lines holds the message
};

// The message of the edit field's lines to a recipient ("alle" for everybody, else the name
// chosen from the list; empty when none is chosen):
//  - an empty line, or one beginning with a control character, becomes a single blank; any
//    printable first character (umlauts included) is kept;
//  - blank lines at the end are dropped; a message with nothing left is refused;
//  - more than ten lines are refused rather than cut;
//  - the first line is "Tweet:" + recipient + ":" + text, every further one carries "&"
//    after the colon; a first text beginning with '&' gets a leading blank, or the
//    evaluation would glue it to an earlier message;
//  - a line that would be longer than a move file line (140) goes on in further "&" lines;
//  - a private recipient with ':' is refused: the evaluation would read the name only up to
//    the colon and make the message public.
TweetLines tweetLines(const std::vector<std::string>& text, std::string_view recipient);

// Alliance lines. "Bund+:" + name, or nothing when the name is among the allies already.
enum class AllyChange { Written, AlreadyAlly, Failed };
// Appends "Bund+:" + name to the move file and then adds the name to the allies; a failed
// write changes neither.
AllyChange enterAlly(AllyList& allies, std::string_view name, const DataFolder& folder, std::string_view moveFile);
// Appends "Bund-:" + name and then removes the first equal name from the allies.
AllyChange removeAlly(AllyList& allies, std::string_view name, const DataFolder& folder, std::string_view moveFile);

// The move for the clipboard, or why there is none.
struct ClipboardText {
    std::string text;     // one line feed after every line
    std::string refusal;  // "Du hast noch keinen Zug erstellt !" without a move file
};
// The header (game, player name and number, round, file name), every line of the move file
// of (round, player) as it stands, however long, and the closing dashes.
ClipboardText clipboardText(std::string_view gameName, std::string_view playerName, int player, int round,
                            const DataFolder& folder);

}  // namespace torvinel::moveentry
