/*
 * Turns a player's messages and alliance changes into move file lines and wraps the saved move as
 * text for the clipboard. tweetLines only builds lines and leaves the writing to its caller, while
 * enterAlly and removeAlly append to the file themselves and touch the ally list only after the
 * write succeeded, so list and file do not drift apart on a failure. Expected refusals come back
 * as text in the result, not as exceptions.
 */
#include "moveentry/messages.h"

#include <algorithm>
#include <cerrno>

#include <fmt/printf.h>

#include "moveentry/move_file_lines.h"
#include "state/game_state.h"
#include "state/move_files.h"
#include "state/text.h"

namespace torvinel::moveentry {
namespace {

// Control characters, and the five bytes Windows-1252 leaves unassigned.
bool isControl(char c) {
    // Where char is signed, an umlaut such as 0xE4 is negative and would pass the test below 0x20;
    // the cast keeps it printable.
    const auto u = static_cast<unsigned char>(c);
    return u < 0x20 || u == 0x7F || u == 0x81 || u == 0x8D || u == 0x8F || u == 0x90 || u == 0x9D;
}

bool isBlank(std::string_view line) { return line.find_first_not_of(' ') == std::string_view::npos; }

// The first piece of at most `room` characters of a text that is longer: cut at a blank
// where one lies in the second half of the room (the blank itself is dropped), otherwise
// hard. The text keeps the rest.
std::string firstPiece(std::string_view& text, std::size_t room) {
    // The text must be longer than room, or remove_prefix would run past its end. The search
    // includes index room itself, since a blank there still leaves a piece of exactly room
    // characters. With room 10, a blank at 10 or 5 is used, but one at 4 gives a hard cut after
    // 10.
    const std::size_t blank = text.rfind(' ', room);
    if (blank != std::string_view::npos && blank >= room / 2 && blank > 0) {
        std::string piece(text.substr(0, blank));
        text.remove_prefix(blank + 1);
        return piece;
    }
    std::string piece(text.substr(0, room));
    text.remove_prefix(room);
    return piece;
}

AllyChange writeAllianceLine(std::string_view sign, std::string_view name, const DataFolder& folder,
                             std::string_view moveFile) {
    return folder.appendLine(moveFile, std::string("Bund") + std::string(sign) + ":" + std::string(name))
               ? AllyChange::Written
               : AllyChange::Failed;
}

}  // namespace

bool metAnotherRealm(const GameState& view) {
    const std::string_view own = view.player(0).playerName.view();
    for (int p = 1; p <= view.playerLimit(); ++p) {
        const std::string_view name = view.player(p).playerName.view();
        // Slots without a name and those bearing the name in slot 0 do not count as a meeting.
        if (!name.empty() && name != own) return true;
    }
    return false;
}

TweetLines tweetLines(const std::vector<std::string>& text, std::string_view recipient) {
    TweetLines result;
    if (recipient.empty()) {
        result.refusal = "Wähle einen Mitspieler aus der Liste !"_cp;
        return result;
    }
    if (recipient != kToAll && recipient.find(':') != std::string_view::npos) {
        result.refusal = fmt::sprintf("An \"%s\" kann keine Mitteilung gehen: der Name enthält einen Doppelpunkt."_cp,
                                      recipient);
        return result;
    }
    // The limit also bounds the prefix, whose size is subtracted from the line length in unsigned
    // arithmetic further down.
    if (recipient.size() > kNameLength) {
        result.refusal = fmt::sprintf("Der Name \"%s\" ist länger als %d Zeichen."_cp, recipient,
                                      static_cast<int>(kNameLength));
        return result;
    }

    std::vector<std::string> lines;
    // The empty test must come first, as line[0] is read only for a line that has characters.
    // Blank lines between others survive; the loop below strips them only from the end.
    for (const std::string& line : text) lines.push_back(line.empty() || isControl(line[0]) ? " " : line);
    while (!lines.empty() && isBlank(lines.back())) lines.pop_back();
    if (lines.empty()) {
        result.refusal = "Die Mitteilung ist leer: schreib etwas hinein.";
        return result;
    }
    // Counted before long lines are split, so an accepted message can still yield more than ten
    // tweet lines.
    if (static_cast<int>(lines.size()) > kMaxMessageLines) {
        result.refusal = fmt::sprintf("Eine Mitteilung hat höchstens %d Zeilen; diese hat %d."_cp, kMaxMessageLines,
                                      static_cast<int>(lines.size()));
        return result;
    }

    const std::string prefix = "Tweet:" + std::string(recipient) + ":";
    for (std::size_t i = 0; i < lines.size(); ++i) {
        std::string line = lines[i];
        // A first line beginning with '&' would be read as the continuation of an earlier message.
        if (i == 0 && line.starts_with('&')) line.insert(0, " ");
        // A line longer than a move file line goes on in "&" lines instead of being cut.
        std::string_view rest = line;
        std::string lead = i == 0 ? "" : "&";
        for (;;) {
            // Prefix and "&" count towards the line length. For "alle" the prefix has 11
            // characters, so of 140 the first line has 129 left for text and a continuation 128.
            const std::size_t room = kMoveLineLength - prefix.size() - lead.size();
            if (rest.size() <= room) {
                result.lines.push_back(prefix + lead + std::string(rest));
                break;
            }
            result.lines.push_back(prefix + lead + firstPiece(rest, room));
            // If the dropped blank was the last character, nothing remains, and another round
            // would add a bare "&" line.
            if (rest.empty()) break;
            lead = "&";
        }
    }
    return result;
}

AllyChange enterAlly(AllyList& allies, std::string_view name, const DataFolder& folder, std::string_view moveFile) {
    const int count = std::clamp(allies.count, 0, kMaxAllies);
    for (int k = 0; k < count; ++k)
        if (allies.names[k] == name) return AllyChange::AlreadyAlly;
    const AllyChange written = writeAllianceLine("+", name, folder, moveFile);
    // When the list is full, the line is in the file and Written is returned, but the list gains
    // no name.
    if (written == AllyChange::Written && count < kMaxAllies) {
        allies.names[count] = name;
        allies.count = count + 1;
    }
    return written;
}

AllyChange removeAlly(AllyList& allies, std::string_view name, const DataFolder& folder, std::string_view moveFile) {
    // The line is written whether or not the name is in the list; an unknown name leaves the list
    // unchanged and still returns Written.
    const AllyChange written = writeAllianceLine("-", name, folder, moveFile);
    if (written != AllyChange::Written) return written;
    const int count = std::clamp(allies.count, 0, kMaxAllies);
    for (int k = 0; k < count; ++k) {
        if (allies.names[k] != name) continue;
        // Closes the gap and keeps the order: removing A from A, B, C gives B, C, then the stale
        // last slot is cleared and the count becomes 2.
        for (int j = k; j + 1 < count; ++j) allies.names[j] = allies.names[j + 1];
        allies.names[count - 1].clear();
        allies.count = count - 1;
        break;
    }
    return written;
}

ClipboardText clipboardText(std::string_view gameName, std::string_view playerName, int player, int round,
                            const DataFolder& folder) {
    ClipboardText result;
    const std::string name = moveFileName(round, player);
    int error = 0;
    const auto content = readWholeFile(folder, name, &error);
    if (!content) {
        // Only a missing file means that no move exists yet; other read errors get their own text.
        result.refusal = error == ENOENT ? "Du hast noch keinen Zug erstellt !"
                                         : "Datei mit den Zügen kann nicht geöffnet werden !"_cp;
        return result;
    }
    std::string& t = result.text;
    t += "----------\n";
    t += fmt::sprintf("Spiel : %s\n", gameName);
    t += fmt::sprintf("Spielername : %s\n", playerName);
    t += fmt::sprintf("Spielernummer : %d\n", player);
    t += fmt::sprintf("Runde : %d\n", round);
    t += "----------\n";
    t += fmt::sprintf("Dateiname : zug%02d_%02d.txt\n", round, player);
    t += "----------\n";
    // The split has removed LF or CR LF, so every line ends in a single line feed here, whatever
    // the file used.
    for (const std::string& line : splitRawLines(*content)) t += line + "\n";
    t += "----------\n";
    return result;
}

}  // namespace torvinel::moveentry
