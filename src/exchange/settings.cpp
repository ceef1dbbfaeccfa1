/*
 * Turns the settings structure into "Key = value" text and back. Both readers reset the structure
 * first, pass each line to readLine, and call finish once after the last line, because its
 * corrections need the final values. Reading is driven by the key table, while settingsText writes
 * from its own list. A new setting therefore needs an entry in both, and its written key must
 * begin with the name in the table.
 */
#include "exchange/settings.h"

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "state/data_folder.h"
#include "state/text.h"

namespace torvinel::exchange {
namespace {

// Selects the conversion and the destination in readLine: both Text kinds write through Key::text,
// Int through Key::number, and Real goes straight to graphicFactor, so its row carries no pointer.
enum class Kind { Text80, Text254, Real, Int };

struct Key {
    const char* name;  // lower case; a line's key counts when it begins with it
    Kind kind;
    // The pointer that belongs to the row's kind must be set, as readLine dereferences it without
    // a test.
    std::string Settings::* text = nullptr;
    int Settings::* number = nullptr;
};

// Searched from the top, and the first name that begins the line's key wins. A name that is the
// beginning of another one would have to stand after it, or the longer one would never be reached.
const Key kKeys[] = {
    {"username", Kind::Text80, &Settings::username},
    {"scrollwidth", Kind::Int, nullptr, &Settings::scrollWidth},
    {"graphicfactor", Kind::Real},
    {"backviewwidth", Kind::Int, nullptr, &Settings::backViewWidth},
    {"typeofgraphic", Kind::Int, nullptr, &Settings::typeOfGraphic},
    {"showsymbol", Kind::Int, nullptr, &Settings::showSymbol},
    {"showeigbew", Kind::Int, nullptr, &Settings::showEigBew},
    {"showfrembew", Kind::Int, nullptr, &Settings::showFremBew},
    {"showjohoos", Kind::Int, nullptr, &Settings::showJohoos},
    {"showbefehl", Kind::Int, nullptr, &Settings::showBefehl},
    {"showhoehe", Kind::Int, nullptr, &Settings::showHoehe},
    {"showletzterzug", Kind::Int, nullptr, &Settings::showLetzterZug},
    {"showneuerzug", Kind::Int, nullptr, &Settings::showNeuerZug},
    {"showbetrfelder", Kind::Int, nullptr, &Settings::showBetrFelder},
    {"gridcolor", Kind::Int, nullptr, &Settings::gridColor},
    {"symbolcolor", Kind::Int, nullptr, &Settings::symbolColor},
    {"oldsymbolcolor", Kind::Int, nullptr, &Settings::oldSymbolColor},
    {"bemerksymbolcolor", Kind::Int, nullptr, &Settings::bemerkSymbolColor},
    {"mitteilsymbolcolor", Kind::Int, nullptr, &Settings::mitteilSymbolColor},
    {"symbolmodescreen", Kind::Int, nullptr, &Settings::symbolModeScreen},
    {"symbolmodeprinter", Kind::Int, nullptr, &Settings::symbolModePrinter},
    {"datapath", Kind::Text254, &Settings::dataPath},
};

// A blank must stand between key and '='. "Username = Red Knight" gives keyEnd 8, eq 9 and
// valueStart 11, so the value is "Red Knight", inner blanks included. "GridColor=5" has no blank
// and is skipped. Blanks at the end stay in the value.
void readLine(Settings& s, std::string_view line) {
    std::size_t keyStart = line.find_first_not_of(' ');
    if (keyStart == std::string_view::npos) return;
    std::size_t keyEnd = line.find(' ', keyStart);
    if (keyEnd == std::string_view::npos) return;  // the key runs to the end: no value
    std::size_t eq = line.find('=', keyEnd);
    if (eq == std::string_view::npos) return;
    std::size_t valueStart = line.find_first_not_of(' ', eq + 1);
    // An empty value leaves the member as it was. The '/' that disables a line counts only in the
    // first column; front() is valid because a non-blank character was found above.
    if (valueStart == std::string_view::npos || line.front() == '/') return;
    std::string_view key = line.substr(keyStart, keyEnd - keyStart);
    std::string_view value = line.substr(valueStart);
    for (const Key& k : kKeys) {
        if (!startsWithIgnoreCaseAscii(key, k.name)) continue;
        switch (k.kind) {
            case Kind::Text80: s.*k.text = std::string(value.substr(0, 80)); break;
            case Kind::Text254: s.*k.text = std::string(value.substr(0, 254)); break;
            // strtod needs a terminated string, which a view does not promise, hence the copy.
            // Text without a number gives 0, which finish answers with a reset.
            case Kind::Real: s.graphicFactor = std::strtod(std::string(value).c_str(), nullptr); break;
            case Kind::Int: s.*k.number = leadingInt(value); break;
        }
        return;
    }
}

// With displayedRound 5 a width of 7 becomes 5; with 0 a positive width becomes 0. The factor test
// is a negated "greater than" because comparisons with NaN are false, and infinity passes it, so
// isfinite is needed too. The reset also drops the other values just read, the data path among
// them.
void finish(Settings& s, int displayedRound) {
    if (s.backViewWidth > displayedRound) s.backViewWidth = displayedRound;
    // A factor that is no positive number ("nan", "inf" included) cannot size a map.
    if (!(s.graphicFactor > 0.0) || !std::isfinite(s.graphicFactor)) resetSettings(s);
}

}  // namespace

// Starts from a fresh structure, so a new member gets its default here without a change. When
// called from finish, the two values carried over are those the file has just supplied.
void resetSettings(Settings& s) {
    Settings defaults;
    defaults.username = s.username;
    defaults.mitteilSymbolColor = s.mitteilSymbolColor;
    s = defaults;
}

void readSettingsText(Settings& s, std::string_view text, int displayedRound) {
    resetSettings(s);
    while (!text.empty()) {
        std::size_t end = text.find('\n');
        std::string_view line = text.substr(0, end);
        // Without this a text value from a file with CR LF line ends would keep the CR.
        if (line.ends_with('\r')) line.remove_suffix(1);
        readLine(s, line);
        // The last line may lack its line end. Leaving here matters: npos + 1 wraps to 0, nothing
        // would be removed and the loop would not end.
        if (end == std::string_view::npos) break;
        text.remove_prefix(end + 1);
    }
    finish(s, displayedRound);
}

bool readSettings(Settings& s, const std::filesystem::path& file, int displayedRound) {
    resetSettings(s);
    std::FILE* f = std::fopen(file.c_str(), "rb");
    if (!f) return false;
    LineReader reader(f, 1000);
    std::string line;
    while (reader.next(line)) readLine(s, line);
    finish(s, displayedRound);
    return true;
}

std::string settingsText(const Settings& s) {
    TextWriter out;
    out.linef("Username = %s", s.username);
    out.linef("ScrollWidth = %d", s.scrollWidth);
    out.linef("GraphicFactor = %.2f", s.graphicFactor);
    out.linef("BackViewWidth = %d", s.backViewWidth);
    out.linef("TypeOfGraphic = %d", s.typeOfGraphic);
    out.linef("ShowSymbol = %d", s.showSymbol);
    out.linef("ShowEigBew = %d", s.showEigBew);
    out.linef("ShowFremBew = %d", s.showFremBew);
    out.linef("ShowJohoos = %d", s.showJohoos);
    out.linef("ShowBefehl = %d", s.showBefehl);
    out.linef("ShowHoehe = %d", s.showHoehe);
    out.linef("ShowLetzterZug = %d", s.showLetzterZug);
    out.linef("ShowNeuerZug = %d", s.showNeuerZug);
    out.linef("ShowBetrFelder = %d", s.showBetrFelder);
    out.linef("GridColor = %d", s.gridColor);
    out.linef("SymbolColor = %d", s.symbolColor);
    out.linef("OldSymbolColor = %d", s.oldSymbolColor);
    out.linef("BemerkSymbolColor = %d", s.bemerkSymbolColor);
    out.linef("MitteilSymbolColor = %d", s.mitteilSymbolColor);
    out.linef("SymbolModeScreen = %d", s.symbolModeScreen);
    out.linef("SymbolModePrinter = %d", s.symbolModePrinter);
    out.linef("DataPath = %s", s.dataPath);
    return out.text();
}

bool writeSettings(const Settings& s, const std::filesystem::path& file) {
    // An installed program's first save goes into a configuration folder not made yet.
    std::error_code ec;
    // The error code keeps this from throwing and is not looked at; the caller learns only the
    // result of the write.
    std::filesystem::create_directories(file.parent_path(), ec);
    return DataFolder(file.parent_path()).writeFile(file.filename().string(), settingsText(s));
}

std::string dataPathFromDialog(std::string_view text) {
    // Both separators end a folder; on this platform a backslash alone would be part of a name. The
    // file keeps 254 characters, so the separator must fit in them.
    std::string path(text.substr(0, 254));
    // An empty entry must leave before back() is called, and before a '/' would turn it into the
    // root folder.
    if (path.empty() || path.back() == '/' || path.back() == '\\') return path;
    // A text of 254 characters without a separator loses its last one and ends at 254 again with
    // the '/'.
    if (path.size() > 253) path.resize(253);
    return path + '/';
}

}  // namespace torvinel::exchange
