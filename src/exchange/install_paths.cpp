/*
 * Works out where the name lists, the settings, the server file and the games folder lie, by
 * probing the file system and the environment reader passed in. The user's files hang on one
 * decision, keepsFilesBeside: they stay next to the program or go to an XDG folder, and the
 * program folder is again the last resort when the environment gives no user folder. Name lists
 * take another way, through an ordered list of candidate folders. Nothing here creates a file or
 * folder, so a returned path need not exist yet.
 */
#include "exchange/install_paths.h"

#include <unistd.h>

#include <string_view>

#include "exchange/settings.h"

namespace torvinel::exchange {
namespace fs = std::filesystem;

namespace {

// The install layout below the prefix (dist/CMakeLists.txt installs so).
constexpr const char* kProgramFolderName = "games";
const fs::path kDataFolder = fs::path("share") / "torvinel";

bool isFile(const fs::path& path) {
    std::error_code ec;
    return fs::is_regular_file(path, ec);
}

bool holdsNameList(const fs::path& dir) { return isFile(dir / "sippenam.txt") || isFile(dir / "dorfnam.txt"); }

// An XDG variable's folder, or home/fallback; relative values are ignored, as the XDG rules ask.
fs::path xdgHome(const EnvLookup& env, const char* variable, const char* fallback) {
    const char* value = env(variable);
    // An empty or relative value falls through to HOME like an unset one: "conf" with HOME=/home/u
    // and fallback ".config" gives /home/u/.config.
    if (value && *value == '/') return value;
    const char* home = env("HOME");
    if (home && *home) return fs::path(home) / fallback;
    return {};
}

// A program folder that keeps the user's files beside the program: one not installed that
// holds the file already (when one is named) or may be written.
bool keepsFilesBeside(const fs::path& programDir, const fs::path& file = {}) {
    // With the default empty file, isFile is false and write access alone decides.
    return !installedProgramDir(programDir) && (isFile(file) || folderWritable(programDir));
}

}  // namespace

fs::path runningProgramDir() {
    std::error_code ec;
    fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    // Without a readable link the working directory stands in; ec is reused and ends up telling
    // about that second call.
    return ec ? fs::current_path(ec) : exe.parent_path();
}

// access() judges by the real user id, not the effective one, and a missing folder counts as not
// writable.
bool folderWritable(const fs::path& dir) { return ::access(dir.c_str(), W_OK) == 0; }

bool installedProgramDir(const fs::path& programDir) {
    const fs::path dir = programDir.lexically_normal();
    // "games/" normalises to a trailing empty name: look at the last real one.
    const fs::path leaf = dir.has_filename() ? dir.filename() : dir.parent_path().filename();
    if (leaf != kProgramFolderName) return false;
    std::error_code ec;
    return fs::is_directory(programDir / ".." / kDataFolder, ec);
}

std::vector<fs::path> nameListFolders(const fs::path& workDir, const fs::path& programDir, const EnvLookup& env) {
    // Candidates are not checked for existence, and one may appear twice: from /usr/games the
    // third is /usr/share/torvinel, which the default list adds again.
    std::vector<fs::path> folders{workDir, programDir,
                                  (programDir / ".." / kDataFolder).lexically_normal()};
    const char* dirs = env("XDG_DATA_DIRS");
    std::string_view list = dirs && *dirs ? dirs : "/usr/local/share:/usr/share";
    while (!list.empty()) {
        std::size_t colon = list.find(':');
        // Without a colon, substr takes the whole rest. "/a::b:/c" adds /a/torvinel and
        // /c/torvinel; the empty and the relative entry are dropped.
        std::string_view entry = list.substr(0, colon);
        if (!entry.empty() && entry.front() == '/') folders.push_back(fs::path(entry) / "torvinel");
        list = colon == std::string_view::npos ? std::string_view{} : list.substr(colon + 1);
    }
    return folders;
}

fs::path findNameListFolder(const fs::path& workDir, const fs::path& programDir, const EnvLookup& env) {
    for (const auto& dir : nameListFolders(workDir, programDir, env))
        if (holdsNameList(dir)) return dir;
    return workDir;
}

fs::path userConfigDir(const EnvLookup& env) {
    fs::path base = xdgHome(env, "XDG_CONFIG_HOME", ".config");
    // An empty base must stay empty: joined with "torvinel" it would become a relative path, and
    // the callers' empty() tests would miss it.
    return base.empty() ? base : base / "torvinel";
}

fs::path settingsFilePath(const fs::path& programDir, const EnvLookup& env) {
    const fs::path beside = programDir / kSettingsFileName;
    fs::path user = userConfigDir(env);
    // A settings file already beside a program that is not installed wins even when the folder is
    // read-only.
    if (keepsFilesBeside(programDir, beside) || user.empty()) return beside;
    return user / kSettingsFileName;
}

fs::path serverIniPath(const fs::path& programDir, const EnvLookup& env, const fs::path& systemDir) {
    const fs::path beside = programDir / kServerIniName;
    if (keepsFilesBeside(programDir, beside)) return beside;
    fs::path user = userConfigDir(env);
    if (!user.empty() && isFile(user / kServerIniName)) return user / kServerIniName;
    if (isFile(systemDir / kServerIniName)) return systemDir / kServerIniName;
    // Where one would put it: named so in the message about a missing server.
    return user.empty() ? beside : user / kServerIniName;
}

fs::path defaultGamesRoot(const fs::path& programDir, const EnvLookup& env) {
    if (keepsFilesBeside(programDir)) return programDir / "Games";
    fs::path data = xdgHome(env, "XDG_DATA_HOME", ".local/share");
    return data.empty() ? programDir / "Games" : data / "torvinel" / "Games";
}

std::optional<std::string> serverIniWarning(const fs::path& iniFile) {
    std::error_code ec;
    const auto status = fs::status(iniFile, ec);
    if (ec || !fs::is_regular_file(status)) return std::nullopt;
    const auto others = fs::perms::group_read | fs::perms::others_read;
    // One of the two bits is enough: mode 0640 warns because of the group, 0600 does not.
    if ((status.permissions() & others) == fs::perms::none) return std::nullopt;
    return iniFile.string() + " holds passwords and can be read by others; make it readable by its owner only "
                              "(chmod 600)";
}

}  // namespace torvinel::exchange
