#include "state/name_lists.h"

#include <array>

#include <fmt/format.h>

#include "state/game_state.h"

namespace torvinel {
namespace {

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

std::optional<std::string> NameLists::drawName(std::string_view fileName) {
    auto reader = lists_.openLines(fileName, kNameLength);
    if (!reader) return std::nullopt;
    std::string line;
    int n = reader->next(line) ? leadingInt(line) : 0;
    // Counted wide: a count line of INT_MAX must not overflow when the draw gives N.
    const long long k = static_cast<long long>(random_.upTo(n)) + 1;
    // The k-th name; when the file ends early, the last line that could be read.
    std::string last;
    for (long long i = 0; i < k && reader->next(line); ++i) last = line;
    return last;
}

std::string NameLists::settlementName(int player) {
    std::string own = fmt::format("dorf{:02d}.txt", player);
    auto name = drawName(lists_.exists(own) ? own : "dorfnam.txt");
    return name ? *name : "Dummy";
}

std::string NameLists::clanName(int player) {
    std::string own = fmt::format("sippen{:02d}.txt", player);
    auto name = drawName(lists_.exists(own) ? own : "sippenam.txt");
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

int NameLists::defaultPlayerNameIndex() {
    return std::min(random_.upTo(kDefaultPlayerNameCount), kDefaultPlayerNameCount - 1);
}

std::string NameLists::defaultPlayerName() { return toCp1252(defaultPlayerNameAt(defaultPlayerNameIndex())); }

}  // namespace torvinel
