#pragma once
// Reading a player's result files "res%02d_%02d.dat" on the client side: the realm's data
// and numbers of one round (readResultFile), and what the map needs from the current and
// every earlier round (see map_view.h). Both go through a ResultCache, so that files already
// read are read again only when they change.

#include <array>
#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "state/data_folder.h"
#include "state/game_state.h"
#include "state/sinks.h"

namespace torvinel {

inline constexpr int kMaxAllies = kPlayerSlots;

// The realms a player counts as allies, as its result file lists them ("----Verbuendete").
struct AllyList {
    int count = 0;
    std::array<FixedText<kNameLength>, kMaxAllies> names{};  // from 0
};

// One people line of a result file: "%s%4u%c" for own people, "%s%4u" or "%sj" for
// foreign ones. The field is as written; it may lie off the map.
struct PeopleLine {
    FieldXY field;
    int people = 0;     // -1: wild Johoos and no foreign people
    char stance = ' ';  // own people only
    bool hasStance = false;
};

// The own and foreign people of one view (the final state or one movement step).
struct PeopleView {
    bool found = false;
    std::vector<PeopleLine> own;
    std::vector<PeopleLine> foreign;
};

// Everything the map and the name search take from one result file, independent of the
// map's size: the rows that follow the first "----Symbole" and "----Hoehe" (at most 100
// each, as read), the people of the final state (steps[0]) and of the steps 1-24, and the
// realm names the file's reports mention.
struct ResultDigest {
    std::vector<std::string> symbolRows;
    std::vector<std::string> heightRows;
    std::array<PeopleView, kMaxSteps + 1> steps{};
    std::vector<std::string> names;  // in the order found, each once
    bool tooLong = false;            // more lines than a result file holds: nothing kept
};

// Digests a result file from lines already opened.
ResultDigest digestResultFile(LineReader& lines);

// The names a line mentions in the patterns "Kampf gegen NAME (", "Kontakt mit NAME /" and
// " steht NAME mit ", in that order of patterns.
std::vector<std::string> namesInLine(std::string_view line);

// Keeps the digests of result files and the merged map layers of the rounds already merged,
// keyed by game folder, player and round. A file is read again only when its size or time
// of change differs from the time it was read; a missing file is looked for again on every
// use. The cache never changes what the readers produce, only how often files are read.
class ResultCache {
public:
    // What identifies the state of a file on disk; empty when it cannot be opened.
    struct Signature {
        bool present = false;
        std::uintmax_t size = 0;
        std::filesystem::file_time_type written{};
        friend bool operator==(const Signature&, const Signature&) = default;
    };

    // The current signature of the result file of (round, player) in the folder.
    static Signature signatureOf(const DataFolder& folder, int round, int player);
    // The same for any file of the folder (a round file, for caches of round values).
    static Signature signatureOfFile(const DataFolder& folder, std::string_view name);

    // The digest of that file as it is now (read again only when sig differs from the cached
    // one); none when it cannot be opened.
    const ResultDigest* digest(const DataFolder& folder, int round, int player, const Signature& sig);

    // The merged earlier knowledge of rounds 0..round (see map_view.cpp), valid only for the
    // signatures it was merged from and the map size it was merged for.
    struct Merged {
        std::vector<Signature> sources;  // rounds 0..round
        MapLayer symbols;                // newest symbol that is no passing mark, ' ' if none
        MapLayer height;                 // newest height character, ' ' if none
    };
    Merged* merged(const DataFolder& folder, int player, int width, int height, int round);
    Merged& storeMerged(const DataFolder& folder, int player, int width, int height, int round);

    // The realm names the file of (round, player) mentions (ResultDigest::names), as it is
    // now; none when it cannot be opened. Taken from a digest already made, else from the
    // folder's name index (see saveNames), else from the file.
    const std::vector<std::string>* names(const DataFolder& folder, int round, int player, const Signature& sig);
    // Keeps the names found for the player's files in the folder's name index
    // (".torvinel.names.PP"), so that the next process that searches them need not read every
    // earlier file again. Only when names were read from files since the index was loaded;
    // a folder that cannot be written goes without.
    void saveNames(const DataFolder& folder, int player);

    // How many files were read (digested) so far; for tests and measurements.
    long long filesRead() const { return filesRead_; }
    void clear();

private:
    using FileKey = std::tuple<std::string, int, int>;            // folder, player, round
    using MergeKey = std::tuple<std::string, int, int, int, int>;  // folder, player, w, h, round
    using IndexKey = std::tuple<std::string, int>;                // folder, player
    struct FileEntry {
        Signature signature;
        ResultDigest digest;
    };
    struct NamesEntry {
        Signature signature;
        std::vector<std::string> names;
    };
    struct NameIndex {
        std::map<int, NamesEntry> rounds;  // as loaded, then as found
        bool changed = false;
    };
    NameIndex& nameIndex(const DataFolder& folder, int player);

    std::map<FileKey, FileEntry> files_;
    std::map<MergeKey, std::unique_ptr<Merged>> merged_;
    std::map<IndexKey, NameIndex> nameIndexes_;
    long long filesRead_ = 0;
};

// The name index of a player's result files: for each round, the signature of the file the
// names were taken from and the names. Damaged or foreign text gives an empty index.
std::string nameIndexFileName(int player);

// What readResultFile found in the file of the round asked for. Every file the game master
// writes holds every section; a file that lacks one is damaged or no result file at all, and
// its values would be defaults, not what the file says.
struct ResultFileCheck {
    bool opened = false;
    int openError = 0;  // when not opened: the system's error number, EFBIG for a file too large
    std::vector<std::string> missingSections;  // the titles looked for and not found, in reading order
};

// What makes the file checked unusable, as one line naming it ("FILE ist keine Ergebnisdatei:
// der Abschnitt "----Sippen" fehlt und 3 weitere"); empty when it was read whole.
std::string resultFileProblem(const ResultFileCheck& check, std::string_view file);

// Fills the client's state from the result file of round r of player p: game parameters,
// the own realm in player slot 0 (clans and settlements from index 0), the allies, and
// zatText when r is latestRound. Missing sections leave their defaults (52 × 40 map,
// 12 players, victory condition 3, empty names, score statistics 0) or the value from
// before. Then every result file of rounds 0 to r is searched for the names of realms the
// reports mention; a name no player slot 1..playerCount holds goes into the first empty one.
// A file that cannot be opened is reported to notices ("Resultfile res05_01.dat kann nicht
// geoeffnet werden !") and skipped, and the result is false. currentStep is 0 on return.
// Without a cache, a fresh one is used for this call. With a check, what the file of round r
// held is noted there.
bool readResultFile(GameState& state, AllyList& allies, int round, int player, int latestRound,
                    const DataFolder& folder, NoticeSink& notices, ResultCache* cache = nullptr,
                    ResultFileCheck* check = nullptr);

// Fills the state from the lines of one result file already opened (the sections only, no
// name search and no notices). The result is the titles of the sections looked for and not
// found (ResultFileCheck::missingSections). A file of more lines than a result file holds
// is given up unread (every section missing) and `tooLong` (when given) set.
std::vector<std::string> readResultSections(GameState& state, AllyList& allies, int player, bool latest,
                                            LineReader& lines, bool* tooLong = nullptr);

}  // namespace torvinel
