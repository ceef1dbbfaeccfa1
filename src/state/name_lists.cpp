/*
 * Draws random names for settlements, clans and artefacts from list files, and for new players
 * from a built-in table. The file draws go through drawName, which takes its lines from read_;
 * exists_ likewise remembers which files are there. An edit to a list therefore shows up only in a
 * new NameLists. Draws advance the shared generator, so with a fixed seed the order of the calls
 * decides which names come out.
 */
#include "state/name_lists.h"

#include <algorithm>
#include <array>

#include <fmt/format.h>

#include "state/game_state.h"

namespace torvinel {
namespace {

// The size comes from kDefaultPlayerNameCount, which also bounds the draw: with fewer names here
// the last entries would be empty and could still be drawn.
constexpr std::array<std::string_view, kDefaultPlayerNameCount> kPlayerNames = {
    "Aldrin",    "Brisca",   "Corvath",  "Dunelle",  "Eskard",   "Faelwyn",  "Gorrim",   "Halvina",
    "Istren",    "Jorunn",   "Kaldris",  "Lysmere",  "Morwick",  "Nerith",   "Ostrava",  "Pellam",
    "Quenra",    "Rothgar",  "Sefryn",   "Thalmor",  "Ulvane",   "Varesh",   "Wendrel",  "Xandor",
    "Yselde",    "Zorvan",   "Arnwyn",   "Belgrim",  "Cessaly",  "Dravik",   "Elowen",   "Fennick",
    "Galdra",    "Hesketh",  "Ilvara",   "Jastrel",  "Korveth",  "Liorra",   "Maddox",   "Nimrael",
    "Orlenna",   "Pryndis",  "Quillon",  "Rhosvyn",  "Sorrel",   "Tamsin",   "Ulricke",  "Vaelor",
    "Wystan",    "Xiomara",  "Yorvek",   "Zephine",  "Ashgrim",  "Bryndle",  "Caddoc",   "Deverel",
    "Embrith",   "Fyrelle",  "Gunnora",  "Hollin",   "Isbeth",   "Jerrow",   "Kestrin",  "Lamorak",
    "Mirelda",   "Norvald",  "Oriel",    "Perrin",   "Quasten",  "Rowenna",  "Stannor",  "Torwen",
    "Unna",      "Velmira",  "Wulfric",  "Xavra",    "Ysolde",   "Zandrel",  "Alvaro",   "Berengar",
    "Carys",     "Dagmar",   "Eldric",   "Frideswe", "Gisela",   "Haldor",   "Ingvild",  "Jovanka",
    "Kenrick",   "Leofric",  "Malvina",  "Nesrin",   "Osric",    "Petronel", "Quirin",   "Ragnhild",
    "Sigrun",    "Theobald", "Ursel",    "Vigdis",   "Waltheof", "Xenia",    "Yngvar",   "Zelinde",
    "Adalbert",  "Brunhild", "Cuthbert", "Drusilla", "Everard",  "Fenna",    "Godric",   "Hroswitha",
    "Irmgard",   "Jocelin",  "Kunigund", "Lambert",  "Mechtild", "Notburga", "Odilia",   "Pankraz",
    "Radegund",  "Swanhild", "Tankred",  "Utta",     "Volkmar",  "Wigbert",  "Ximena",   "Yrsa",
    "Zdenka",    "Amalric",  "Bertrada", "Cynric",   "Dietlind", "Emmerich", "Farold",   "Gerlinde",
    "Hademar",   "Isgarde", "Jutta",    "Kilian",   "Liutgard", "Meinrad",  "Nanthild", "Ortwin",
    "Plektrud",  "Reinhold", "Sieglind", "Thankmar", "Uodalrich", "Walburga", "Wendelin", "Zacharias",
    "Brängal",  "Jörgen"};

}  // namespace

std::string_view defaultPlayerNameAt(int index) { return kPlayerNames.at(static_cast<std::size_t>(index)); }

// The reference points into read_ and survives later insertions, because std::map does not move
// its elements. A file that could not be opened is stored too, as nullopt, and not tried again.
const std::optional<std::vector<std::string>>& NameLists::lines(std::string_view fileName) {
    auto found = read_.find(fileName);
    if (found != read_.end()) return found->second;
    std::optional<std::vector<std::string>> lines;
    if (auto reader = lists_.openLines(fileName, kNameLength)) {
        lines.emplace();
        std::string line;
        while (reader->next(line)) lines->push_back(line);
    }
    return read_.emplace(std::string(fileName), std::move(lines)).first->second;
}

bool NameLists::exists(const std::string& fileName) {
    auto found = exists_.find(fileName);
    if (found == exists_.end()) found = exists_.emplace(fileName, lists_.exists(fileName)).first;
    return found->second;
}

std::optional<std::string> NameLists::drawName(std::string_view fileName) {
    const auto& list = lines(fileName);
    if (!list) return std::nullopt;
    // With N = 10 the draw gives 0..10 and k is 1..11; 11 comes only from the generator's highest
    // value and is then cut to the names present.
    const int n = list->empty() ? 0 : leadingInt(list->front());
    // Counted wide: a count line of INT_MAX must not overflow when the draw gives N.
    const long long k = static_cast<long long>(random_.upTo(n)) + 1;
    // The k-th name; when the file ends early, the last line that could be read.
    const long long names = static_cast<long long>(list->size()) - 1;
    if (k < 1 || names < 1) return std::string();
    return (*list)[static_cast<std::size_t>(std::min(k, names))];
}

// An own file that exists but cannot be read leads to "Dummy", not to the common list.
std::string NameLists::settlementName(int player) {
    std::string own = fmt::format("dorf{:02d}.txt", player);
    auto name = drawName(exists(own) ? own : "dorfnam.txt");
    return name ? *name : "Dummy";
}

std::string NameLists::clanName(int player) {
    std::string own = fmt::format("sippen{:02d}.txt", player);
    auto name = drawName(exists(own) ? own : "sippenam.txt");
    return name ? *name : "Dummy";
}

std::string NameLists::artefactName() {
    std::string name = drawName("Artefakte_1.txt").value_or("");
    // "Amulett" and "der Ahnen" are two words: the lists hold them without the blank between.
    const std::string second = drawName("Artefakte_2.txt").value_or("");
    if (!name.empty() && !second.empty() && name.back() != ' ' && second.front() != ' ') name += ' ';
    name += second;
    name += ' ';
    name += drawName("Artefakte_3.txt").value_or("");
    if (name.size() > kArtefactNameLength) name.resize(kArtefactNameLength);
    return name;
}

// upTo(154) can return 154 itself, one past the last index, so the result is capped at 153.
int NameLists::defaultPlayerNameIndex() {
    return std::min(random_.upTo(kDefaultPlayerNameCount), kDefaultPlayerNameCount - 1);
}

std::string NameLists::defaultPlayerName() { return toCp1252(defaultPlayerNameAt(defaultPlayerNameIndex())); }

}  // namespace torvinel
