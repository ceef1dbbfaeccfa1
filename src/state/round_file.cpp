/*
 * Turns the whole game state into a text file of titled sections, one value per line, and reads
 * such a file back. Writing goes from writeRoundFile through Writer, which builds the text in
 * memory in a fixed order. Reading goes from readRoundFile through readRoundFileChecked, which
 * resets the state, lets Reader dispatch on title lines and then judges whether the file was
 * complete. Both directions share the section tables and title constants below, so a title changed
 * there changes for both. Sections hold no lengths of their own: the player count and map size
 * must be read before the sections whose loops depend on them.
 */
#include "state/round_file.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <limits>
#include <vector>

#include <fmt/format.h>
#include <fmt/printf.h>

#include "state/file_bounds.h"
#include "state/version.h"

namespace torvinel {
namespace {

constexpr std::size_t kMaxLineLength = 200;
// Step sections are titled "Zwischenschritte Sippen %d" without a colon.
constexpr std::string_view kStepTitle = "Zwischenschritte Sippen";
// Clan lines of older files may lack the loss and reserved fields at the end.
constexpr std::size_t kPaddedClanLength = 67;
// Limits how much a short clan line grows: only lines of at least 67 - 42 = 25 characters reach
// kPaddedClanLength, shorter ones end below it.
constexpr std::size_t kMaxClanPadding = 42;

// Ties a title to the map layer it fills through a member pointer, so that Writer and Reader
// handle these layers in one loop each instead of a branch per layer.
struct LayerSection {
    std::string_view title;
    MapLayer GameState::*layer;
};
// The order of the rows is the order in the written file. Reader compares whole lines, so
// "Fruchtbarkeit :" is not mistaken for "maximale Fruchtbarkeit :". A layer added here is written
// and read without further code, but the factor 11 in Writer::estimatedSize should grow with it.
constexpr std::array<LayerSection, 10> kLayerSections = {{
    {"Feld 1 :", &GameState::surface},
    {"Feld 2 :", &GameState::underlay},
    {"Feld 3 :", &GameState::initialSurface},
    {"Feld 4 :", &GameState::visibleMap},
    {"Fruchtbarkeit :", &GameState::fertility},
    {"maximale Fruchtbarkeit :", &GameState::maxFertility},
    {"Magie :", &GameState::magic},
    {"Hoehe :", &GameState::height},
    {"Kampffeld :", &GameState::combatField},
    {"Artefaktefeld :", &GameState::artefactField},
}};

// The same idea for one int per player. The title is a string of its own because the titles with
// umlauts come from the _cp literal operator.
struct NumberSection {
    std::string title;
    int PlayerState::*field;
};

// The stocks, gains and usages: one number per player each, in file order.
const std::vector<NumberSection>& resourceSections() {
    // Built once on first use and then shared by Writer and Reader. Reader also checks for the
    // johoos row by its field pointer, to derive the sight range from it.
    static const std::vector<NumberSection> sections = {
        {"Nahrungs-Vorrat :", &PlayerState::food},
        {"Johoos :", &PlayerState::johoos},
        {"Holz-Vorrat :", &PlayerState::wood},
        {"Stein-Vorrat :", &PlayerState::stone},
        {"Dünger-Vorrat :"_cp, &PlayerState::fertilizer},
        {"Gold-Vorrat :", &PlayerState::gold},
        {"Edelstein-Vorrat :", &PlayerState::gems},
        {"Nahrungs-Zuwachs :", &PlayerState::foodGain},
        {"Johoo-Zuwachs :", &PlayerState::johooGain},
        {"Holz-Zuwachs :", &PlayerState::woodGain},
        {"Stein-Zuwachs :", &PlayerState::stoneGain},
        {"Dünger-Zuwachs :"_cp, &PlayerState::fertilizerGain},
        {"Gold-Zuwachs :", &PlayerState::goldGain},
        {"Edelstein-Zuwachs :", &PlayerState::gemsGain},
        {"Nahrungs-Verbrauch :", &PlayerState::foodUse},
        {"Johoo-Verbrauch :", &PlayerState::johooUse},
        {"Holz-Verbrauch :", &PlayerState::woodUse},
        {"Stein-Verbrauch :", &PlayerState::stoneUse},
        {"Dünger-Verbrauch :"_cp, &PlayerState::fertilizerUse},
        {"Gold-Verbrauch :", &PlayerState::goldUse},
        {"Edelstein-Verbrauch :", &PlayerState::gemsUse},
    };
    return sections;
}

// Kept in one place so that Writer puts out exactly the bytes Reader later compares with.
const std::string& wonFightsTitle() {
    static const std::string title = "Gewonnene Kämpfe :"_cp;
    return title;
}

// The scores at the end of the file, in file order.
const std::vector<NumberSection>& scoreSections() {
    static const std::vector<NumberSection> sections = {
        {"Macht-Punktzahlen :", &PlayerState::powerScore},
        {"Ruhm-Punktzahlen :", &PlayerState::fameScore},
        {"Besitz-Punktzahlen :", &PlayerState::propertyScore},
        {"Punktzahlen :", &PlayerState::score},
        {"Siegpunkte :", &PlayerState::victoryPoints},
    };
    return sections;
}

// Serves both directions: a round file that could not be written is reported with the same words
// as one that could not be opened, for round 5 with the name "runde005.dat".
std::string notOpenedText(int round) {
    return fmt::sprintf("Resultfile %s.dat kann nicht geoeffnet werden !", roundFileStem(round));
}

// ---------------------------------------------------------------------------------------
// Writing

class Writer {
public:
    // The limits are fixed once and used for the header numbers as well as for the loops, so the
    // counts in the file match the lines that follow. The width limit also keeps the row buffers
    // of kMaxWidth characters from overflowing. The state is held by reference and must outlive
    // the Writer.
    explicit Writer(const GameState& state)
        : s_(state),
          players_(state.playerLimit()),
          width_(std::clamp(state.mapWidth, 0, kMaxWidth)),
          height_(std::clamp(state.mapHeight, 0, kMaxHeight)) {}

    // The view returned refers to the text held in out_, so the Writer must live until the text
    // has been used. Call it once per Writer, as nothing here empties out_ first.
    std::string_view write() {
        out_.reserve(estimatedSize());
        // Reader has no branch for this title, so it passes over both the title and the version
        // line below it.
        out_.line("Programmversion :");
        out_.linef("%s Rev.%s", kProgramVersion, kProgramRevision);
        out_.line("Name der Partie :");
        out_.line(s_.gameName);
        // The player count and the map size have to stand before the sections that repeat per
        // player or per map row, because Reader loops up to the values it holds at that moment.
        out_.line("Zahl der Spieler :");
        number(players_);
        out_.line("Dimension des Spielfelds :");
        number(width_);
        number(height_);
        playerTexts("Spielername real :", &PlayerState::realName);
        playerTexts("Spielernamen :", &PlayerState::playerName);
        playerTexts("Reichnamen :", &PlayerState::realmName);
        playerNumbers("Siegbedingung :", &PlayerState::victoryCondition);
        playerTexts("Strategie-Codes :", &PlayerState::strategyCode);
        for (const auto& section : kLayerSections) layer(section.title, s_.*section.layer);
        influence();
        out_.line("Wolken :");
        out_.line(s_.rainClouds[1]);
        out_.line(s_.rainClouds[2]);
        clans();
        // Each step gets its section even when there are no clans; it then holds just a 0 for each
        // player.
        for (int step = 1; step <= kMaxSteps; ++step) stepClans(step);
        playerNumbers("Vermehrungsrate :", &PlayerState::growthRate);
        for (const auto& section : resourceSections()) playerNumbers(section.title, section.field);
        artefacts();
        settlements();
        magicOrders();
        playerTexts("Buendnispartner :", &PlayerState::allies);
        playerTexts("verfuegbare mag. Befehle :", &PlayerState::knownMagic);
        out_.line("Wind :");
        out_.line(s_.wind);
        messages("Kaempfe :", &PlayerState::fights);
        messages("Kontakte :", &PlayerState::contacts);
        playerNumbers(wonFightsTitle(), &PlayerState::wonFights);
        playerNumbers("TweetCounter :", &PlayerState::tweetCounter);
        messages("Mitteilungen :", &PlayerState::messages);
        for (const auto& section : scoreSections()) playerNumbers(section.title, section.field);
        out_.line("Minuten zwischen ZATs :");
        number(s_.zatMinutes);
        // Must stay the last section: readRoundFileChecked takes a file without it as cut short. A
        // new section belongs somewhere above.
        out_.line("ZAT :");
        out_.line(s_.zatText);
        return out_.text();
    }

private:
    // Used for the number written and for the loop after it alike. A count of -1 becomes 0 with no
    // entries, and one above the capacity becomes the capacity, so number and lines agree and no
    // table is read past its end.
    static int count(int n, int capacity) { return std::clamp(n, 0, capacity); }

    // An upper bound of the file size, so the text is built without reallocating.
    std::size_t estimatedSize() const {
        constexpr std::size_t kNumberLine = 13;
        constexpr std::size_t kClanLine = ClanRecord::kLength + 2;
        // The factor 11 is the ten layers of kLayerSections plus the influence field, each with
        // height_ rows of width_ characters and two more for the line end.
        std::size_t size = 4096 + 11 * static_cast<std::size_t>(height_) * (width_ + 2);
        for (int p = 1; p <= players_; ++p) {
            const PlayerState& pl = s_.players[p];
            // The 40 lines are a player's 30 single numbers, 6 texts and the counts of artefacts,
            // fights, contacts and messages. The clan counts, one for the final state and one per
            // step, are added below as kMaxSteps + 1 number lines.
            size += 40 * (kNameLength + 2);
            size += static_cast<std::size_t>(count(pl.clanCount, kMaxClans)) * kClanLine;
            size += static_cast<std::size_t>(count(pl.stepClanCount, kMaxClans)) * kMaxSteps * kClanLine;
            size += (kMaxSteps + 1) * kNumberLine;
            size += static_cast<std::size_t>(count(pl.artefactCount, kMaxArtefacts)) * (kArtefactNameLength + 2);
            for (const MessageList* list : {&pl.fights, &pl.contacts, &pl.messages})
                size += static_cast<std::size_t>(count(list->count, kMaxMessages)) * (kMessageLength + 2);
        }
        size += static_cast<std::size_t>(count(s_.settlementCount, kMaxSettlements)) *
                (SettlementRecord::kLength + 2 + SettlementRecord::kFieldSlots * 7);
        size += static_cast<std::size_t>(count(s_.magicOrderCount, kMaxMagicOrders)) * (kMagicOrderLength + 2);
        return size;
    }

    void number(int value) { out_.linef("%d", value); }

    // Player p is known only by position, as the p-th line under the title. Slot 0 is not written.
    void playerNumbers(std::string_view title, int PlayerState::*field) {
        out_.line(title);
        for (int p = 1; p <= players_; ++p) number(s_.players[p].*field);
    }

    template <std::size_t N>
    void playerTexts(std::string_view title, FixedText<N> PlayerState::*field) {
        out_.line(title);
        for (int p = 1; p <= players_; ++p) out_.line(s_.players[p].*field);
    }

    void layer(std::string_view title, const MapLayer& map) {
        out_.line(title);
        // Holds one row without a terminator, hence the explicit length below. Map columns count
        // from 1 and the buffer from 0, so column 1 goes to row[0].
        std::array<char, kMaxWidth> row;
        for (int y = 1; y <= height_; ++y) {
            for (int x = 1; x <= width_; ++x) row[x - 1] = map(x, y);
            out_.line({row.data(), static_cast<std::size_t>(width_)});
        }
    }

    void influence() {
        out_.line("Einflussfeld :");
        std::array<char, kMaxWidth> row;
        for (int y = 1; y <= height_; ++y) {
            // Player 0, meaning none, becomes 'a' and player 3 becomes 'd'; Reader::influence
            // subtracts the 'a' again.
            for (int x = 1; x <= width_; ++x) row[x - 1] = static_cast<char>('a' + s_.influence(x, y));
            out_.line({row.data(), static_cast<std::size_t>(width_)});
        }
    }

    void clans() {
        out_.line("Sippen :");
        for (int p = 1; p <= players_; ++p) {
            const PlayerState& pl = s_.players[p];
            const int n = count(pl.clanCount, kMaxClans);
            number(n);
            for (int c = 1; c <= n; ++c) out_.line(pl.clans[c].text);
        }
    }

    // All steps share the one stepClanCount of a player, so the same number is repeated in each
    // step section. The clan comes first in the index and the step second.
    void stepClans(int step) {
        out_.linef("%s %d", kStepTitle, step);
        for (int p = 1; p <= players_; ++p) {
            const PlayerState& pl = s_.players[p];
            const int n = count(pl.stepClanCount, kMaxClans);
            number(n);
            for (int c = 1; c <= n; ++c) out_.line(pl.stepClans[c][step].text);
        }
    }

    void artefacts() {
        out_.line("Artefakte :");
        for (int p = 1; p <= players_; ++p) {
            const PlayerState& pl = s_.players[p];
            const int n = count(pl.artefactCount, kMaxArtefacts);
            number(n);
            // Artefacts are stored from index 0, unlike clans, messages, settlements and magic
            // orders, which start at 1.
            for (int a = 0; a < n; ++a) out_.line(pl.artefacts[a]);
        }
    }

    void settlements() {
        out_.line("Siedlungen :");
        const int n = count(s_.settlementCount, kMaxSettlements);
        number(n);
        for (int i = 1; i <= n; ++i) {
            const SettlementRecord& settlement = s_.settlements[i];
            out_.line(settlement.text());
            // Unused slots are written too. A settlement therefore takes 1 + kFieldSlots lines
            // whatever it holds, and Reader can rely on that without a count.
            for (int f = 1; f <= SettlementRecord::kFieldSlots; ++f) out_.line(settlement.fields[f]);
        }
    }

    void magicOrders() {
        out_.line("magische Befehle :");
        const int n = count(s_.magicOrderCount, kMaxMagicOrders);
        number(n);
        for (int i = 1; i <= n; ++i) out_.line(s_.magicOrders[i]);
    }

    void messages(std::string_view title, MessageList PlayerState::*field) {
        out_.line(title);
        for (int p = 1; p <= players_; ++p) {
            const MessageList& list = s_.players[p].*field;
            const int n = count(list.count, kMaxMessages);
            number(n);
            for (int i = 1; i <= n; ++i) out_.line(list.entries[i]);
        }
    }

    const GameState& s_;
    const int players_;
    const int width_;
    const int height_;
    TextWriter out_;
};

// ---------------------------------------------------------------------------------------
// Reading

// Fills the state from the lines of a round file. Sections are found by their titles in
// any order; a title is only looked for on a line that is not data of another section.
// Counts are read as written so that the following lines stay in step, but only as many
// entries as the tables hold are stored.
class Reader {
public:
    // Keeps references to both arguments, which must outlive the Reader. It does not reset the
    // state; readRoundFileChecked does so before.
    Reader(GameState& state, LineReader& in) : s_(state), in_(in) {}

    // False when the file ended inside a section.
    bool read() {
        // Each pass starts on a line expected to be a title, and section() consumes the data below
        // it. The loop also ends when reading fails, so a true result alone does not prove that
        // the end of the file was reached; the caller asks lines.failed() for that.
        while (in_.next(line_)) {
            if (!section()) return false;
        }
        return true;
    }

    // The writer's last section was read to its end.
    bool sawLastSection() const { return sawLast_; }

private:
    // Reads the section whose title is in line_; false when the file ends inside it. A line
    // that is no known title is passed over.
    bool section() {
        // Points into the reader's buffer and goes stale with the next line read. Each branch that
        // reads data therefore returns without comparing title again.
        const std::string_view title = line_;
        if (title == "Name der Partie :") return text(s_.gameName);
        // The clamp keeps the loops over s_.players within the table, whatever number the file
        // gives.
        if (title == "Zahl der Spieler :") return number(s_.playerCount, 0, kMaxPlayers);
        // The width is on the first line and the height on the second; && keeps that order and
        // stops when the first is missing.
        if (title == "Dimension des Spielfelds :")
            return number(s_.mapWidth, 0, kMaxWidth) && number(s_.mapHeight, 0, kMaxHeight);
        if (title == "Spielername real :") return playerTexts(&PlayerState::realName);
        if (title == "Spielernamen :") return playerTexts(&PlayerState::playerName);
        if (title == "Reichnamen :") return playerTexts(&PlayerState::realmName);
        if (title == "Siegbedingung :") return playerNumbers(&PlayerState::victoryCondition);
        if (title == "Strategie-Codes :") return playerTexts(&PlayerState::strategyCode);
        for (const auto& section : kLayerSections)
            if (title == section.title) return layer(s_.*section.layer);
        if (title == "Einflussfeld :") return influence();
        if (title == "Wolken :") return text(s_.rainClouds[1]) && text(s_.rainClouds[2]);
        if (title == "Sippen :") return clans();
        // The title is compared as a prefix because the step number follows it: from
        // "Zwischenschritte Sippen 7" the rest " 7" goes to leadingInt and selects step 7.
        if (title.substr(0, kStepTitle.size()) == kStepTitle)
            return stepClans(leadingInt(title.substr(kStepTitle.size())));
        if (title == "Vermehrungsrate :") return playerNumbers(&PlayerState::growthRate);
        for (const auto& section : resourceSections()) {
            if (title != section.title) continue;
            if (!playerNumbers(section.field)) return false;
            // The sight range follows from the Johoos the realm holds.
            if (section.field == &PlayerState::johoos)
                for (int p = 1; p <= s_.playerCount; ++p) s_.players[p].recomputeSightRange();
            return true;
        }
        if (title == "Artefakte :") return artefacts();
        if (title == "Siedlungen :") return settlements();
        if (title == "magische Befehle :") return magicOrders();
        if (title == "Buendnispartner :") return playerTexts(&PlayerState::allies);
        if (title == "verfuegbare mag. Befehle :") return playerTexts(&PlayerState::knownMagic);
        if (title == "Wind :") return text(s_.wind);
        if (title == "Kaempfe :") return messages(&PlayerState::fights);
        if (title == "Kontakte :") return messages(&PlayerState::contacts);
        if (title == wonFightsTitle()) return playerNumbers(&PlayerState::wonFights);
        if (title == "TweetCounter :") return playerNumbers(&PlayerState::tweetCounter);
        if (title == "Mitteilungen :") return messages(&PlayerState::messages);
        for (const auto& section : scoreSections())
            if (title == section.title) return playerNumbers(section.field);
        if (title == "Minuten zwischen ZATs :") return number(s_.zatMinutes);
        // An assignment, not a comparison: the flag is set only when the value line was there as
        // well. A file that ends right after this title counts as ending inside a section.
        if (title == "ZAT :") return sawLast_ = text(s_.zatText);
        return true;
    }

    bool next() { return in_.next(line_); }

    bool number(int& value) {
        if (!next()) return false;
        value = leadingInt(line_);
        return true;
    }
    bool number(int& value, int low, int high) {
        if (!number(value)) return false;
        value = std::clamp(value, low, high);
        return true;
    }
    // The count at the head of a list as written, never below 0.
    bool count(int& n) {
        if (!number(n)) return false;
        n = std::max(n, 0);
        return true;
    }

    template <std::size_t N>
    bool text(FixedText<N>& slot) {
        if (!next()) return false;
        slot = line_;
        return true;
    }

    bool playerNumbers(int PlayerState::*field) {
        for (int p = 1; p <= s_.playerCount; ++p)
            if (!number(s_.players[p].*field)) return false;
        return true;
    }

    template <std::size_t N>
    bool playerTexts(FixedText<N> PlayerState::*field) {
        for (int p = 1; p <= s_.playerCount; ++p)
            if (!text(s_.players[p].*field)) return false;
        return true;
    }

    // Column x takes the character at x - 1; cells beyond a short row keep their value.
    bool layer(MapLayer& map) {
        for (int y = 1; y <= s_.mapHeight; ++y) {
            if (!next()) return false;
            // With a map 52 wide, a row of 40 characters sets columns 1 to 40 and leaves 41 to 52
            // alone; characters beyond the map width are ignored. A short row still uses up
            // exactly one line.
            const int n = std::min(s_.mapWidth, static_cast<int>(line_.size()));
            for (int x = 1; x <= n; ++x) map(x, y) = line_[x - 1];
        }
        return true;
    }

    // Cells are written as 'a' + player; a character that names no player counts as none,
    // so a damaged file cannot put a player number beyond the tables into the map.
    bool influence() {
        for (int y = 1; y <= s_.mapHeight; ++y) {
            if (!next()) return false;
            const int n = std::min(s_.mapWidth, static_cast<int>(line_.size()));
            for (int x = 1; x <= n; ++x) {
                // 'c' gives player 2, while 'A' gives 65 - 97 = -32 and so becomes 0.
                const int value = static_cast<unsigned char>(line_[x - 1]) - 'a';
                s_.influence(x, y) = value >= 0 && value <= kMaxPlayers ? value : 0;
            }
        }
        return true;
    }

    // Stores line_ as the clan's text and lengthens short ones: a line of 60 characters is padded
    // to 67, an empty one to 42, and one of 67 or more stays as it is.
    void storeClan(ClanRecord& clan) {
        clan.text = line_;
        if (clan.text.size() < kPaddedClanLength)
            clan.text.padTo(std::min(kPaddedClanLength, clan.text.size() + kMaxClanPadding));
    }

    bool clans() {
        for (int p = 1; p <= s_.playerCount; ++p) {
            PlayerState& pl = s_.players[p];
            int n;
            if (!count(n)) return false;
            pl.clanCount = std::min(n, kMaxClans);
            // Runs to n, the number in the file, and not to clanCount. Stopping at the table size
            // would leave clan lines unread, and the next of them would be taken for the following
            // player's count.
            for (int c = 1; c <= n; ++c) {
                if (!next()) return false;
                if (c <= kMaxClans) storeClan(pl.clans[c]);
            }
        }
        return true;
    }

    // A step outside 1-24 is read to stay in step with the file but not stored.
    bool stepClans(int step) {
        const bool store = step >= 1 && step <= kMaxSteps;
        for (int p = 1; p <= s_.playerCount; ++p) {
            PlayerState& pl = s_.players[p];
            int n;
            if (!count(n)) return false;
            // Each stored step sets the shared count anew, so the last step section read decides
            // it. Files from Writer give the same number in each of them.
            if (store) pl.stepClanCount = std::min(n, kMaxClans);
            for (int c = 1; c <= n; ++c) {
                if (!next()) return false;
                if (store && c <= kMaxClans) storeClan(pl.stepClans[c][step]);
            }
        }
        return true;
    }

    bool artefacts() {
        for (int p = 1; p <= s_.playerCount; ++p) {
            PlayerState& pl = s_.players[p];
            int n;
            if (!count(n)) return false;
            pl.artefactCount = std::min(n, kMaxArtefacts);
            for (int a = 0; a < n; ++a) {
                if (!next()) return false;
                if (a < kMaxArtefacts) pl.artefacts[a] = line_;
            }
        }
        return true;
    }

    bool settlements() {
        int n;
        if (!count(n)) return false;
        s_.settlementCount = std::min(n, kMaxSettlements);
        for (int i = 1; i <= n; ++i) {
            // Null for settlements beyond the table: their text and field lines are still read,
            // but dropped.
            SettlementRecord* settlement = i <= kMaxSettlements ? &s_.settlements[i] : nullptr;
            if (!next()) return false;
            if (settlement) settlement->setText(line_);
            for (int f = 1; f <= SettlementRecord::kFieldSlots; ++f) {
                if (!next()) return false;
                if (settlement) settlement->setField(f, line_);
            }
        }
        return true;
    }

    bool magicOrders() {
        int n;
        if (!count(n)) return false;
        s_.magicOrderCount = std::min(n, kMaxMagicOrders);
        for (int i = 1; i <= n; ++i) {
            if (!next()) return false;
            if (i <= kMaxMagicOrders) s_.magicOrders[i] = line_;
        }
        return true;
    }

    bool messages(MessageList PlayerState::*field) {
        for (int p = 1; p <= s_.playerCount; ++p) {
            MessageList& list = s_.players[p].*field;
            int n;
            if (!count(n)) return false;
            list.count = std::min(n, kMaxMessages);
            for (int i = 1; i <= n; ++i) {
                if (!next()) return false;
                if (i <= kMaxMessages) list.entries[i] = line_;
            }
        }
        return true;
    }

    GameState& s_;
    LineReader& in_;
    // The current line, in the reader's buffer until the next line is read.
    std::string_view line_;
    bool sawLast_ = false;
};

}  // namespace

// The width of 3 is a minimum: round 5 gives "runde005", round 1234 gives "runde1234".
std::string roundFileStem(int round) { return fmt::sprintf("runde%03d", round); }

std::string roundFileName(int round) { return roundFileStem(round) + ".dat"; }

std::optional<int> numberInFileName(std::string_view name, std::string_view prefix, std::size_t minDigits,
                                    std::string_view suffix) {
    // The length test comes first so that the substr calls stay in range and prefix, digits and
    // suffix cannot overlap. With "runde", 3 and ".dat" a name needs 5 + 3 + 4 = 12 characters:
    // "RUNDE012.DAT" gives 12, "runde12.dat" has 11 and gives none.
    if (name.size() < prefix.size() + minDigits + suffix.size() ||
        !equalsIgnoreCaseAscii(name.substr(0, prefix.size()), prefix) ||
        !equalsIgnoreCaseAscii(name.substr(name.size() - suffix.size()), suffix))
        return std::nullopt;
    const std::string_view digits = name.substr(prefix.size(), name.size() - prefix.size() - suffix.size());
    if (digits.find_first_not_of("0123456789") != std::string_view::npos) return std::nullopt;
    long long value = 0;
    // Capping after each digit keeps the next multiplication within long long, however many digits
    // there are. Numbers too large for an int all come out as the largest int.
    for (char c : digits) value = std::min<long long>(value * 10 + (c - '0'), std::numeric_limits<int>::max());
    return static_cast<int>(value);
}

// More than three digits are accepted, so "runde0005.dat" also gives 5, although roundFileName(5)
// is "runde005.dat".
std::optional<int> roundOfRoundFileName(std::string_view name) { return numberInFileName(name, "runde", 3, ".dat"); }

bool writeRoundFile(const GameState& state, const DataFolder& folder, NoticeSink& notices) {
    Writer writer(state);
    if (folder.writeFile(roundFileName(state.round), writer.write())) return true;
    notices.notice(NoticeKind::Warning, notOpenedText(state.round));
    return false;
}

RoundFileDamage readRoundFileChecked(GameState& state, LineReader& lines) {
    // Sections absent from the file and cells beyond short rows keep what is in the state, so it
    // is reset first; otherwise values of a round loaded earlier would show through. Whatever the
    // verdict below, the state keeps what was read up to then.
    resetState(state);
    Reader reader(state, lines);
    const bool wholeSections = reader.read();
    state.currentStep = 0;
    // Asked first, because a failed read looks to Reader just like a file that ends early and
    // would be reported as one of the kinds of damage below.
    if (lines.failed()) return RoundFileDamage::ReadError;
    if (!wholeSections) return RoundFileDamage::EndsInsideSection;
    // The program writes "ZAT :" last: a file without it was cut short. Other sections may
    // be missing or come in any order, as before.
    if (!reader.sawLastSection()) return RoundFileDamage::EndsBeforeLastSection;
    // Counts below 0 were clamped to 0 while reading, so they end up here too.
    if (state.playerCount < 1 || state.mapWidth < 1 || state.mapHeight < 1) return RoundFileDamage::NoGame;
    return RoundFileDamage::None;
}

bool readRoundFile(GameState& state, LineReader& lines) {
    return readRoundFileChecked(state, lines) == RoundFileDamage::None;
}

// Gives the predicate of a sentence without its subject; the caller puts the file name in front,
// as in "runde005.dat endet mitten in einem Abschnitt".
std::string describe(RoundFileDamage damage) {
    switch (damage) {
        case RoundFileDamage::None: return "ist vollständig"_cp;
        case RoundFileDamage::ReadError: return "konnte nicht bis zum Ende gelesen werden";
        case RoundFileDamage::EndsInsideSection: return "endet mitten in einem Abschnitt";
        case RoundFileDamage::EndsBeforeLastSection: return "endet vor ihrem letzten Abschnitt \"ZAT :\"";
        case RoundFileDamage::NoGame: return "enthält keine Partie (keine Reiche oder keine Kartengröße)"_cp;
    }
    // Reached only by a value that is none of the enumerators. The switch has no default, so
    // compilers can warn when a new kind of damage lacks its text.
    return "ist beschädigt"_cp;
}

bool readRoundFile(GameState& state, int round, const DataFolder& folder, NoticeSink& notices) {
    // Set even when nothing is loaded. On a negative round, which fails without a notice, or a
    // file that does not open, the rest of the state stays as it was.
    state.currentStep = 0;
    if (round < 0) return false;
    int error = 0;
    auto lines = folder.openLines(roundFileName(round), kMaxLineLength, &error);
    if (!lines) {
        notices.notice(NoticeKind::Warning, error == EFBIG ? tooLargeText(roundFileName(round)) : notOpenedText(round));
        return false;
    }
    // From here on the previous state is gone, even when the file turns out damaged: a false
    // result may leave a partly filled state behind.
    const RoundFileDamage damage = readRoundFileChecked(state, *lines);
    if (damage == RoundFileDamage::None) return true;
    // It was opened: what is wrong is what it holds.
    notices.notice(NoticeKind::Warning, fmt::format("{} {}", roundFileName(round), describe(damage)));
    return false;
}

}  // namespace torvinel
