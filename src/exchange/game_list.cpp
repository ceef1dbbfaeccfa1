#include "exchange/game_list.h"

#include <chrono>
#include <functional>
#include <thread>

#include "exchange/server_lock.h"
#include "state/data_folder.h"
#include "state/file_bounds.h"
#include "state/text.h"

namespace torvinel::exchange {
namespace fs = std::filesystem;
namespace {

constexpr std::size_t kMaxLine = 1000;

// None when the list cannot be read whole or is larger than a game list can be.
std::optional<std::vector<std::string>> readLines(const fs::path& file) {
    auto reader = openLinesAt(file, FileKind::GameList, kMaxLine);
    if (!reader) return std::nullopt;
    std::vector<std::string> lines;
    std::string line;
    while (reader->next(line)) {
        if (lines.size() == maxFileLines(FileKind::GameList)) return std::nullopt;
        lines.push_back(line);
    }
    if (reader->failed()) return std::nullopt;
    return lines;
}

// The value is found by position, not by searching for the colon: "Size x             : 40" gives
// "40" from character 21 on. A line of 21 characters or fewer gives an empty string, which also
// keeps substr within range.
std::string valueOf(std::string_view line) { return line.size() > kLabelLength ? std::string(line.substr(kLabelLength)) : ""; }

// The name must match to the last character, in case and in trailing blanks. The length test keeps
// substr in range and means that an empty name never matches.
bool isNameLine(std::string_view line, std::string_view game) {
    return line.size() > kLabelLength && line.starts_with("Name of the Game") && line.substr(kLabelLength) == game;
}

// The text is complete in memory before the file is written, so the target may be the same file
// the lines were read from.
bool writeLines(const fs::path& file, const std::vector<std::string>& lines) {
    TextWriter out;
    for (const auto& l : lines) out.line(l);
    return DataFolder(file.parent_path()).writeFile(file.filename().string(), out.text());
}

// Copies the list, letting change rewrite the lines of the game's entry. Messages as the
// dialogs give them when the list cannot be read or the new one cannot be written.
bool rewriteEntry(const fs::path& file, std::string_view game, NoticeSink& notices,
                  const std::function<void(std::string& line, bool& inEntry)>& change) {
    // All lines are loaded before anything is written, so a list that can't be read is left as it
    // was.
    auto lines = readLines(file);
    if (!lines) {
        notices.notice(NoticeKind::Information, toCp1252("Spieleliste kann nicht zum Lesen geöffnet werden !"));
        return false;
    }
    // True from the line after the game's name line until change clears it. The callbacks clear it
    // at the separator at the latest; without that, the lines of the following games would be
    // rewritten too.
    bool inEntry = false;
    for (auto& line : *lines) {
        // The name line itself is never handed to change. If the name occurs in a second entry,
        // that entry is changed as well. If it occurs nowhere, the list is written back with the
        // same lines and the result is still true.
        if (isNameLine(line, game)) {
            inEntry = true;
            continue;
        }
        if (inEntry) change(line, inEntry);
    }
    if (!writeLines(file, *lines)) {
        notices.notice(NoticeKind::Information, toCp1252("neue Spieleliste kann nicht zum Schreiben geöffnet werden !"));
        return false;
    }
    return true;
}

}  // namespace

std::optional<std::vector<GameListEntry>> readGameList(const fs::path& file) {
    auto lines = readLines(file);
    if (!lines) return std::nullopt;
    std::vector<GameListEntry> entries;
    GameListEntry entry;
    for (const auto& line : *lines) {
        // Labels are recognised by their beginning and without regard to case, whereas isNameLine
        // and the rewriting functions compare case exactly. Lines with no known label are ignored,
        // and a label repeated within an entry overwrites the earlier value.
        auto is = [&](std::string_view label) { return startsWithIgnoreCaseAscii(line, label); };
        std::string value = valueOf(line);
        // Storing happens only here, and the reset keeps one entry's values from leaking into the
        // next. Ten dashes are enough to match, so the written line of 60 is recognised.
        if (line.starts_with(kEntryEnd)) {
            entries.push_back(entry);
            entry = {};
        } else if (is("Name of the Game")) {
            entry.name = value;
        } else if (is("Start date")) {
            entry.startDate = value;
        } else if (is("Start time")) {
            entry.startTime = value;
        } else if (is("Interval")) {
            entry.interval = leadingInt(value);
        } else if (is("Size x")) {
            entry.sizeX = leadingInt(value);
        } else if (is("Size y")) {
            entry.sizeY = leadingInt(value);
        } else if (is("Number of Players")) {
            entry.players = leadingInt(value);
        } else if (is("Free Positions")) {
            entry.freePositions = leadingInt(value);
        } else if (is("Actual Round")) {
            entry.actualRound = leadingInt(value);
        } else if (is("Status")) {
            entry.status = value;
        }
    }
    return entries;
}

// Each label is padded to exactly kLabelLength characters, because valueOf cuts there; a label of
// another width would shift the value when read back. A new game starts with all positions free,
// so players is written twice.
std::string gameListEntryText(std::string_view name, std::string_view startDate, std::string_view startTime,
                              int interval, int width, int height, int players) {
    TextWriter out;
    out.line("Name of the Game   : " + std::string(name));
    out.line("Start date         : " + std::string(startDate));
    out.line("Start time         : " + std::string(startTime));
    out.linef("Interval (Minutes) : %d", interval);
    out.linef("Size x             : %d", width);
    out.linef("Size y             : %d", height);
    out.linef("Number of Players  : %d", players);
    out.linef("Free Positions     : %d", players);
    out.line("Actual Round       : 0");
    out.line("Status             : defined");
    out.line(std::string(60, '-'));
    return out.text();
}

// The unit depends on the size, and integer division drops the remainder: 90 gives "90 Min.", 150
// gives "2 Std.", 1440 gives "24 Std." and 2880 gives "2 Tage". 5040 minutes are three and a half
// days, which the division would show as 3, hence its own case.
std::string intervalText(int m) {
    if (m <= 0) return "\tIntervall : ?";
    if (m <= 120) return cformat("\tIntervall : %d Min.", m);
    if (m <= 1440) return cformat("\tIntervall : %d Std.", m / 60);
    if (m == 5040) return "\tIntervall : 3.5 Tage";
    return cformat("\tIntervall : %d Tage", m / 60 / 24);
}

std::optional<std::vector<GameListRow>> gameListRows(const fs::path& file, const fs::path& gamesRoot) {
    auto entries = readGameList(file);
    if (!entries) return std::nullopt;
    // What an entry leaves out, the one before it gave.
    GameListEntry shown;
    shown.name = "";
    std::vector<GameListRow> out;
    for (const auto& e : *entries) {
        if (!e.name.empty()) shown.name = e.name;
        // Tests whether the label was present, not whether its text is empty: a "Status" line
        // without a value replaces the carried status, while a missing line leaves it. The name is
        // a plain string, so there an empty one counts as missing.
        auto keep = [](auto& slot, const auto& value) {
            if (value) slot = value;
        };
        keep(shown.startDate, e.startDate);
        keep(shown.startTime, e.startTime);
        keep(shown.status, e.status);
        keep(shown.interval, e.interval);
        keep(shown.sizeX, e.sizeX);
        keep(shown.sizeY, e.sizeY);
        keep(shown.players, e.players);
        keep(shown.freePositions, e.freePositions);
        keep(shown.actualRound, e.actualRound);

        // Values no entry has given so far become 0, and the tests below show these and negative
        // numbers as "?". A running 40 x 30 game with interval 2880, 6 players and round 5 reads:
        // name, "40 x 30", "Intervall : 2 Tage", "6 Spieler", "läuft", "Runde 5", then the mark,
        // with tabs between.
        int w = shown.sizeX.value_or(0), h = shown.sizeY.value_or(0), players = shown.players.value_or(0);
        std::string line = shown.name;
        line += w >= 1 && h >= 1 ? cformat("\t%d x %d", w, h) : std::string("\t? x ?");
        line += intervalText(shown.interval.value_or(0));
        line += players >= 1 ? cformat("\t%d Spieler", players) : std::string("\t? Spieler");
        std::string status = shown.status.value_or("");
        const bool defined = startsWithIgnoreCaseAscii(status, "defined");
        // Every branch adds exactly two tab-separated columns, so the local mark lands in the same
        // column whatever the status. The literals with umlauts are converted because the line is
        // Windows-1252 text.
        if (defined)
            line += cformat(toCp1252("\tstart am %s\t%d freie Plätze").c_str(), shown.startDate.value_or("").c_str(),
                            shown.freePositions.value_or(0));
        else if (startsWithIgnoreCaseAscii(status, "running"))
            line += cformat(toCp1252("\tläuft\tRunde %d").c_str(), shown.actualRound.value_or(0));
        else if (startsWithIgnoreCaseAscii(status, "finished"))
            line += cformat("\tbeendet\tRunde %d", shown.actualRound.value_or(0));
        else
            line += "\t?\tRunde ?";
        // Game folders hold the name as UTF-8 on disk, as every other local game path does.
        std::error_code ec;
        // isSafeName comes first, so a name from the list is joined to gamesRoot only after it
        // passed. With the error code, a failing lookup counts as not local instead of throwing.
        bool local = isSafeName(shown.name) && fs::is_directory(gamesRoot / toUtf8(shown.name), ec);
        line += local ? "\t*" : "\t";
        // Decided from the entry, not from the line's text: a '*' in a game's name neither
        // hides "teilnehmen" nor offers "Spiel laden".
        out.push_back({line, shown.name, defined && !local && isSafeName(shown.name), local});
    }
    return out;
}

std::optional<std::vector<std::string>> gameListDisplayLines(const fs::path& file, const fs::path& gamesRoot) {
    auto rows = gameListRows(file, gamesRoot);
    if (!rows) return std::nullopt;
    std::vector<std::string> out;
    for (auto& row : *rows) out.push_back(std::move(row.line));
    return out;
}

// Works on the finished display text, where "freie Plätze" comes from the branch for defined
// games. The search text is converted because the line holds Windows-1252 bytes.
bool lineOffersJoin(std::string_view line) {
    return line.find(toCp1252("freie Plätze")) != std::string_view::npos && line.find('*') == std::string_view::npos;
}
bool lineOffersLoad(std::string_view line) { return line.find('*') != std::string_view::npos; }
// Without a tab, find returns npos and the whole line is taken as the name.
std::string lineGameName(std::string_view line) { return std::string(line.substr(0, line.find('\t'))); }

// Blocks the calling thread while it waits: up to 40 attempts with 250 ms after each busy one,
// about 10 seconds plus the time the server takes. The connection and the lock object both stay in
// scope until change has returned, and its result is passed on.
bool withGameListLock(const Exchange& ex, const std::function<bool()>& change) {
    Connection c(ex, std::string(kGamesDir), "Game Directory nicht vorhanden !");
    if (!c.ok()) return false;
    // A change takes a second; a lock a minute old is left over from a client that died.
    constexpr long long kStaleSeconds = 60;
    for (int attempt = 0; attempt < 40; ++attempt) {
        // Taken anew for each attempt, so that the age of a lock is judged by the current time and
        // one that passes the stale limit during the wait can be recognised.
        long long now = std::chrono::duration_cast<std::chrono::seconds>(
                            std::chrono::system_clock::now().time_since_epoch()).count();
        ServerLock lock(ex.server, c.session(), std::string(kGamesDir), std::string(kGameListLock), now,
                        kStaleSeconds);
        switch (lock.take()) {
            case ServerLock::Outcome::Taken: return change();
            // This break leaves only the switch, so the loop goes on to the next attempt. A
            // refused lock returns at once, since only a busy one is worth waiting for.
            case ServerLock::Outcome::Busy: std::this_thread::sleep_for(std::chrono::milliseconds(250)); break;
            case ServerLock::Outcome::Refused:
                ex.warn("Die Spieleliste kann nicht gesperrt werden !");
                return false;
        }
    }
    ex.warn("Die Spieleliste ist gesperrt, bitte versuche es später noch einmal !"_cp);
    return false;
}

bool gameNameExists(const Exchange& ex, std::string_view name) {
    // No list yet: no game of that name.
    fetchGameListIfAny(ex);
    bool found = false;
    if (auto lines = readLines(ex.localGameList())) {
        for (const auto& line : *lines) found = found || isNameLine(line, name);
    }
    std::error_code ec;
    fs::remove(ex.localGameList(), ec);
    return found;
}

bool buildLocalGameList(const Exchange& ex) {
    std::error_code ec;
    TextWriter out;
    bool any = false;
    // A missing games folder sets ec, and the loop then does not run at all; an error on the way
    // ends it with the entries gathered so far.
    for (fs::directory_iterator it(ex.gamesRoot(), ec), end; !ec && it != end; it.increment(ec)) {
        // Folders hold a game's name as UTF-8; the list holds it as game text.
        std::string name = toCp1252(it->path().filename().string());
        // The list lies in the folder being scanned, so its own file name has to be skipped, or it
        // would appear as a game.
        if (name.starts_with(".") || name == "ListOfGames.txt" || !isSafeName(name)) continue;
        any = true;
        out.line("Name of the Game   : " + name);
        for (const char* label : {"Start date         : -", "Start time         : -", "Interval (Minutes) : -",
                                  "Size x             : -", "Size y             : -", "Number of Players  : -",
                                  "Free Positions     : -", "Actual Round       : -", "Status             : -"})
            out.line(label);
        out.line(std::string(60, '-'));
    }
    // Needed when the games folder does not exist yet, since the list is written into it.
    fs::create_directories(ex.gamesRoot(), ec);
    if (!DataFolder(ex.gamesRoot()).writeFile("ListOfGames.txt", out.text())) {
        ex.notices.notice(NoticeKind::Information,
                          toCp1252("'ListOfGames.txt' kann nicht zum Schreiben geöffnet werden !"));
        return false;
    }
    // Finding no game is not a failure: the empty list has been written, the user is told, and the
    // result is still true.
    if (!any) ex.notices.notice(NoticeKind::Information, "Keine lokale Partie gefunden !");
    return true;
}

bool setGameStatus(const fs::path& dir, std::string_view game, std::string_view status) {
    const fs::path list = dir / "ListOfGames.txt";
    auto lines = readLines(list);
    if (!lines) return false;
    bool inEntry = false;
    for (auto& line : *lines) {
        // Decided afresh at every name line, so the next game's name ends the entry and the
        // separator needs no test. The first 21 characters of the Status line are kept and only
        // the value behind them is replaced.
        if (line.starts_with("Name of the Game")) inEntry = isNameLine(line, game);
        if (inEntry && line.starts_with("Status")) line = line.substr(0, kLabelLength) + std::string(status);
    }
    DataFolder folder(dir);
    std::error_code ec;
    // The copy has to come before the write, while the file still holds the old list. If it fails,
    // the function stops and the list stays unchanged.
    fs::copy_file(list, dir / "ListOfGames_backup.txt", fs::copy_options::overwrite_existing, ec);
    if (ec) return false;
    return writeLines(list, *lines);
}

// 4 becomes 3 and 0 stays 0. Clearing inEntry after the first "Free Positions" line leaves the
// rest of the entry alone.
bool lowerFreePositions(const fs::path& file, std::string_view game, NoticeSink& notices) {
    return rewriteEntry(file, game, notices, [](std::string& line, bool& inEntry) {
        if (line.starts_with(kEntryEnd)) {
            inEntry = false;
        } else if (line.starts_with("Free Positions")) {
            int free = leadingInt(valueOf(line));
            if (free > 0) line = cformat("Free Positions     : %d", free - 1);
            inEntry = false;
        }
    });
}

// Unlike lowerFreePositions, this stays in the entry up to the separator, because two lines change
// and they may come in either order. The new lines keep the 21-character label, so round 7 reads
// back as 7.
bool markEvaluated(const fs::path& file, std::string_view game, int round, bool finished, NoticeSink& notices) {
    return rewriteEntry(file, game, notices, [&](std::string& line, bool& inEntry) {
        if (line.starts_with(kEntryEnd))
            inEntry = false;
        else if (line.starts_with("Actual Round"))
            line = cformat("Actual Round       : %d", round);
        else if (line.starts_with("Status"))
            line = finished ? "Status             : finished" : "Status             : running";
    });
}

}  // namespace torvinel::exchange
