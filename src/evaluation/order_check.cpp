// The order check: the evaluation's own loading, removal and preparation run on a scratch
// state that holds nothing but the player's clans, one line at a time, so that each message
// of the preparation is known to belong to the line that caused it.
#include "evaluation/order_check.h"

#include <algorithm>
#include <cerrno>
#include <memory>

#include <fmt/printf.h>

#include "evaluation/command_language.h"
#include "evaluation/commands.h"
#include "evaluation/evaluation.h"
#include "evaluation/movement.h"
#include "evaluation/phases.h"

namespace torvinel {
namespace {

// Lines longer than this are only known to be longer than a move line may be.
constexpr std::size_t kRawLineLimit = 4096;

// The pauses of a move onto a field, by the symbol the player's map shows there (open land
// by fertility, water, bridge). Other grounds cost nothing or depend on what happens there.
int movePauses(char symbol) {
    switch (symbol) {
        case 's': return 1;
        case 't': return 2;
        case 'u': return 3;
        case 'v': return 4;
        case 'w': return 9;
        case 'b': return 3;
        default: return 0;
    }
}

// How many copies of a piece insertTokens puts in front of a line of the given length.
int copiesThatFit(std::size_t length, std::size_t piece, int wanted) {
    int n = 0;
    while (n < wanted && length + piece < kMoveLineLength) {
        length += piece;
        ++n;
    }
    return n;
}

// No-op sinks: the removal phases publish nothing the check needs.
class QuietProgress : public ProgressSink {
public:
    void progress(std::string_view) override {}
    void pause(int) override {}
};
class QuietNotices : public NoticeSink {
public:
    void notice(NoticeKind, std::string_view) override {}
};

class OrderChecker {
public:
    OrderChecker(const GameState& result, int player) : result_(result), player_(player) {}

    std::vector<OrderFinding> run(const std::vector<std::string>& raw, int totalLines);

private:
    void add(int line, FindingKind kind, std::string text) {
        findings_.push_back({line + 1, kind, std::move(text)});
    }
    void warn(int line, std::string text) { add(line, FindingKind::Warning, std::move(text)); }

    bool knownName(std::string_view name, bool realNamesToo) const;
    void checkRawLines(const std::vector<std::string>& raw, int loaded, int totalLines);
    void checkTweet(int line, std::string_view text);
    void checkAlliance(int line, std::string_view text);
    void checkProgram(int line, std::string_view start, const OrderLine& prepared);

    const GameState& result_;
    const int player_;
    std::vector<OrderFinding> findings_;
};

bool OrderChecker::knownName(std::string_view name, bool realNamesToo) const {
    for (int p = 0; p <= result_.playerLimit(); ++p) {
        const PlayerState& pl = result_.player(p);
        if (!pl.playerName.empty() && pl.playerName == name) return true;
        if (realNamesToo && p > 0 && !pl.realName.empty() && pl.realName == name) return true;
    }
    return false;
}

// What the loading drops: lines beyond 140 characters or 200 lines, and everything after a
// line that reads as the end of the list.
void OrderChecker::checkRawLines(const std::vector<std::string>& raw, int loaded, int totalLines) {
    for (int i = 0; i < loaded; ++i) {
        const std::string& line = raw[static_cast<std::size_t>(i)];
        if (isEndMarker(line) && i + 1 < totalLines) {
            warn(i, fmt::sprintf("Nach einer Zeile \"-----\" liest die Auswertung nichts mehr: die %d folgenden "
                                 "Zeilen fallen weg.",
                                 totalLines - i - 1));
            return;
        }
        if (line.size() > kMoveLineLength)
            warn(i, fmt::sprintf("Die Zeile hat %s%d Zeichen; die Auswertung liest nur die ersten %d.",
                                 line.size() >= kRawLineLimit ? "mehr als " : "", static_cast<int>(line.size()),
                                 static_cast<int>(kMoveLineLength)));
    }
    if (totalLines > kMaxMoveLines)
        warn(kMaxMoveLines,
             fmt::sprintf("Die Auswertung liest nur %d Zeilen: diese und die folgenden fallen weg (%d Zeilen).",
                          kMaxMoveLines, totalLines - kMaxMoveLines));
}

// A tweet goes to the first realm whose game or real name is the recipient, to everybody
// when none is; without a second colon it goes nowhere. The result holds every real name but
// only the game names of the realms met.
void OrderChecker::checkTweet(int line, std::string_view text) {
    const std::size_t first = text.find(':');
    const std::size_t second = text.find(':', 6);
    if (second == std::string_view::npos) {
        warn(line, "Der Mitteilung fehlt der Doppelpunkt nach dem Empfänger: sie wird nicht verschickt."_cp);
        return;
    }
    std::string_view recipient;
    if (first < second) recipient = text.substr(first + 1, second - first - 1).substr(0, kNameLength);
    if (recipient == "alle" || knownName(recipient, true)) return;
    // The result names only the realms met: a realm not met may still bear the name.
    warn(line, fmt::sprintf("Kein Reich deines Ergebnisses heißt \"%s\": die Mitteilung erhält das Reich dieses "
                            "Namens, falls es eines gibt, sonst geht sie an alle."_cp,
                            recipient));
}

// An alliance line changes the alliance with the realm whose game name follows "Bund+:" or
// "Bund-:"; any other line beginning with "bund" is removed without effect.
void OrderChecker::checkAlliance(int line, std::string_view text) {
    const char sign = text.size() > 4 ? text[4] : '\0';
    if (sign != '+' && sign != '-') {
        warn(line, "Eine Bündniszeile beginnt mit \"Bund+:\" oder \"Bund-:\": diese ändert nichts."_cp);
        return;
    }
    const std::string_view name = text.size() > 6 ? text.substr(6) : std::string_view{};
    if (!knownName(name, false))
        warn(line, fmt::sprintf("Kein Reich deines Ergebnisses heißt \"%s\": die Zeile ändert das Bündnis mit "
                                "dem Reich dieses Namens, falls es eines gibt, sonst nichts."_cp,
                                name));
}

// The program of an accepted line as the steps will take it: words nobody executes, an empty
// token that stops the line, and works or moves whose pauses no longer fit into the line.
void OrderChecker::checkProgram(int line, std::string_view start, const OrderLine& prepared) {
    const std::string_view text = prepared.view();
    if (prepared.slice(kPeopleOffset, kPeopleLength).find(',') != std::string_view::npos ||
        (text.size() > kProgramOffset - 1 && text[kProgramOffset - 1] != ','))
        warn(line, "Die Zahl der Leute hat vier Zeichen (\"0040\" oder \"alle\") und endet mit einem Komma.");
    if (text.size() <= kProgramOffset) return;

    FieldXY at = parseCoord(start);
    bool pausesWarned = false;
    const std::string_view program = text.substr(kProgramOffset);
    for (std::size_t begin = 0; begin < program.size();) {
        const std::size_t comma = program.find(',', begin);
        const std::size_t end = comma == std::string_view::npos ? program.size() : comma;
        const std::string_view raw = program.substr(begin, end - begin);
        if (raw.empty()) {
            warn(line, "Zwei Kommas hintereinander: ab hier kommt die Zeile nicht weiter.");
            return;
        }
        const Token token = splitToken(raw);
        // The line as it stands when this token has been taken: the first 11 characters and
        // whatever follows the token.
        const std::size_t length = kProgramOffset + (end < program.size() ? program.size() - end - 1 : 0);
        std::string_view completing;
        int pauses = 0;
        std::string completingText;

        if (token.word == "magie") {
            // Never judged, not even by its length.
            if (comma == std::string_view::npos) break;
            begin = comma + 1;
            continue;
        }
        if (isDirection(token.word)) {
            switch (token.word[0]) {
                case 'o': if (at.x < result_.mapWidth) ++at.x; break;
                case 'w': if (at.x > 1) --at.x; break;
                case 'n': if (at.y > 1) --at.y; break;
                case 's': if (at.y < result_.mapHeight) ++at.y; break;
                default: break;
            }
            if (result_.onMap(at)) pauses = movePauses(result_.surface[at]);
        } else if (token.word == "johoo" || token.word == "trans") {
            warn(line, fmt::sprintf("\"%s\" gilt nur als erster Befehl einer Zeile, die Leute abteilt: hier "
                                    "kostet es einen Schritt und bewirkt nichts.",
                                    raw.substr(0, kMaxTokenLength)));
        } else if (token.word != kPauseToken && !isCommandWord(token.word)) {
            warn(line, fmt::sprintf("Unbekannter Befehl \"%s\": er kostet einen Schritt und bewirkt nichts.",
                                    token.word));
        } else if (const auto work = workStart(token.word)) {
            completing = work->completing;
            pauses = work->pauses;
            if (token.word == "verschiebe") {
                Token done = token;
                done.word = completing;
                done.second.clear();
                completingText = done.rebuilt();
                completing = completingText;
            } else if (token.word == "zerst") {
                // Paths and open ground take fewer pauses or none; only water and walls are known.
                const bool waterOrWall =
                    result_.onMap(at) && (result_.surface[at] == 'w' || result_.surface[at] == 'm');
                if (!waterOrWall) completing = {}, pauses = 0;
            }
        }
        if (raw.size() > kMaxTokenLength)
            warn(line, fmt::sprintf("Der Befehl \"%s\" ist länger als %d Zeichen: der Rest fällt weg."_cp, raw,
                                    static_cast<int>(kMaxTokenLength)));

        if (pauses > 0 && !pausesWarned) {
            std::size_t now = length;
            if (!completing.empty()) {
                if (copiesThatFit(now, completing.size() + 1, 1) == 0) {
                    warn(line, fmt::sprintf("Nach \"%s\" passt \"%s\" nicht mehr in die Zeile (%d Zeichen): die "
                                            "Arbeit wird nie fertig.",
                                            raw.substr(0, kMaxTokenLength), completing,
                                            static_cast<int>(kMoveLineLength)));
                    pausesWarned = true;
                } else {
                    now += completing.size() + 1;
                }
            }
            const int fit = copiesThatFit(now, kPauseToken.size() + 1, pauses);
            if (!pausesWarned && fit < pauses) {
                warn(line, fmt::sprintf("Nach \"%s\" passen nur %d von %d Pausen in die Zeile (%d Zeichen): die "
                                        "folgenden Befehle kommen früher dran."_cp,
                                        raw.substr(0, kMaxTokenLength), fit, pauses,
                                        static_cast<int>(kMoveLineLength)));
                pausesWarned = true;
            }
        }
        if (comma == std::string_view::npos) break;
        begin = comma + 1;
    }
}

std::vector<OrderFinding> OrderChecker::run(const std::vector<std::string>& raw, int totalLines) {
    auto scratch = std::make_unique<GameState>();
    GameState& state = *scratch;
    state.gameName = result_.gameName;
    state.playerCount = std::max(result_.playerLimit(), player_);
    state.mapWidth = result_.mapWidth;
    state.mapHeight = result_.mapHeight;
    state.round = result_.round;
    const PlayerState& own = result_.player(0);
    PlayerState& mine = state.player(player_);
    mine.playerName = own.playerName;
    mine.clanCount = own.clanLimit();
    for (int c = 0; c < mine.clanCount; ++c) mine.clans[c + 1] = own.clans[c];

    // Loading: at most 200 lines of at most 140 characters, ended by "-----".
    const int loaded = std::min(static_cast<int>(raw.size()), kMaxMoveLines);
    MoveLines& lines = state.moveLines[player_];
    for (int i = 0; i < loaded; ++i) lines[i] = raw[static_cast<std::size_t>(i)];
    if (loaded == 0) lines[0] = lines[1] = kEndMarker;
    else if (loaded < kMaxMoveLines) lines[loaded] = kEndMarker;
    checkRawLines(raw, loaded, totalLines);

    for (int i = 0; i < kMaxMoveLines && !isEndMarker(lines[i]); ++i) {
        const std::string_view text = lines[i];
        if (text.starts_with("Tweet"))
            checkTweet(i, text);
        else if (startsWithIgnoreCaseAscii(text, "bund"))
            checkAlliance(i, text);
    }

    // The split clans' names come from name lists the check has no use for: a folder that
    // does not exist gives the evaluation's stand-in name without reading anything.
    const DataFolder nowhere(std::filesystem::path("/nonexistent") / std::string(kHiddenPrefix));
    Random random(1);
    QuietProgress progress;
    QuietNotices notices;
    EvaluationContext ctx(state, nowhere, nowhere, random, progress, notices);
    resetOrderLineClans(state);
    copyTweets(ctx);
    editAllies(ctx);

    // What the preparation sees, with the line of the move each came from; then one line
    // at a time, the clans changing as they would.
    const MoveLines prepared = lines;
    const auto sources = state.moveLineSource[player_];
    for (int j = 0; j < kMaxMoveLines && !isEndMarker(prepared[j]); ++j) {
        const int source = sources[j];
        mine.messages.clear();
        lines[0] = prepared[j];
        lines[1] = kEndMarker;
        prepareOrders(ctx);
        for (int m = 1; m <= mine.messages.count && m <= kMaxMessages; ++m)
            add(source, FindingKind::Refusal, mine.messages.entries[m].str());
        OrderLine done = lines[0];
        if (CommandLine(done).clanNumber() > 0)
            checkProgram(source, prepared[j].slice(0, kFieldLength), done);
    }
    // Line order; within a line, refusals first and otherwise the order found.
    std::stable_sort(findings_.begin(), findings_.end(), [](const OrderFinding& a, const OrderFinding& b) {
        if (a.line != b.line) return a.line < b.line;
        return a.kind == FindingKind::Refusal && b.kind != FindingKind::Refusal;
    });
    return std::move(findings_);
}

}  // namespace

std::vector<OrderFinding> checkOrders(const GameState& result, int player, const std::vector<std::string>& lines) {
    return OrderChecker(result, std::clamp(player, 1, kMaxPlayers)).run(lines, static_cast<int>(lines.size()));
}

std::optional<std::vector<OrderFinding>> checkMoveFile(const GameState& result, int player, const DataFolder& folder,
                                                       std::string_view name, int* error) {
    int err = 0;
    auto reader = folder.openLines(name, kRawLineLimit, &err);
    if (!reader) {
        if (error) *error = err;
        return std::nullopt;
    }
    // Only the lines the evaluation reads are kept; the rest are counted.
    std::vector<std::string> lines;
    int total = 0;
    std::string line;
    while (reader->next(line)) {
        if (total++ < kMaxMoveLines) lines.push_back(line);
    }
    if (reader->failed()) {
        if (error) *error = errno ? errno : EIO;
        return std::nullopt;
    }
    if (error) *error = 0;
    return OrderChecker(result, std::clamp(player, 1, kMaxPlayers)).run(lines, total);
}

}  // namespace torvinel
