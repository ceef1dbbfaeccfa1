/*
 * Reads result files for two purposes. SectionReader loads the lines of one file and fills the
 * game state section by section, while digestResultFile makes a single pass that keeps only map
 * rows, people views and the names met. ResultCache holds those digests, the merged map layers and
 * a name index saved on disk, and checks digests and index entries against the file's signature
 * before using them. readResultFile joins both: it loads the sections of the requested round
 * first, then collects names from round 0 up to that round through the cache, and saves the index
 * last.
 */
#include "state/result_reader.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <optional>
#include <string_view>

#include <fmt/format.h>
#include <fmt/printf.h>

#include "state/file_bounds.h"
#include "state/game_folder.h"

namespace torvinel {
namespace {

// Longer lines are cut; rows, records and messages are all far shorter.
constexpr std::size_t kMaxLineLength = 1024;
// The digest does not look at the map's real height, so it keeps as many rows as the largest map
// could have. On a smaller map the surplus rows are lines of whatever follows; loadMapView cuts
// them off by its own height.
constexpr int kMaxRows = kMaxHeight;
// This title is exactly 35 characters long, which is why the step number is looked for at offset
// 35; the two constants have to change together.
constexpr std::string_view kStepOwnTitle = "----Zwischenschritt eigene Bewohner";
// The step number starts at the 36th character of that title line.
constexpr std::size_t kStepNumberOffset = 35;

std::string notOpenedText(int round, int player) {
    return fmt::sprintf("Resultfile %s kann nicht geoeffnet werden !", resultFileName(round, player));
}


// ---------------------------------------------------------------------------------------
// Digest: one pass over a file for the map and the name search

PeopleLine ownLine(std::string_view line) {
    PeopleLine entry;
    // Taking the first five characters works on a shorter line too, but substr(5) throws when the
    // line has fewer than five, hence the size checks below.
    entry.field = parseCoord(line.substr(0, 5));
    entry.people = line.size() > 5 ? leadingInt(line.substr(5)) : 0;
    // The stance sits at index 9, right behind a four-character number: "0120v" after the position
    // gives 120 people and stance 'v'. A line that ends earlier leaves hasStance unset, and
    // loadMapView then keeps the blank stance.
    if (line.size() > 9) {
        entry.stance = line[9];
        entry.hasStance = true;
    }
    return entry;
}

PeopleLine foreignLine(std::string_view line) {
    PeopleLine entry;
    entry.field = parseCoord(line.substr(0, 5));
    // A 'j' in place of the number is stored as -1, which keeps it apart from a real count and
    // from 0, the value of a line without a number.
    if (line.size() > 5 && line[5] == 'j')
        entry.people = -1;
    else
        entry.people = line.size() > 5 ? leadingInt(line.substr(5)) : 0;
    return entry;
}

// Reads the lines of one people view: own lines up to the first line beginning with '-'
// (the foreign section's title), then foreign lines up to the next such line.
struct PeopleCapture {
    // The phases only move forward, one step for each line that begins with '-'; those lines
    // themselves are never stored as people.
    enum class Phase { Own, Foreign, Done };
    // Points at an element of the digest's steps, so the digest must outlive the capture and stay
    // where it is.
    PeopleView* view;
    Phase phase = Phase::Own;

    void take(std::string_view line) {
        const bool dash = !line.empty() && line[0] == '-';
        if (phase == Phase::Own) {
            if (dash)
                phase = Phase::Foreign;
            else
                view->own.push_back(ownLine(line));
        } else if (phase == Phase::Foreign) {
            if (dash)
                phase = Phase::Done;
            else
                view->foreign.push_back(foreignLine(line));
        }
    }
};

// The name between pattern and the terminator that follows it, for every occurrence.
void findNames(std::string_view line, std::string_view pattern, std::string_view terminator,
               std::vector<std::string>& out) {
    // The search goes on one character behind the last hit, so a line with several reports yields
    // all their names. "Kampf gegen Rothgar (" with the terminator " (" gives "Rothgar".
    for (std::size_t at = line.find(pattern); at != std::string_view::npos; at = line.find(pattern, at + 1)) {
        const std::size_t begin = at + pattern.size();
        const std::size_t end = line.find(terminator, begin);
        // If no terminator follows this occurrence, none can follow a later one either, so the
        // rest of the line need not be searched.
        if (end == std::string_view::npos) break;
        out.emplace_back(line.substr(begin, end - begin));
    }
}

// ---------------------------------------------------------------------------------------
// Sections of readResultFile

struct NumberSection {
    std::string title;
    // A pointer to member lets one loop in read() fill all the plain number fields of players[0];
    // a new number section needs just a new row in its table.
    int PlayerState::*field;
};

// Titles are matched as prefixes, so a title that is the beginning of another one would also find
// that other section. Those marked _cp hold an umlaut and must be in the encoding of the file's
// lines to match.
const std::vector<NumberSection>& resourceSections() {
    static const std::vector<NumberSection> sections = {
        {"----Nahrungs-Vorrat", &PlayerState::food},
        {"----Johoos", &PlayerState::johoos},
        {"----Holz-Vorrat", &PlayerState::wood},
        {"----Stein-Vorrat", &PlayerState::stone},
        {"----Dünger-Vorrat"_cp, &PlayerState::fertilizer},
        {"----Gold-Vorrat", &PlayerState::gold},
        {"----Edelstein-Vorrat", &PlayerState::gems},
        {"----Nahrungs-Zuwachs", &PlayerState::foodGain},
        {"----Johoo-Zuwachs", &PlayerState::johooGain},
        {"----Holz-Zuwachs", &PlayerState::woodGain},
        {"----Stein-Zuwachs", &PlayerState::stoneGain},
        {"----Dünger-Zuwachs"_cp, &PlayerState::fertilizerGain},
        {"----Gold-Zuwachs", &PlayerState::goldGain},
        {"----Edelstein-Zuwachs", &PlayerState::gemsGain},
        {"----Nahrungs-Verbrauch", &PlayerState::foodUse},
        {"----Johoo-Verbrauch", &PlayerState::johooUse},
        {"----Holz-Verbrauch", &PlayerState::woodUse},
        {"----Stein-Verbrauch", &PlayerState::stoneUse},
        {"----Dünger-Verbrauch"_cp, &PlayerState::fertilizerUse},
        {"----Gold-Verbrauch", &PlayerState::goldUse},
        {"----Edelstein-Verbrauch", &PlayerState::gemsUse},
    };
    return sections;
}

const std::vector<NumberSection>& scoreSections() {
    static const std::vector<NumberSection> sections = {
        {"----Macht-Punktzahl", &PlayerState::powerScore},
        {"----Ruhm-Punktzahl", &PlayerState::fameScore},
        {"----Besitz-Punktzahl", &PlayerState::propertyScore},
        {"----Punktzahl", &PlayerState::score},
        {"----Siegpunkte", &PlayerState::victoryPoints},
    };
    return sections;
}

// The lines of one file, read once; each section is then looked up on its own, and the last
// line that begins with a title (in any letter case) starts that section.
class SectionReader {
public:
    // Consumes the whole reader at once, so that sections can be looked up in any order
    // afterwards. titleLines_ holds indexes into lines_, noted just before the line is appended.
    SectionReader(GameState& state, AllyList& allies, int player, bool latest, LineReader& in)
        : s_(state), allies_(allies), player_(player), latest_(latest) {
        std::string line;
        while (in.next(line)) {
            // More lines than a result file holds: given up before they cost memory.
            if (lines_.size() == maxFileLines(FileKind::ResultFile)) {
                // Both lists are emptied together, since titleLines_ would otherwise point at
                // lines that are gone. read() can still be called and then finds no section.
                tooLong_ = true;
                lines_.clear();
                titleLines_.clear();
                break;
            }
            // Only lines that begin with the dashes can be titles.
            if (line.starts_with("--")) titleLines_.push_back(lines_.size());
            lines_.push_back(line);
        }
    }

    bool tooLong() const { return tooLong_; }

    // The titles of the sections that were looked for and not found.
    std::vector<std::string> read() {
        // The data of the file's own player goes into players[0], whatever the player's number is;
        // player_ itself serves only to resolve '*' in the influence map.
        PlayerState& own = s_.players[0];
        s_.gameName.clear();
        text("----Partie", s_.gameName);

        // The size applies when the section is missing. It has to be settled before influence(),
        // which loops over mapWidth and mapHeight.
        s_.mapWidth = 52;
        s_.mapHeight = 40;
        if (auto at = find("----Dimension des Spielfelds")) {
            std::size_t i = *at;
            number(i, s_.mapWidth);
            number(i, s_.mapHeight);
            s_.mapWidth = std::clamp(s_.mapWidth, 0, kMaxWidth);
            s_.mapHeight = std::clamp(s_.mapHeight, 0, kMaxHeight);
        }

        own.playerName.clear();
        text("----Name", own.playerName);
        own.realmName.clear();
        text("----Reichname", own.realmName);

        s_.playerCount = 12;
        if (auto at = find("----Zahl der Spieler")) {
            std::size_t i = *at;
            number(i, s_.playerCount);
            // playerLimit() replaces the number just read before it is used as a loop bound for
            // the players table below.
            s_.playerCount = s_.playerLimit();
        }

        // Cleared first, so that a short or missing list leaves empty names instead of those from
        // an earlier load.
        for (int p = 0; p <= s_.playerCount; ++p) s_.players[p].realName.clear();
        if (auto at = find("----Spielername real")) {
            std::size_t i = *at;
            for (int p = 1; p <= s_.playerCount && i < lines_.size(); ++p) s_.players[p].realName = lines_[i++];
        }

        own.victoryCondition = 3;
        number("----Siegbedingung", own.victoryCondition);

        influence();
        clans();
        settlements();
        number("----Gewonnene Kämpfe"_cp, own.wonFights);
        alliesSection();
        // These numbers are not reset beforehand: when a title is missing, the field keeps the
        // value the state had before the call. The same holds for the lists of clans, settlements,
        // allies, artefacts and messages.
        for (const auto& section : resourceSections()) number(section.title, own.*section.field);
        artefacts();
        own.recomputeSightRange();
        messages();
        for (const auto& section : scoreSections()) number(section.title, own.*section.field);

        s_.averageScore = s_.lowestScore = s_.highestScore = 0;
        number("----Punktedurchschnitt", s_.averageScore);
        number("----minimale Punkte", s_.lowestScore);
        number("----maximale Punkte", s_.highestScore);

        // Only the newest round's file sets this text. For an older round it stays as it was, and
        // the title is not counted as missing.
        if (latest_) text("----ZAT", s_.zatText);
        // Moves the list out, so read() is meant to be called once per reader.
        return std::move(missing_);
    }

private:
    // The index of the first line after the last title line, if the title occurs; a title
    // that does not occur is noted as missing.
    std::optional<std::size_t> find(std::string_view title) {
        // Searching from the back makes the last matching title win. The result may equal
        // lines_.size() when the title is the very last line, so callers have to check the index
        // before they use it.
        for (auto it = titleLines_.rbegin(); it != titleLines_.rend(); ++it)
            if (startsWithIgnoreCaseAscii(lines_[*it], title)) return *it + 1;
        missing_.emplace_back(title);
        return std::nullopt;
    }

    // Reads a number at line i and moves on; a missing line leaves the value.
    void number(std::size_t& i, int& value) const {
        // Besides storing the value, this advances the caller's index, so that consecutive calls
        // read consecutive lines, as for width and height.
        if (i < lines_.size()) value = leadingInt(lines_[i++]);
    }
    void number(std::string_view title, int& value) {
        if (auto at = find(title)) number(*at, value);
    }
    template <std::size_t N>
    void text(std::string_view title, FixedText<N>& slot) {
        if (auto at = find(title); at && *at < lines_.size()) slot = lines_[*at];
    }

    // The count at the head of a list, limited to the table and to the lines that follow.
    int count(std::size_t& i, int capacity) const {
        // The list loops index lines_ without a check of their own and rely on this limit. If the
        // file says 500 and the table has room for 300 but only 3 lines follow, the result is 3; a
        // negative count gives 0.
        int n = 0;
        number(i, n);
        // The inner min keeps the unsigned subtraction from wrapping around when i already lies
        // behind the last line.
        const auto available = static_cast<long long>(lines_.size() - std::min(i, lines_.size()));
        return static_cast<int>(std::clamp<long long>(n, 0, std::min<long long>(capacity, available)));
    }

    // '*' is the reader's own player, a blank no one, a letter 'a' + player; a character that
    // names no player counts as none, so a damaged file cannot put a number beyond the
    // tables into the map.
    void influence() {
        auto at = find("----Einfluss");
        if (!at) return;
        std::size_t i = *at;
        for (int y = 1; y <= s_.mapHeight && i < lines_.size(); ++y, ++i) {
            const std::string& row = lines_[i];
            for (int x = 1; x <= s_.mapWidth; ++x) {
                // A row shorter than the map counts as blank on the right, which means no owner.
                const char c = x <= static_cast<int>(row.size()) ? row[x - 1] : ' ';
                // 'c' gives 99 - 97 = 2, player 2. A capital 'A' gives 65 - 97 = -32 and becomes 0
                // through the range check in the next statement.
                int value = c == '*' ? player_ : c == ' ' ? 0 : static_cast<unsigned char>(c) - 'a';
                s_.influence(x, y) = value >= 0 && value <= kMaxPlayers ? value : 0;
            }
        }
    }

    void clans() {
        auto at = find("----Sippen");
        if (!at) return;
        std::size_t i = *at;
        PlayerState& own = s_.players[0];
        // count() also moves i past the count line, so the loop starts at the first clan.
        own.clanCount = count(i, kMaxClans);
        for (int c = 0; c < own.clanCount; ++c) own.clans[c].text = lines_[i++];
    }

    void settlements() {
        auto at = find("----Siedlungen");
        if (!at) return;
        std::size_t i = *at;
        s_.settlementCount = count(i, kMaxSettlements);
        for (int k = 0; k < s_.settlementCount; ++k) {
            s_.settlements[k].setText(lines_[i++]);
            // Without this, the fields of the settlement that held this slot before would stay
            // attached to the new one.
            s_.settlements[k].clearFields();  // the result file does not list them
        }
    }

    void alliesSection() {
        auto at = find("----Verbuendete");
        if (!at) return;
        std::size_t i = *at;
        // Only the entries below count are overwritten; older ones behind it stay in the table, so
        // readers must go by count.
        allies_.count = count(i, kMaxAllies);
        for (int k = 0; k < allies_.count; ++k) allies_.names[k] = lines_[i++];
    }

    void artefacts() {
        auto at = find("----Artefakte");
        if (!at) return;
        std::size_t i = *at;
        PlayerState& own = s_.players[0];
        own.artefactCount = count(i, kMaxArtefacts);
        for (int k = 0; k < own.artefactCount; ++k) own.artefacts[k] = lines_[i++];
    }

    void messages() {
        auto at = find("----Mitteilungen");
        if (!at) return;
        std::size_t i = *at;
        MessageList& list = s_.players[0].messages;
        list.count = count(i, kMaxMessages);
        for (int k = 0; k < list.count; ++k) list.entries[k] = lines_[i++];
    }

    GameState& s_;
    AllyList& allies_;
    const int player_;
    const bool latest_;
    // Kept for the life of the reader because the sections are looked up by title, not in file
    // order.
    std::vector<std::string> lines_;
    std::vector<std::size_t> titleLines_;
    std::vector<std::string> missing_;
    bool tooLong_ = false;
};

}  // namespace


// The result is grouped by pattern, not by position in the line, and may hold a name twice;
// digestResultFile drops the repeats.
std::vector<std::string> namesInLine(std::string_view line) {
    std::vector<std::string> names;
    findNames(line, "Kampf gegen ", " (", names);
    findNames(line, "Kontakt mit ", " /", names);
    findNames(line, " steht ", " mit ", names);
    return names;
}

ResultDigest digestResultFile(LineReader& lines) {
    ResultDigest d;
    // Above 0 rows are being taken, and 0 means finished. As it never returns to -1, a second
    // title of the same kind is ignored.
    int symbolRowsLeft = -1;  // -1: the title was not seen yet
    int heightRowsLeft = -1;
    // Several views can be open at once: a title that comes while an earlier view is still at its
    // own lines moves that one to Foreign and opens another.
    std::vector<PeopleCapture> captures;
    std::string line;
    std::size_t count = 0;
    while (lines.next(line)) {
        if (++count > maxFileLines(FileKind::ResultFile)) {
            // Discards what was gathered, so a digest marked tooLong never carries half a file;
            // ResultCache::digest refuses to keep it.
            d = {};
            d.tooLong = true;
            break;
        }
        const std::string_view view = line;
        // Rows and people are taken before the titles are checked. In the other order a title line
        // would be stored as the first row of its own section, or would push its own view straight
        // on to Foreign.
        if (symbolRowsLeft > 0) {
            d.symbolRows.emplace_back(view.substr(0, kMaxWidth));
            --symbolRowsLeft;
        }
        if (heightRowsLeft > 0) {
            d.heightRows.emplace_back(view.substr(0, kMaxWidth));
            --heightRowsLeft;
        }
        for (PeopleCapture& capture : captures) capture.take(view);
        std::erase_if(captures, [](const PeopleCapture& c) { return c.phase == PeopleCapture::Phase::Done; });

        if (view.starts_with("--")) {
            if (symbolRowsLeft < 0 && startsWithIgnoreCaseAscii(view, "----Symbole")) symbolRowsLeft = kMaxRows;
            if (heightRowsLeft < 0 && startsWithIgnoreCaseAscii(view, "----Hoehe")) heightRowsLeft = kMaxRows;
            // The first title of each view counts.
            int step = -1;
            // Step 0 is the final state, the one loadMapView shows while currentStep is 0. A step
            // title whose number lies outside 1..kMaxSteps leaves step at -1, and its lines are
            // not captured.
            if (startsWithIgnoreCaseAscii(view, "----eigene Bewohner")) {
                step = 0;
            } else if (startsWithIgnoreCaseAscii(view, kStepOwnTitle) && view.size() > kStepNumberOffset) {
                const int n = leadingInt(view.substr(kStepNumberOffset));
                if (n >= 1 && n <= kMaxSteps) step = n;
            }
            if (step >= 0 && !d.steps[step].found) {
                d.steps[step].found = true;
                captures.push_back({&d.steps[step]});
            }
        }
        // Keeps the order of first appearance, which matters because readResultFile hands out free
        // player slots in that order.
        for (std::string& name : namesInLine(view))
            if (std::find(d.names.begin(), d.names.end(), name) == d.names.end()) d.names.push_back(std::move(name));
    }
    return d;
}

// ---------------------------------------------------------------------------------------
// Cache

ResultCache::Signature ResultCache::signatureOf(const DataFolder& folder, int round, int player) {
    return signatureOfFile(folder, resultFileName(round, player));
}

ResultCache::Signature ResultCache::signatureOfFile(const DataFolder& folder, std::string_view name) {
    // present is set at the very end, once size and time are both known. Any failure on the way
    // returns a signature that callers treat as a missing file.
    Signature sig;
    const std::filesystem::path path = folder.resolve(name);
    if (path.empty()) return sig;
    std::error_code ec;
    if (!std::filesystem::is_regular_file(path, ec)) return sig;
    sig.size = std::filesystem::file_size(path, ec);
    if (ec) return sig;
    sig.written = std::filesystem::last_write_time(path, ec);
    if (ec) return sig;
    sig.present = true;
    return sig;
}

// The signature has to be taken before this call. If the file changes between the two, the digest
// is stored under the older signature, the next look-up does not match, and the file is read
// again.
const ResultDigest* ResultCache::digest(const DataFolder& folder, int round, int player, const Signature& sig) {
    FileKey key{folder.dir().string(), player, round};
    if (!sig.present) {
        // A digest of a file that has vanished is dropped, so that it cannot be served later.
        files_.erase(key);
        return nullptr;
    }
    if (auto it = files_.find(key); it != files_.end() && it->second.signature == sig) return &it->second.digest;
    auto lines = folder.openLines(resultFileName(round, player), kMaxLineLength);
    if (!lines) {
        files_.erase(key);
        return nullptr;
    }
    ++filesRead_;
    ResultDigest digest = digestResultFile(*lines);
    // A read that broke off is not cached, and the old entry goes as well; the next call tries the
    // file again.
    if (lines->failed() || digest.tooLong) {
        files_.erase(key);
        return nullptr;
    }
    FileEntry& entry = files_[key];
    entry.signature = sig;
    entry.digest = std::move(digest);
    // The pointer refers to the cache entry, so it ends with clear() or when this file is found
    // missing, unreadable or changed.
    return &entry.digest;
}

// Returns the stored merge without checking whether it is still current; mergeUpTo compares its
// sources with the present signatures. Width and height belong to the key because the layers were
// cut to that map size.
ResultCache::Merged* ResultCache::merged(const DataFolder& folder, int player, int width, int height, int round) {
    auto it = merged_.find({folder.dir().string(), player, width, height, round});
    return it == merged_.end() ? nullptr : it->second.get();
}

ResultCache::Merged& ResultCache::storeMerged(const DataFolder& folder, int player, int width, int height,
                                              int round) {
    auto& slot = merged_[{folder.dir().string(), player, width, height, round}];
    // Each merge is allocated on its own, so its address stays the same while merged_ grows.
    // mergeUpTo depends on this, as it holds a pointer to the previous round while storing the
    // next.
    if (!slot) slot = std::make_unique<Merged>();
    return *slot;
}

// Names not yet saved are lost here, and pointers handed out earlier become invalid.
void ResultCache::clear() {
    files_.clear();
    merged_.clear();
    nameIndexes_.clear();
}

// ---------------------------------------------------------------------------------------
// Name index

namespace {

// nameIndex compares the whole first line with this text, so changing it makes existing index
// files count as damaged and be rebuilt.
constexpr std::string_view kIndexHead = "torvinel names 1";
// More than any index of a real game holds; a larger file is not read.
constexpr std::uintmax_t kMaxIndexSize = 16u << 20;
constexpr int kMaxIndexNames = 10000;

std::optional<long long> wholeNumber(std::string_view text) {
    long long value = 0;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // The number must fill the entire field: "12x" and an empty field give nothing, "-5" gives -5,
    // which is why nameIndex checks the ranges itself.
    if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return value;
}

}  // namespace

std::string nameIndexFileName(int player) { return fmt::format("{}names.{:02d}", kHiddenPrefix, player); }

ResultCache::NameIndex& ResultCache::nameIndex(const DataFolder& folder, int player) {
    // The entry is created before the file is looked at, so a missing or unreadable index stays as
    // an empty one and the file is not tried again until clear().
    auto [it, added] = nameIndexes_.try_emplace({folder.dir().string(), player});
    NameIndex& index = it->second;
    if (!added) return index;
    const std::string name = nameIndexFileName(player);
    const Signature sig = signatureOfFile(folder, name);
    if (!sig.present || sig.size > kMaxIndexSize) return index;
    auto lines = folder.openLines(name, kMaxLineLength + 16);
    if (!lines) return index;
    // "R round size time count" and then count names, for each round.
    std::string line;
    bool valid = lines->next(line) && line == kIndexHead;
    while (valid && lines->next(line)) {
        std::vector<std::string_view> fields;
        for (std::string_view rest = line; valid;) {
            const std::size_t space = rest.find(' ');
            // For the last field space is npos, and substr then takes all that is left. "R 3 5120
            // 77 2" splits into five fields: round 3, size 5120, time 77 and two names to follow.
            fields.push_back(rest.substr(0, space));
            if (space == std::string_view::npos) break;
            rest.remove_prefix(space + 1);
        }
        std::optional<long long> round, size, time, count;
        // The test for five fields comes first and guards the accesses after it. The time has no
        // range check, since a tick count may be negative.
        valid = fields.size() == 5 && fields[0] == "R" && (round = wholeNumber(fields[1])) &&
                (size = wholeNumber(fields[2])) && (time = wholeNumber(fields[3])) &&
                (count = wholeNumber(fields[4])) && *round >= 0 && *round < kMaxRound && *size >= 0 &&
                *count >= 0 && *count <= kMaxIndexNames;
        if (!valid) break;
        NamesEntry entry;
        entry.signature.present = true;
        entry.signature.size = static_cast<std::uintmax_t>(*size);
        entry.signature.written = std::filesystem::file_time_type(std::filesystem::file_time_type::duration(*time));
        // Names are taken by count and not up to the next "R" line, because a name may itself
        // begin with "R ".
        for (long long k = 0; valid && k < *count; ++k) {
            valid = lines->next(line);
            entry.names.push_back(line);
        }
        index.rounds[static_cast<int>(*round)] = std::move(entry);
    }
    if (!valid || lines->failed()) {
        // One bad entry discards all rounds: after it there is no telling where the next entry
        // begins.
        index.rounds.clear();
        index.changed = true;  // written anew once names are found
    }
    return index;
}

const std::vector<std::string>* ResultCache::names(const DataFolder& folder, int round, int player,
                                                   const Signature& sig) {
    if (!sig.present) {
        files_.erase({folder.dir().string(), player, round});
        return nullptr;
    }
    // The sources are tried from cheapest to dearest: a digest in memory, the saved index, and
    // last the result file itself.
    if (auto it = files_.find({folder.dir().string(), player, round}); it != files_.end() && it->second.signature == sig)
        return &it->second.digest.names;
    NameIndex& index = nameIndex(folder, player);
    if (auto it = index.rounds.find(round); it != index.rounds.end() && it->second.signature == sig)
        return &it->second.names;
    const ResultDigest* read = digest(folder, round, player, sig);
    if (!read) return nullptr;
    // The names are copied into the index, so that after saveNames a later run can do without
    // reading this file.
    index.rounds[round] = NamesEntry{sig, read->names};
    index.changed = true;
    return &read->names;
}

void ResultCache::saveNames(const DataFolder& folder, int player) {
    auto it = nameIndexes_.find({folder.dir().string(), player});
    // While the folder has a transaction nothing is written, but changed stays set, so a later
    // call can still save.
    if (it == nameIndexes_.end() || !it->second.changed || folder.transaction()) return;
    NameIndex& index = it->second;
    std::string text(kIndexHead);
    text += '\n';
    for (const auto& [round, entry] : index.rounds) {
        // A name the line reader would not give back as it is stays out; its file is read.
        if (std::any_of(entry.names.begin(), entry.names.end(), [](const std::string& n) {
                return n.size() > kMaxLineLength || n.find_first_of("\r\n") != std::string::npos;
            }))
            continue;
        // The order of the fields must match what nameIndex parses, and the time is written as a
        // raw tick count, so that the signature compares equal when read back.
        text += fmt::format("R {} {} {} {}\n", round, entry.signature.size,
                            static_cast<long long>(entry.signature.written.time_since_epoch().count()),
                            entry.names.size());
        for (const std::string& n : entry.names) {
            text += n;
            text += '\n';
        }
    }
    // A cache: written under a hidden name and renamed into place, without waiting for the
    // disk; an index lost or torn in a crash is only read as empty.
    std::filesystem::path temp;
    const std::string name = nameIndexFileName(player);
    const int fd = createHiddenFile(folder.dir(), "tmp", name, temp);
    if (fd < 0) return;
    // The rename happens only after writing and closing succeeded, so a partly written text does
    // not replace the existing index. If the rename fails, the temporary file is removed.
    if (closeWrittenOrRemove(fd, writeAll(fd, text), temp) &&
        std::rename(temp.c_str(), (folder.dir() / name).c_str()) != 0)
        ::unlink(temp.c_str());
    index.changed = false;
}

// ---------------------------------------------------------------------------------------
// readResultFile

std::vector<std::string> readResultSections(GameState& state, AllyList& allies, int player, bool latest,
                                            LineReader& lines, bool* tooLong) {
    SectionReader reader(state, allies, player, latest, lines);
    // The constructor has already read everything, so the flag is known before read(), which fills
    // in the defaults even for a file that was too long.
    if (tooLong) *tooLong = reader.tooLong();
    return reader.read();
}

bool readResultFile(GameState& state, AllyList& allies, int round, int player, int latestRound,
                    const DataFolder& folder, NoticeSink& notices, ResultCache* cache, ResultFileCheck* check) {
    ResultCache scratch;
    if (!cache) cache = &scratch;
    bool ok = true;

    const std::string name = resultFileName(round, player);
    int error = 0;
    auto lines = folder.openLines(name, kMaxLineLength, &error);
    if (check) *check = {};
    if (lines) {
        bool tooLong = false;
        std::vector<std::string> missing =
            readResultSections(state, allies, player, round == latestRound, *lines, &tooLong);
        // failed() has to be asked after the reading. By then the state has been filled, so a
        // caller that gets false must not rely on its values.
        if (tooLong || lines->failed()) {
            // Half a file read is no file read: its values would be defaults, not what it says.
            error = tooLong ? EFBIG : EIO;
        } else if (check) {
            check->opened = true;
            check->missingSections = std::move(missing);
        }
    }
    if (error != 0) {
        notices.notice(NoticeKind::Warning, error == EFBIG ? tooLargeText(name) : notOpenedText(round, player));
        if (check) check->openError = error;
        ok = false;
    }

    // The names of the realms the own clans met, from the reports of every round so far.
    const int players = state.playerLimit();
    // Rounds run upwards, so realms met earlier get the lower free slots.
    for (int k = 0; k <= round; ++k) {
        const std::vector<std::string>* names = cache->names(folder, k, player, ResultCache::signatureOf(folder, k, player));
        if (!names) {
            // The requested round was reported above; without this check the same file would give
            // a second notice.
            if (k == round && error != 0) continue;  // said above
            notices.notice(NoticeKind::Warning, notOpenedText(k, player));
            ok = false;
            continue;
        }
        for (const std::string& found : *names) {
            // Converted before comparing, so that a long name is matched in the same form in which
            // the table stores it.
            const FixedText<kNameLength> name(found);
            bool known = false;
            int empty = 0;
            for (int q = 1; q <= players; ++q) {
                const auto& slot = state.players[q].playerName;
                if (slot == name) known = true;
                if (slot.empty() && empty == 0) empty = q;
            }
            // With slots 1 and 2 taken and 3 and 5 free, a new name goes into 3. Known names are
            // skipped, and once the table is full further names are dropped.
            if (!known && empty != 0) state.players[empty].playerName = name;
        }
    }
    // Saved once after the loop, so several newly read rounds cost a single write.
    cache->saveNames(folder, player);
    state.currentStep = 0;
    return ok;
}

// An empty string means that nothing is wrong. With three sections missing, the text names the
// first and adds "und 2 weitere".
std::string resultFileProblem(const ResultFileCheck& check, std::string_view file) {
    if (!check.opened) {
        if (check.openError == EFBIG) return tooLargeText(file);
        return fmt::format("{} kann nicht gelesen werden{}{}", file, check.openError ? ": " : "",
                           check.openError ? std::strerror(check.openError) : "");
    }
    if (check.missingSections.empty()) return {};
    std::string text = fmt::format("{} ist keine Ergebnisdatei: der Abschnitt \"{}\" fehlt", file,
                                   toUtf8(check.missingSections.front()));
    if (check.missingSections.size() > 1) text += fmt::format(" und {} weitere", check.missingSections.size() - 1);
    return text;
}

}  // namespace torvinel
