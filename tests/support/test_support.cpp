#include "support/test_support.h"

#include <fcntl.h>
#include <grp.h>
#include <linux/capability.h>
#include <sys/prctl.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <sys/resource.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <fstream>
#include <random>
#include <sstream>
#include <stdexcept>

namespace torvinel::test {
namespace fs = std::filesystem;

ScratchDir::ScratchDir() {
    std::random_device rd;
    for (int attempt = 0; attempt < 100; ++attempt) {
        fs::path candidate = fs::temp_directory_path() / ("torvinel-test-" + std::to_string(rd()));
        // create_directory returns false when the folder already exists, and another number is
        // drawn; other errors throw.
        if (fs::create_directory(candidate)) {
            path_ = candidate;
            return;
        }
    }
    throw std::runtime_error("cannot create a scratch folder");
}

ScratchDir::~ScratchDir() {
    std::error_code ec;
    // A test may have taken the owner's rights from the folder, and its entries could then not be
    // removed. The error_code overloads keep these calls from throwing out of the destructor.
    fs::permissions(path_, fs::perms::owner_all, fs::perm_options::add, ec);
    fs::remove_all(path_, ec);
}

void ScratchDir::write(std::string_view name, std::string_view content) const { writeFile(*this / name, content); }
std::string ScratchDir::read(std::string_view name) const { return readFile(*this / name); }

std::string readFile(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) throw std::runtime_error("cannot read " + file.string());
    std::ostringstream out;
    // For an empty file this sets failbit on out, but str() still returns the empty text.
    out << in.rdbuf();
    return out.str();
}

void writeFile(const fs::path& file, std::string_view content) {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(content.data(), static_cast<std::streamsize>(content.size()));
    if (!out) throw std::runtime_error("cannot write " + file.string());
}

fs::path fixture(std::string_view relative) { return fs::path(TORVINEL_FIXTURES) / std::string(relative); }

namespace {

// In a forked child: gives up the capabilities that let root pass every file mode, for this
// process and every program it starts; true when not root to begin with. The user stays root,
// so the child still reaches whatever the caller could reach (a clone under /root included),
// but as the files' owner it now meets their modes like anybody else.
bool dropCapabilities() {
    // Emptying the bounding set first keeps execve from handing root its capabilities back.
    for (int cap = 0; cap <= 63; ++cap) {
        if (::prctl(PR_CAPBSET_DROP, cap, 0, 0, 0) != 0 && errno != EINVAL) return false;
    }
    __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
    __user_cap_data_struct none[_LINUX_CAPABILITY_U32S_3]{};
    if (::syscall(SYS_capset, &header, none) != 0) return false;
    __user_cap_data_struct now[_LINUX_CAPABILITY_U32S_3]{};
    return ::syscall(SYS_capget, &header, now) == 0 && now[0].effective == 0 && now[0].permitted == 0;
}

// Where root may not change its capabilities (a container without CAP_SETPCAP), the user
// nobody of Debian stands in; it reaches only what others may reach.
bool becomeNobody() {
    constexpr uid_t kNobody = 65534;
    constexpr gid_t kNogroup = 65534;
    return ::setgroups(0, nullptr) == 0 && ::setgid(kNogroup) == 0 && ::setuid(kNobody) == 0 && ::geteuid() != 0;
}

bool dropRoot() { return ::geteuid() != 0 || dropCapabilities() || becomeNobody(); }

}  // namespace

std::vector<DamagedFile> damagedResultFiles(const std::string& good) {
    return {
        {"empty", "", "ist keine Ergebnisdatei"},
        {"cut", good.substr(0, good.size() / 3), "ist keine Ergebnisdatei"},
        {"all NUL", std::string(good.size(), '\0'), "ist keine Ergebnisdatei"},
        {"64 MB of line ends", good + std::string(64u << 20, '\n'), "umfangreicher, als eine Datei ihrer Art sein kann"},
        {"300,000 empty lines", good + std::string(300'000, '\n'), "umfangreicher, als eine Datei ihrer Art sein kann"},
    };
}

int runUnprivileged(const std::function<int()>& part) {
    std::fflush(nullptr);  // nothing buffered is written twice
    const pid_t pid = fork();
    // _exit skips the exit handlers and buffers copied from the parent. Only the low 8 bits of
    // part's result come back, and a result of 125 is taken for a failed child.
    if (pid == 0) _exit(dropRoot() ? part() : 125);
    int wstatus = 0;
    if (pid < 0 || waitpid(pid, &wstatus, 0) != pid || !WIFEXITED(wstatus) || WEXITSTATUS(wstatus) == 125) return -1;
    return WEXITSTATUS(wstatus);
}

GmRun runGm(const std::vector<std::string>& args, const fs::path& cwd, const fs::path& logs, Rights rights) {
    const fs::path outFile = logs / "gm-stdout.txt", errFile = logs / "gm-stderr.txt";
    std::string program = TORVINEL_GM;
    std::vector<std::string> copies = args;
    std::vector<char*> argv{program.data()};
    for (auto& a : copies) argv.push_back(a.data());
    argv.push_back(nullptr);

    pid_t pid = fork();
    if (pid == 0) {
        // Opened before chdir, so a relative logs path still means the caller's folder, and before
        // dropRoot, so logs need not be writable for nobody.
        int err = open(errFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        int out = open(outFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (err < 0 || out < 0 || chdir(cwd.c_str()) != 0) _exit(126);
        dup2(err, 2);
        dup2(out, 1);
        if (rights == Rights::Unprivileged && !dropRoot()) {
            static constexpr char kText[] = "the test cannot give up root's rights\n";
            [[maybe_unused]] auto written = ::write(2, kText, sizeof kText - 1);
            _exit(126);
        }
        execv(argv[0], argv.data());
        // Reached only when execv fails; 126 and 127 arrive in run.status just like a status of
        // the program itself.
        _exit(127);
    }
    GmRun run;
    int wstatus = 0;
    if (pid > 0 && waitpid(pid, &wstatus, 0) == pid && WIFEXITED(wstatus)) run.status = WEXITSTATUS(wstatus);
    run.out = readFile(outFile);
    run.err = readFile(errFile);
    return run;
}

FileSizeLimit::FileSizeLimit(unsigned long long bytes) {
    rlimit limit{};
    getrlimit(RLIMIT_FSIZE, &limit);
    oldLimit_ = limit.rlim_cur;
    // Past the limit the kernel sends SIGXFSZ, which would end the process; ignored, the
    // write fails with EFBIG instead, and the ignoring is inherited by started programs.
    oldHandler_ = std::signal(SIGXFSZ, SIG_IGN);
    // Only the soft limit is lowered; the untouched hard limit lets the destructor raise it again
    // without root.
    limit.rlim_cur = bytes;
    if (setrlimit(RLIMIT_FSIZE, &limit) != 0) throw std::runtime_error("cannot limit the file size");
}

FileSizeLimit::~FileSizeLimit() {
    rlimit limit{};
    getrlimit(RLIMIT_FSIZE, &limit);
    limit.rlim_cur = oldLimit_;
    // The limit is lifted before the handler returns, so SIGXFSZ cannot end the process in
    // between. Nested limits must end in reverse order, since each restores what it found.
    setrlimit(RLIMIT_FSIZE, &limit);
    std::signal(SIGXFSZ, oldHandler_);
}

std::unique_ptr<GameState> makeState(int width, int height, int players) {
    auto state = std::make_unique<GameState>();
    // The reset comes first so that it cannot undo the sizes set below.
    resetState(*state);
    state->mapWidth = width;
    state->mapHeight = height;
    state->playerCount = players;
    return state;
}

}  // namespace torvinel::test
