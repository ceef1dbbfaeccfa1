#pragma once
// Shared helpers for the tests: a scratch folder that removes itself, and file reading.

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "state/game_state.h"

namespace torvinel::test {

// A fresh empty folder under the system's temporary folder, removed at the end of the test.
class ScratchDir {
public:
    ScratchDir();
    ~ScratchDir();
    ScratchDir(const ScratchDir&) = delete;
    ScratchDir& operator=(const ScratchDir&) = delete;

    const std::filesystem::path& path() const { return path_; }
    std::filesystem::path operator/(std::string_view name) const { return path_ / std::string(name); }

    // Writes content (bytes as given) to a file of the folder.
    void write(std::string_view name, std::string_view content) const;
    std::string read(std::string_view name) const;

private:
    std::filesystem::path path_;
};

std::string readFile(const std::filesystem::path& file);
void writeFile(const std::filesystem::path& file, std::string_view content);
// The path of a file under tests/fixtures.
std::filesystem::path fixture(std::string_view relative);

// Root passes every check of a file's permissions. A test of what those permissions refuse
// therefore runs its part that meets them without the capabilities that let root do so when
// the tests run as root (as in CI): the user stays root and owns the files the test made, so
// their modes apply as to their owner, wherever the clone lives.
// Runs part in a forked child process that has given up those capabilities (when root) and
// returns what part returned, or -1 when the child could not give them up or did not end
// normally.
int runUnprivileged(const std::function<int()>& part);

// The damaged and oversized versions of a good result file that every reader must refuse
// rather than judge or draw from, with what its one line says.
struct DamagedFile {
    const char* name;
    std::string content;
    const char* says;
};
std::vector<DamagedFile> damagedResultFiles(const std::string& good);

// What a run of the built torvinel-gm left behind.
struct GmRun {
    int status = -1;  // exit status, or -1 when the program did not exit normally
    std::string out;  // what it wrote to stdout
    std::string err;  // and to stderr
};
// Runs torvinel-gm with the arguments in the working directory cwd; its output passes through
// files of the folder logs. Unprivileged, it runs without root's rights as runUnprivileged
// says.
enum class Rights { Caller, Unprivileged };
GmRun runGm(const std::vector<std::string>& args, const std::filesystem::path& cwd,
            const std::filesystem::path& logs, Rights rights = Rights::Caller);

// While it lives, no file of this process or of the programs it starts may grow beyond
// `bytes`: writing fails as on a full disk. Unlike a read-only folder this works for root.
class FileSizeLimit {
public:
    explicit FileSizeLimit(unsigned long long bytes);
    ~FileSizeLimit();
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

private:
    unsigned long long oldLimit_;
    void (*oldHandler_)(int);
};

// An empty state (as after reading nothing) with a map of width × height and players.
std::unique_ptr<GameState> makeState(int width = 5, int height = 5, int players = 2);

}  // namespace torvinel::test
