// Where an installed or a portable program finds its name lists, settings, installation file
// and games folder.
#include <gtest/gtest.h>

#include <map>

#include "exchange/install_paths.h"
#include "support/test_support.h"

namespace torvinel::exchange {
namespace {
namespace fs = std::filesystem;
using test::ScratchDir;

// A folder tree of one case: "work" is the working directory; the program's folder is
// "inst/games" beside "inst/share/torvinel" when installed, else "inst/bin"; the environment
// names folders of the tree by "@/".
struct Layout {
    std::vector<std::string> files;  // created empty, relative to the tree
    std::map<std::string, std::string> env;
    // False takes the write permission from the program's folder. It has no default, so each case
    // has to state it.
    bool programWritable;
    bool installed = false;
};

EnvLookup lookupIn(const std::map<std::string, std::string>& env, const fs::path& root) {
    auto resolved = std::make_shared<std::map<std::string, std::string>>();
    for (const auto& [name, value] : env) {
        std::string v = value;
        // Replaces each "@/" in turn, since a list such as "@/none:relative:@/xdg2" holds several.
        for (std::size_t at; (at = v.find("@/")) != std::string::npos;) v.replace(at, 2, root.string() + "/");
        (*resolved)[name] = v;
    }
    return [resolved](const char* name) -> const char* {
        auto it = resolved->find(name);
        // An unset variable gives null, as getenv does, which differs from one set to an empty
        // text.
        return it == resolved->end() ? nullptr : it->second.c_str();
    };
}

// Builds the tree, then answers `what` as the user the program would run as: unprivileged when
// the tests run as root, since root may write into any folder.
using Lookup = std::function<fs::path(const fs::path& root, const fs::path& programDir, const EnvLookup&)>;
// The tree must be complete before the permissions are taken away, and the lookup runs after that.
// Its answer comes back through a file, while the status only tells whether the lookup ran.
std::string lookUp(const Layout& layout, const Lookup& what) {
    ScratchDir dir;
    fs::create_directories(dir / "work");
    const fs::path bin = dir / (layout.installed ? "inst/games" : "inst/bin");
    fs::create_directories(bin);
    if (layout.installed) fs::create_directories(dir / "inst/share/torvinel");
    // A case may place files in the program's own folder, so they are created while it can still
    // be written.
    for (const auto& f : layout.files) {
        fs::create_directories((dir / f).parent_path());
        test::writeFile(dir / f, "");
    }
    // Reading and entering stay allowed for everyone, so files inside can still be found while
    // nothing new can be created.
    if (!layout.programWritable) fs::permissions(bin, fs::perms::owner_exec | fs::perms::owner_read |
                                                          fs::perms::group_read | fs::perms::group_exec |
                                                          fs::perms::others_read | fs::perms::others_exec);
    const fs::path answer = dir / "answer";
    const int status = test::runUnprivileged([&] {
        const fs::path found = what(dir.path(), bin, lookupIn(layout.env, dir.path()));
        std::string shown = found.lexically_normal().string();
        // The scratch folder has another name in each run, so its path is shown as "@":
        // "<scratch>/work" becomes "@/work". A path outside the tree stays whole and so matches no
        // expected text.
        if (shown.rfind(dir.path().string(), 0) == 0) shown = "@" + shown.substr(dir.path().string().size());
        test::writeFile(answer, shown);
        return 0;
    });
    // Gives the owner full access again, since files in a folder without write permission cannot
    // be deleted when the scratch folder is cleared.
    fs::permissions(bin, fs::perms::owner_all, fs::perm_options::add);
    // A lookup that did not run gives a text equal to no expected path, so the case fails instead
    // of passing unnoticed.
    return status == 0 ? test::readFile(answer) : "(the lookup did not run)";
}

struct Case {
    const char* name;
    Layout layout;
    // Written with "@" for the scratch folder, the form lookUp returns.
    const char* expected;
};

TEST(InstallPathsTest, NameListsFromTheWorkingDirectoryThenBesideThenTheDataFolders) {
    // The first folder does not exist and the second is relative, so only the third can supply a
    // list.
    const std::map<std::string, std::string> xdg{{"XDG_DATA_DIRS", "@/none:relative:@/xdg2"}};
    // Either sippenam.txt or dorfnam.txt is enough to make a folder count. Each case but the last
    // two puts a list into the place it expects, and the first three also put one into a later
    // place that must lose.
    const std::vector<Case> cases{
        {"working directory first", {{"work/sippenam.txt", "inst/share/torvinel/sippenam.txt"}, xdg, true}, "@/work"},
        {"the program's folder", {{"inst/bin/dorfnam.txt", "inst/share/torvinel/sippenam.txt"}, xdg, false},
         "@/inst/bin"},
        {"installed beside the program", {{"inst/share/torvinel/sippenam.txt", "xdg2/torvinel/sippenam.txt"}, xdg, false},
         "@/inst/share/torvinel"},
        {"a folder of XDG_DATA_DIRS; relative ones skipped", {{"xdg2/torvinel/dorfnam.txt"}, xdg, false},
         "@/xdg2/torvinel"},
        {"other files do not count", {{"inst/share/torvinel/Artefakte_1.txt"}, xdg, false}, "@/work"},
        {"none: the working directory", {{}, xdg, false}, "@/work"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(lookUp(c.layout, [](const fs::path& root, const fs::path& program,
                                      const EnvLookup& env) { return findNameListFolder(root / "work", program, env); }),
                  c.expected)
            << c.name;
    }
}

TEST(InstallPathsTest, SettingsBesideAWritableOrHoldingFolderElseTheUsersConfiguration) {
    // Both variables are set here, so the expected "@/cfg" also shows that XDG_CONFIG_HOME goes
    // before HOME.
    const std::map<std::string, std::string> config{{"XDG_CONFIG_HOME", "@/cfg"}, {"HOME", "@/home"}};
    // XDG_CONFIG_HOME is set but relative, which must count as not set, so the path is built from
    // HOME and ".config".
    const std::map<std::string, std::string> home{{"XDG_CONFIG_HOME", "relative"}, {"HOME", "@/home"}};
    // A portable program uses its own folder when it can write there or when user.cfg already lies
    // there. An installed one uses the user's configuration even if its folder is writable and
    // holds a user.cfg, as it may for root.
    const std::vector<Case> cases{
        {"portable, writable", {{}, config, true}, "@/inst/bin/user.cfg"},
        {"read-only folder that holds it", {{"inst/bin/user.cfg"}, config, false}, "@/inst/bin/user.cfg"},
        {"read-only folder", {{}, config, false}, "@/cfg/torvinel/user.cfg"},
        {"installed", {{}, config, false, true}, "@/cfg/torvinel/user.cfg"},
        {"installed, writable (root)", {{"inst/games/user.cfg"}, config, true, true}, "@/cfg/torvinel/user.cfg"},
        {"installed, no XDG_CONFIG_HOME", {{}, home, false, true}, "@/home/.config/torvinel/user.cfg"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(lookUp(c.layout, [](const fs::path&, const fs::path& program,
                                      const EnvLookup& env) { return settingsFilePath(program, env); }),
                  c.expected)
            << c.name;
    }
}

TEST(InstallPathsTest, InstallationFileBesideThenTheUsersThenTheSystems) {
    const std::map<std::string, std::string> config{{"XDG_CONFIG_HOME", "@/cfg"}};
    // The answer is a path and does not promise a file: in the first case the program's folder
    // wins although only the user's folder holds the file, and in the "none" case no file exists
    // at all. A read-only program folder counts only if it holds the file, and an installed one
    // not even then.
    const std::vector<Case> cases{
        {"portable, writable", {{"cfg/torvinel/torvinel-server.ini"}, config, true}, "@/inst/bin/torvinel-server.ini"},
        {"read-only folder that holds it", {{"inst/bin/torvinel-server.ini", "etc/torvinel-server.ini"}, config, false},
         "@/inst/bin/torvinel-server.ini"},
        {"the user's", {{"cfg/torvinel/torvinel-server.ini", "etc/torvinel-server.ini"}, config, false},
         "@/cfg/torvinel/torvinel-server.ini"},
        {"the system's", {{"etc/torvinel-server.ini"}, config, false}, "@/etc/torvinel-server.ini"},
        {"none: where the user would put it", {{}, config, false}, "@/cfg/torvinel/torvinel-server.ini"},
        {"installed, writable (root): the user's",
         {{"inst/games/torvinel-server.ini", "cfg/torvinel/torvinel-server.ini"}, config, true, true},
         "@/cfg/torvinel/torvinel-server.ini"},
        {"installed, writable (root): the system's", {{"etc/torvinel-server.ini"}, config, true, true},
         "@/etc/torvinel-server.ini"},
    };
    for (const auto& c : cases) {
        // The system's folder is passed in, so the real /etc of the machine is not consulted.
        EXPECT_EQ(lookUp(c.layout, [](const fs::path& root, const fs::path& program,
                                      const EnvLookup& env) { return serverIniPath(program, env, root / "etc"); }),
                  c.expected)
            << c.name;
    }
}

TEST(InstallPathsTest, GamesBesideAWritableProgramElseTheUsersData) {
    // No case creates a Games folder, so the choice rests on the program's folder and the
    // variables alone. The portable case sets XDG_DATA_HOME as well, and it must be ignored there.
    const std::vector<Case> cases{
        {"portable", {{}, {{"XDG_DATA_HOME", "@/data"}}, true}, "@/inst/bin/Games"},
        {"read-only folder", {{}, {{"XDG_DATA_HOME", "@/data"}, {"HOME", "@/home"}}, false}, "@/data/torvinel/Games"},
        {"installed", {{}, {{"XDG_DATA_HOME", "@/data"}, {"HOME", "@/home"}}, false, true}, "@/data/torvinel/Games"},
        {"installed, writable (root)", {{}, {{"XDG_DATA_HOME", "@/data"}}, true, true}, "@/data/torvinel/Games"},
        {"installed, no XDG_DATA_HOME", {{}, {{"HOME", "@/home"}}, false, true}, "@/home/.local/share/torvinel/Games"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(lookUp(c.layout, [](const fs::path&, const fs::path& program,
                                      const EnvLookup& env) { return defaultGamesRoot(program, env); }),
                  c.expected)
            << c.name;
    }
}

TEST(InstallPathsTest, AnInstallationFileOthersCanReadIsWarnedAbout) {
    ScratchDir dir;
    dir.write("torvinel-server.ini", "ServerHost = example\n");
    const fs::path ini = dir / "torvinel-server.ini";
    // Read permission for the group or for others is each enough for a warning; access by the
    // owner alone gives none.
    const struct {
        fs::perms perms;
        bool warned;
    } cases[]{{fs::perms::owner_read | fs::perms::owner_write, false},
              {fs::perms::owner_read | fs::perms::group_read, true},
              {fs::perms::owner_read | fs::perms::owner_write | fs::perms::others_read, true}};
    for (const auto& c : cases) {
        // Replaces the permissions as a whole, so nothing of the previous case remains.
        fs::permissions(ini, c.perms);
        auto warning = serverIniWarning(ini);
        EXPECT_EQ(warning.has_value(), c.warned) << static_cast<int>(c.perms);
        if (warning) {
            // The warning has to name the file, so that the user knows which one to change.
            EXPECT_NE(warning->find(ini.string()), std::string::npos);
        }
    }
    // A file that does not exist gives no warning.
    EXPECT_FALSE(serverIniWarning(dir / "missing.ini"));
}

}  // namespace
}  // namespace torvinel::exchange
