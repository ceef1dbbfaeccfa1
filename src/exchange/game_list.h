#pragma once
// The game list "ListOfGames.txt": entries of eleven lines (ten "label : value" lines with a
// 21-character label and a line of 60 '-'), read by the beginnings of the labels. Local
// copies are downloaded just before use and deleted right after.

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "exchange/transfers.h"

namespace torvinel::exchange {

inline constexpr std::size_t kLabelLength = 21;
inline constexpr std::string_view kEntryEnd = "----------";

// One entry as read; a value missing from the entry stays empty.
struct GameListEntry {
    std::string name;
    std::optional<std::string> startDate, startTime, status;
    std::optional<int> interval, sizeX, sizeY, players, freePositions, actualRound;
};

// The entries of a list file, each ended by its separator line (an unfinished last entry
// is dropped); none when the file cannot be opened. Lines are read whole, at most 1000
// characters each, so garbage of any length costs no more than that.
std::optional<std::vector<GameListEntry>> readGameList(const std::filesystem::path& file);

// The lines a new game appends (Windows-1252, CR LF).
std::string gameListEntryText(std::string_view name, std::string_view startDate, std::string_view startTime,
                              int interval, int width, int height, int players);

// The game list dialog's lines, one per entry: name, size, interval, players, state and the
// local mark "*" (a folder of that name in gamesRoot), separated by tabs. A value missing
// from an entry keeps the one of the entry before, as the dialog shows it.
std::optional<std::vector<std::string>> gameListDisplayLines(const std::filesystem::path& file,
                                                             const std::filesystem::path& gamesRoot);
// One line of the game list dialog with what it offers: "teilnehmen" for a game still
// "defined" that is not local, "Spiel laden" for a game with a local folder.
struct GameListRow {
    std::string line;  // the display line
    std::string name;  // the game's name
    bool offersJoin = false;
    bool offersLoad = false;
};
std::optional<std::vector<GameListRow>> gameListRows(const std::filesystem::path& file,
                                                     const std::filesystem::path& gamesRoot);
// The dialog's interval part for m minutes ("\tIntervall : 3.5 Tage").
std::string intervalText(int minutes);
// "teilnehmen" is offered for a line with free positions and without the local mark,
// "Spiel laden" for a line with the mark; the selected name is the text before the first tab.
bool lineOffersJoin(std::string_view line);
bool lineOffersLoad(std::string_view line);
std::string lineGameName(std::string_view line);

// Runs change (which fetches, changes and puts the list) while this client holds the
// list's lock on the server, so that two changes at once never lose one. Waits a few
// seconds for another client's change; false when the lock or change failed.
bool withGameListLock(const Exchange& ex, const std::function<bool()>& change);
inline constexpr std::string_view kGameListLock = "ListOfGames.lock";

// True when the server's list holds an entry of exactly this name (the local copy is
// deleted afterwards).
bool gameNameExists(const Exchange& ex, std::string_view name);

// Offline: writes the local list with an entry of "-" values for every game folder.
bool buildLocalGameList(const Exchange& ex);

// The status update of the list in dir (the program's folder): the Status line of the
// game's entry gets the word; the old list is kept as "ListOfGames_backup.txt".
bool setGameStatus(const std::filesystem::path& dir, std::string_view game, std::string_view status);

// The join's change: the game's "Free Positions" one less (not below 0). Works on the
// local copy; false when it cannot be read or written.
bool lowerFreePositions(const std::filesystem::path& file, std::string_view game, NoticeSink& notices);

// The change after an evaluation: the game's "Actual Round" and "Status" ("finished" or
// "running"). Works on the local copy.
bool markEvaluated(const std::filesystem::path& file, std::string_view game, int round, bool finished,
                   NoticeSink& notices);

}  // namespace torvinel::exchange
