/*
 * Builds one position's result file as text in memory and then writes it out in one go. The caller
 * must first have put the player's final view into the state's view layers, because the map and
 * the final people are printed from them before the views of the single steps overwrite the people
 * layers. After the steps come the sections read straight from the player's own data, the order
 * file and the action log. The action log and the view basis live in RoundResults, so the files of
 * several positions can use them without reading them again.
 */
#include "evaluation/result_writer.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <vector>

#include <fmt/printf.h>

#include "evaluation/action_log.h"
#include "evaluation/evaluation_helpers.h"
#include "evaluation/player_view.h"
#include "state/move_files.h"

namespace torvinel {
namespace {

// Action log lines are read with at most this many characters.
constexpr std::size_t kLogLineLength = 80;
// Columns of an action log record ("%2d %3d %-20.20s %3s : %s").
constexpr std::size_t kLogName = 7, kLogNameLength = 20, kLogPosition = 28, kLogCommand = 36;

// Reads the records of the action log; a log that breaks off in a read error gives what
// was read.
ActionLogRecords readActionLog(const DataFolder& game, std::string_view name) {
    // opened stays false when the log can't be opened, which lets the caller tell a missing log
    // from an empty one.
    ActionLogRecords log;
    auto lines = game.openLines(name, kLogLineLength);
    if (!lines) return log;
    log.opened = true;
    std::string line;
    while (lines->next(line)) {
        const std::string_view row = line;
        // Rows opening with '-' or " Schritt" are no records. The length test also keeps the
        // substr calls below valid, as substr throws when its start lies past the end; a row of
        // exactly 36 characters gives an empty command.
        if (row.size() < kLogCommand || row.starts_with('-') || row.starts_with(" Schritt")) continue;
        // The command column assumes a position of five characters: 28 to 32 hold the position, 33
        // to 35 the " : ", and the command starts at 36.
        log.actions.push_back({leadingInt(row.substr(0, 2)), leadingInt(row.substr(3, 3)),
                               std::string(row.substr(kLogPosition, 5)),
                               std::string(row.substr(kLogName, kLogNameLength)), std::string(row.substr(kLogCommand))});
    }
    // The index holds pointers into log.actions, so it is built once all records are in: a later
    // push_back could move them. Each clan's list keeps the order of the log, which makes its
    // first entry the clan's first action. Records with a player number out of range stay out of
    // the index.
    for (const LoggedAction& a : log.actions)
        if (a.player >= 0 && a.player < kPlayerSlots) log.byPlayer[static_cast<std::size_t>(a.player)][a.clan].push_back(&a);
    return log;
}

// Good for one file: write() appends to out_ and never empties it, so a second call would repeat
// the whole text. The state is held by reference and changed while writing.
class ResultWriter {
public:
    // Width and height are clamped here because rows() fills a buffer of kMaxWidth characters and
    // the loops index the map layers with them.
    ResultWriter(GameState& state, int player, const DataFolder& game, Random& random, NoticeSink& notices,
                 RoundResults& shared)
        : s_(state), p_(player), game_(game), random_(random), notices_(notices), shared_(shared),
          players_(state.playerLimit()),
          width_(std::clamp(state.mapWidth, 0, kMaxWidth)),
          height_(std::clamp(state.mapHeight, 0, kMaxHeight)) {}

    // The returned text belongs to this writer and is gone with it.
    const std::string& write() {
        // Room for the result file of a large game at once, instead of copying it as it grows.
        out_.reserve(std::size_t{1} << 18);
        const PlayerState& pl = s_.player(p_);
        const bool gm = p_ == 0;
        std::string header = "         Zirizazid ";
        if (!gm) header += fmt::sprintf("von %s (Spieler Nr.%d) ", pl.playerName, p_);
        header += fmt::sprintf(", Runde %d", s_.round);
        out_.line(header);
        out_.line("----Partie");
        out_.line(s_.gameName);
        out_.line("----Dimension des Spielfelds");
        // These are the sizes as the state holds them, not the clamped width_ and height_ the map
        // rows use.
        out_.linef("%u", static_cast<unsigned>(s_.mapWidth));
        out_.linef("%u", static_cast<unsigned>(s_.mapHeight));
        out_.line("----Name");
        out_.line(gm ? std::string_view("<Spielleiter>") : pl.playerName.view());
        out_.line("----Reichname");
        out_.line(gm ? std::string_view("<gesamte Karte>") : pl.realmName.view());
        out_.line("----Zahl der Spieler");
        out_.linef("%d", s_.playerCount);
        out_.line("----Spielername real");
        for (int q = 1; q <= players_; ++q) out_.line(s_.player(q).realName);
        out_.line("----Siegbedingung");
        out_.linef("%u", static_cast<unsigned>(pl.victoryCondition));

        rows("----Symbole", [this](int x, int y) { return resultSymbol(s_, x, y); });
        rows("----Hoehe", [this](int x, int y) { return hidesHeight(s_.visibleMap(x, y)) ? ' ' : s_.height(x, y); });
        rows("----Einfluss", [this](int x, int y) { return influenceMark(x, y); });
        // The final view was built by the caller: when not with this basis, its people are
        // looked for on the whole island.
        const bool finalFromView = shared_.basis.builtView();
        // The final people must be written before the step loop, which refills the same layers.
        out_.line("----eigene Bewohner");
        ownPeople(finalFromView);
        out_.line("----fremde Bewohner");
        foreignPeople(true, finalFromView);
        // Each pass replaces the people of the view before it, so they are written out at once.
        // Hidden scouts and illusions draw from random on the way, so the order of steps and of
        // players decides which numbers each view gets.
        for (int step = 1; step <= kMaxSteps; ++step) {
            s_.currentStep = step;
            buildViewPeople(s_, p_, random_, shared_.basis);
            out_.linef("----Zwischenschritt eigene Bewohner %d", step);
            ownPeople(true);
            out_.linef("----Zwischenschritt fremde Bewohner %d", step);
            foreignPeople(false, true);
        }
        // Back to the final position: with a step left set, the next buildView would place the
        // clans by that step's snapshot.
        s_.currentStep = 0;

        out_.line("----Sippen");
        const int clans = gm ? 0 : pl.clanLimit();
        out_.linef("%d", clans);
        for (int c = 1; c <= clans; ++c) out_.line(pl.clans[c].text);
        settlements();
        allies();
        out_.line("----Zuege und Aktionen");
        // Round 0 has no round before it whose orders could be listed. There, and for the game
        // master, the section is its title alone.
        if (!gm && s_.round > 0) ordersAndActions();
        messages("----Kaempfe", pl.fights);
        messages("----Kontakte", pl.contacts);
        out_.line("----Gewonnene Kämpfe"_cp);
        value(pl.wonFights);
        resources();
        out_.line("----Artefakte");
        const int artefacts = gm ? 0 : std::clamp(pl.artefactCount, 0, kMaxArtefacts);
        out_.linef("%d", artefacts);
        for (int a = 0; a < artefacts; ++a) out_.line(pl.artefacts[a]);
        messages("----Mitteilungen", pl.messages);
        out_.line("----Macht-Punktzahl");
        value(pl.powerScore);
        out_.line("----Ruhm-Punktzahl");
        value(pl.fameScore);
        out_.line("----Besitz-Punktzahl");
        value(pl.propertyScore);
        out_.line("----Punktzahl");
        value(pl.score);
        out_.line("----Siegpunkte");
        value(pl.victoryPoints);
        out_.line("----Punktedurchschnitt");
        // The three values over all players go through value() too, so the game master's file
        // shows 0 for them as well.
        value(s_.averageScore);
        out_.line("----minimale Punkte");
        value(s_.lowestScore);
        out_.line("----maximale Punkte");
        value(s_.highestScore);
        out_.line("----ZAT");
        out_.line(s_.zatText);
        return out_.text();
    }

private:
    // A number of the player's own; the game master's file shows 0.
    void value(int v) { out_.linef("%d", p_ == 0 ? 0 : v); }

    // Tests the mark of the view, not the symbol resultSymbol() makes of it. The list is longer
    // than the one in influenceMark(): on 'f' and 'h' the height is blank but a foreign owner
    // still shows.
    static bool hidesHeight(char visible) {
        return visible == ' ' || visible == 'r' || visible == 'k' || visible == 'f' || visible == 'h';
    }

    // The player's own influence shows even where the field is not visible; a foreign owner needs
    // a visible field and appears as 'a' plus the number, so player 3 is 'd'. In the game master's
    // file p_ is 0, so '*' marks the fields with owner 0.
    char influenceMark(int x, int y) const {
        const int owner = s_.influence(x, y);
        if (owner == p_) return '*';
        const char visible = s_.visibleMap(x, y);
        if (owner != 0 && visible != ' ' && visible != 'r' && visible != 'k') return static_cast<char>('a' + owner);
        return ' ';
    }

    // Map coordinates start at 1 and the buffer at 0, hence x - 1. Every cell up to width_ is set
    // anew for each row, so nothing carries over.
    template <typename Cell>
    void rows(std::string_view title, Cell cell) {
        out_.line(title);
        std::array<char, kMaxWidth> row;
        for (int y = 1; y <= height_; ++y) {
            for (int x = 1; x <= width_; ++x) row[x - 1] = cell(x, y);
            out_.line({row.data(), static_cast<std::size_t>(width_)});
        }
    }

    // The people lines of the 25 views are most of a result file and of the time spent on
    // it, so they are put together by hand rather than through the printf formats the
    // layout is given in: "%s%4u%c" for own people, "%s%4u" and "%sj" for foreign ones.
    // A negative count writes no number.
    void peopleLine(int x, int y, int people, std::string_view tail) {
        // Room beyond the coordinate for ten digits of a 32-bit number, one tail character and the
        // line end, 13 in all.
        char text[kMaxCoordLength + 16];
        char* end = writeCoord(text, x, y);
        if (people >= 0) {
            char digits[12];
            char* last = std::to_chars(digits, digits + sizeof digits, static_cast<unsigned>(people)).ptr;
            // Pads to four columns as %4u does: 37 gets two spaces in front, 12345 none and takes
            // five columns.
            for (auto size = last - digits; size < 4; ++size) *end++ = ' ';
            end = std::copy(digits, last, end);
        }
        end = std::copy(tail.begin(), tail.end(), end);  // one character at most
        *end++ = '\r';
        *end++ = '\n';
        // The text already carries its line end, therefore append() and not line().
        out_.append({text, static_cast<std::size_t>(end - text)});
    }

    // Calls visit(x, y) row by row for the fields that may hold people (and wild Johoos with
    // johoos): those the last view built with the basis gave people to (fromView), or every
    // field of the island.
    template <typename Visit>
    void peopleFields(bool own, bool fromView, bool johoos, Visit visit) {
        // The range test limits the basis's fields to those the full scan below would visit. Both
        // ways go row by row, so they give the same lines in the same order.
        if (fromView) {
            for (const FieldXY f : shared_.basis.peopleFields(own, johoos))
                if (f.x >= 1 && f.x <= width_ && f.y >= 1 && f.y <= height_) visit(f.x, f.y);
            return;
        }
        for (int y = 1; y <= height_; ++y)
            for (int x = 1; x <= width_; ++x) visit(x, y);
    }

    // Fields without people give no line, and unlike the settlement or message sections this one
    // states no count beforehand.
    void ownPeople(bool fromView) {
        peopleFields(true, fromView, false, [this](int x, int y) {
            if (const int people = s_.ownPeople(x, y); people > 0) {
                const char stance = static_cast<char>(s_.ownStance(x, y));
                peopleLine(x, y, people, {&stance, 1});
            }
        });
    }

    // Wild Johoos are shown in the final view only.
    void foreignPeople(bool johoos, bool fromView) {
        // A field has one number: -1 stands for wild Johoos and gives the coordinate with 'j',
        // above 0 is a head count. In the step views johoos is false and -1 gives no line.
        peopleFields(false, fromView, johoos, [this, johoos](int x, int y) {
            const int people = s_.foreignPeople(x, y);
            if (people == -1 && johoos) peopleLine(x, y, -1, "j");
            if (people > 0) peopleLine(x, y, people, "");
        });
    }

    // The count comes before the entries, so the player's settlements are collected first. Player
    // 0 is left out because a settlement with owner 0 would otherwise match.
    void settlements() {
        out_.line("----Siedlungen");
        std::vector<int> own;
        if (p_ != 0)
            for (int i = 1; i <= std::min(s_.settlementCount, kMaxSettlements); ++i)
                if (s_.settlement(i).owner() == p_) own.push_back(i);
        out_.linef("%d", static_cast<int>(own.size()));
        for (int i : own) out_.line(s_.settlement(i).text());
    }

    // The flags are one character per player, player k at index k - 1: "0100" names player 2.
    void allies() {
        out_.line("----Verbuendete");
        const auto& flags = s_.player(p_).allies;
        std::vector<int> allies;
        for (int k = 1; k <= players_; ++k)
            if (flags.at(static_cast<std::size_t>(k - 1)) == '1') allies.push_back(k);
        out_.linef("%d", static_cast<int>(allies.size()));
        for (int k : allies) out_.line(s_.player(k).playerName);
    }

    // Entries are numbered from 1. The clamp keeps a stored count that is negative or too large
    // from reaching past the list.
    void messages(std::string_view title, const MessageList& list) {
        out_.line(title);
        const int n = p_ == 0 ? 0 : std::clamp(list.count, 0, kMaxMessages);
        out_.linef("%d", n);
        for (int i = 1; i <= n; ++i) out_.line(list.entries[i]);
    }

    void resources() {
        // The order is fixed by the groups below: seven stocks, seven gains, seven usages. A title
        // moved here without its value would label the wrong number. The list is static so that
        // the texts are built once, not per file.
        static const std::array<std::string, 21> kTitles = {
            "----Nahrungs-Vorrat",     "----Johoos",           "----Holz-Vorrat",
            "----Stein-Vorrat",        "----Dünger-Vorrat"_cp, "----Gold-Vorrat",
            "----Edelstein-Vorrat",    "----Nahrungs-Zuwachs", "----Johoo-Zuwachs",
            "----Holz-Zuwachs",        "----Stein-Zuwachs",    "----Dünger-Zuwachs"_cp,
            "----Gold-Zuwachs",        "----Edelstein-Zuwachs", "----Nahrungs-Verbrauch",
            "----Johoo-Verbrauch",     "----Holz-Verbrauch",   "----Stein-Verbrauch",
            "----Dünger-Verbrauch"_cp, "----Gold-Verbrauch",   "----Edelstein-Verbrauch",
        };
        PlayerState& pl = s_.player(p_);
        std::array<int*, 21> values;
        std::size_t i = 0;
        // values has no bounds check here, so the three groups together must give exactly 21
        // pointers, in the order of the titles.
        for (auto group : {pl.stocks(), pl.gains(), pl.usages()})
            for (int* v : group) values[i++] = v;
        for (std::size_t k = 0; k < kTitles.size(); ++k) {
            out_.line(kTitles[k]);
            value(*values[k]);
        }
    }

    // Each order line as sent, then the actions of the clan order preparation gave it: its
    // position and name where it first acted, and every token it executed in all steps. A
    // line that was no command line, was refused or made its clan do nothing is followed by
    // an empty line.
    void ordersAndActions() {
        // The orders sent in one round are carried out in the evaluation that leads to the next:
        // the result of round 5 shows the order file of round 4 beside the action log of round 5.
        MoveLines sent;
        readMoveFile(game_, moveFileName(s_.round - 1, p_), sent);
        const std::string logName = ActionLog::fileName(s_.round);
        // A log that could not be opened is kept as well, so it is not tried again for the next
        // player, though each player's file still raises the notice.
        if (!shared_.log) shared_.log = readActionLog(game_, logName);
        if (!shared_.log->opened) {
            notices_.notice(NoticeKind::Warning,
                            fmt::sprintf("Datei '%s' konnte nicht zum Lesen geöffnet werden !"_cp, logName));
            return;
        }
        const auto& byClan = shared_.log->byPlayer[static_cast<std::size_t>(p_)];

        // A line starting with '-' ends the orders. The index j must stay that of the sent line,
        // since sentLineClans is looked up by it; the printed number is j + 1.
        for (int j = 0; j < kMaxMoveLines && !sent[j].view().starts_with('-'); ++j) {
            out_.line(cformat("%2d : %-20s", j + 1, sent[j].str().c_str()));
            std::string done;
            const int clan = s_.sentLineClans[p_][j];
            auto found = byClan.find(clan);
            if (clan > 0 && found != byClan.end()) {
                const auto& list = found->second;
                // The list has at least one entry, since readActionLog() creates it by adding to
                // it. Commands A, B and C come out as "A,B,C" behind the position and name of the
                // first.
                done = cformat("   : %s, %s > %s", list[0]->position.c_str(), list[0]->name.c_str(),
                               list[0]->command.c_str());
                for (std::size_t k = 1; k < list.size(); ++k) done += "," + list[k]->command;
            }
            out_.line(done);
        }
    }

    GameState& s_;
    const int p_;
    const DataFolder& game_;
    Random& random_;
    NoticeSink& notices_;
    RoundResults& shared_;
    const int players_;
    const int width_;
    const int height_;
    TextWriter out_;
};

}  // namespace

// Refines some marks of the view by settlement size or fertility; other marks, the blank included,
// pass unchanged. It reads visibleMap, so the player's view must be in place.
char resultSymbol(const GameState& state, int x, int y) {
    const char c = state.visibleMap(x, y);
    const char fertility = state.fertility(x, y);
    switch (c) {
        case 'l': {
            const int s = settlementAt(state, x, y);
            if (s == 0) return '1';
            // The limits belong to the higher class: 24 gives '1', 25 gives '2', 50 gives '3' and
            // 75 gives '4'. A field with no settlement found counts as the smallest.
            const int size = state.settlement(s).fortification();
            return size < 25 ? '1' : size < 50 ? '2' : size < 75 ? '3' : '4';
        }
        case 'a':
            // Fertility 3 and 4 share 'p' here, while '.' and 'x' below tell them apart. The 'l'
            // for other values can't be mistaken for the view's own 'l', which always leaves as a
            // digit.
            return fertility == '1' ? 'n' : fertility == '2' ? 'o' : fertility == '3' || fertility == '4' ? 'p' : 'l';
        case '.':
        case 'x':
            return fertility == '1' ? 's' : fertility == '2' ? 't' : fertility == '3' ? 'u' : fertility == '4' ? 'v' : 'q';
        case 'W':
            return 'w';
        default:
            return c;
    }
}

// With fresh shared data no view counts as built, so the final people are searched on the whole
// island and the action log is read anew.
bool writeResultFile(GameState& state, int player, const DataFolder& game, Random& random, NoticeSink& notices) {
    RoundResults shared;
    return writeResultFile(state, player, game, random, notices, shared);
}

bool writeResultFile(GameState& state, int player, const DataFolder& game, Random& random, NoticeSink& notices,
                     RoundResults& shared) {
    ResultWriter writer(state, player, game, random, notices, shared);
    // A reference into the writer, which therefore has to live until the file is written.
    const std::string& text = writer.write();
    const std::string name = resultFileName(state.round, player);
    // The whole text exists before the file is touched. A failed write gives a notice and false,
    // but the draws from random have been made by then.
    if (game.writeFile(name, text)) return true;
    notices.notice(NoticeKind::Warning,
                   fmt::sprintf("Datei '%s' konnte nicht zum Schreiben geöffnet werden !"_cp, name));
    return false;
}

}  // namespace torvinel
