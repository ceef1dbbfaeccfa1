#pragma once
// Where an installation's files lie, the same for torvinel and torvinel-gm. A portable folder
// (the program with its files beside it, writable) keeps working as it always did; an installed
// program (PREFIX/games beside PREFIX/share/torvinel) finds its name lists in the data folder
// installed with it and keeps the user's files under the XDG folders, even when root runs it
// and could write beside it.

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "exchange/server_config.h"

namespace torvinel::exchange {

// The order the lookups below follow, for --help.
inline constexpr const char* kLookupOrderText =
    "Name lists (sippenam.txt, dorfnam.txt, ...): the working directory, the program's folder,\n"
    "../share/torvinel beside the program, then torvinel/ in each folder of $XDG_DATA_DIRS\n"
    "(default /usr/local/share:/usr/share); the first holding sippenam.txt or dorfnam.txt.\n"
    "Settings (user.cfg) and the installation file (torvinel-server.ini): beside a program that\n"
    "is not installed when its folder holds them or is writable, else $XDG_CONFIG_HOME/torvinel/\n"
    "(default ~/.config/torvinel/); the installation file then also\n"
    "/etc/torvinel/torvinel-server.ini. Default games folder: Games beside a program that is\n"
    "not installed when its folder is writable, else $XDG_DATA_HOME/torvinel/Games (default\n"
    "~/.local/share/torvinel/Games). A program is installed when it lies in PREFIX/games\n"
    "beside PREFIX/share/torvinel.";

// The folder of the running program (/proc/self/exe), or the working directory when unknown.
std::filesystem::path runningProgramDir();

// Whether the running user may create files in dir.
bool folderWritable(const std::filesystem::path& dir);

// Whether programDir is the program folder of an installation: PREFIX/games with the data
// folder PREFIX/share/torvinel beside it (the install layout, wherever the prefix is). Such a
// folder is never taken for a portable one, whoever may write to it.
bool installedProgramDir(const std::filesystem::path& programDir);

// The folders searched for name lists, in the order of kLookupOrderText.
std::vector<std::filesystem::path> nameListFolders(const std::filesystem::path& workDir,
                                                   const std::filesystem::path& programDir, const EnvLookup& env);
// The first of them that holds a name list; the working directory when none does (the
// evaluation then uses its stand-in names, as before).
std::filesystem::path findNameListFolder(const std::filesystem::path& workDir, const std::filesystem::path& programDir,
                                         const EnvLookup& env);

// $XDG_CONFIG_HOME/torvinel (or ~/.config/torvinel); empty when neither variable is set.
std::filesystem::path userConfigDir(const EnvLookup& env);

// The settings file user.cfg: to read and to write.
std::filesystem::path settingsFilePath(const std::filesystem::path& programDir, const EnvLookup& env);

// The installation file torvinel-server.ini: beside the program, in the user's configuration
// folder, or /etc/torvinel (the first that holds it once the program folder is ruled out).
std::filesystem::path serverIniPath(const std::filesystem::path& programDir, const EnvLookup& env,
                                    const std::filesystem::path& systemDir = "/etc/torvinel");

// The games folder when no data path is set.
std::filesystem::path defaultGamesRoot(const std::filesystem::path& programDir, const EnvLookup& env);

// A warning when others than the owner may read the installation file: it holds passwords.
std::optional<std::string> serverIniWarning(const std::filesystem::path& iniFile);

}  // namespace torvinel::exchange
