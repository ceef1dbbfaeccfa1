#pragma once
// The user's settings file ("user.cfg" beside the program): 22 "Key = value" lines with the
// last user name, the map display options and the data path.

#include <filesystem>
#include <string>
#include <string_view>

namespace torvinel::exchange {

inline constexpr const char* kSettingsFileName = "user.cfg";

struct Settings {
    std::string username;        // at most 80 characters
    int scrollWidth = 2;
    double graphicFactor = 1.0;
    int backViewWidth = 0;
    int typeOfGraphic = 1;
    int showSymbol = 1, showEigBew = 1, showFremBew = 1, showJohoos = 1, showBefehl = 1, showHoehe = 1;
    int showLetzterZug = 0, showNeuerZug = 0, showBetrFelder = 0;
    int gridColor = 5, symbolColor = 1, oldSymbolColor = 6, bemerkSymbolColor = 5;
    int mitteilSymbolColor = 0;
    int symbolModeScreen = 1, symbolModePrinter = 1;
    std::string dataPath;        // at most 254 characters
};

// Every setting to its default, except Username and MitteilSymbolColor.
void resetSettings(Settings& settings);

// Resets, then reads the file; false (defaults kept) when it cannot be opened. A
// BackViewWidth above displayedRound becomes displayedRound; a GraphicFactor of 0 or less
// resets everything again.
bool readSettings(Settings& settings, const std::filesystem::path& file, int displayedRound = 0);
// The same from text already in memory.
void readSettingsText(Settings& settings, std::string_view text, int displayedRound = 0);

// The 22 lines, in their order.
std::string settingsText(const Settings& settings);
// Replaces the file (written under a temporary name); false when that fails.
bool writeSettings(const Settings& settings, const std::filesystem::path& file);

// The data path dialog's OK: at most 254 characters ending in '/' or '\\'; a '/' is appended
// (after at most 253 characters) when the text ends in neither. An empty entry stays empty
// (no data path).
std::string dataPathFromDialog(std::string_view text);

}  // namespace torvinel::exchange
