#pragma once
// Names of new settlements, clans and artefacts, drawn at random from list files that the
// game master can edit (line 1: the count N, then one name per line), and the built-in
// names of the players of a new game. A list is read once for all the draws of one NameLists
// (an evaluation draws some fifty names).

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "state/data_folder.h"
#include "state/random.h"

namespace torvinel {

inline constexpr int kDefaultPlayerNameCount = 154;

class NameLists {
public:
    // lists: the folder that holds the list files (the working directory).
    NameLists(const DataFolder& lists, Random& random) : lists_(lists), random_(random) {}

    // From "dorf%02d.txt" of the player when it exists, else "dorfnam.txt"; "Dummy" without both.
    std::string settlementName(int player);
    // From "sippen%02d.txt" of the player when it exists, else "sippenam.txt"; "Dummy" without both.
    std::string clanName(int player);
    // Parts from "Artefakte_1.txt", "Artefakte_2.txt", a blank, "Artefakte_3.txt"; at most 100 characters.
    std::string artefactName();
    // A random name of the built-in list.
    std::string defaultPlayerName();
    // The index 0..153 of a random name of the built-in list.
    int defaultPlayerNameIndex();

    // One random line of a list file, or nothing when the file cannot be read.
    std::optional<std::string> drawName(std::string_view fileName);

private:
    // The lines of a list file as read (the count line first); none when it cannot be read.
    const std::optional<std::vector<std::string>>& lines(std::string_view fileName);
    bool exists(const std::string& fileName);

    const DataFolder& lists_;
    Random& random_;
    std::map<std::string, std::optional<std::vector<std::string>>, std::less<>> read_;
    std::map<std::string, bool, std::less<>> exists_;
};

// The built-in player name with index 0..153.
std::string_view defaultPlayerNameAt(int index);

}  // namespace torvinel
