/*
 * Runs a Python FTP server as a child process for the exchange tests. The constructor turns the
 * options into arguments, forks, and waits until the script prints its port on standard output.
 * config then describes a client login that fits this server, and the destructor ends the process.
 * closedPort stands apart and supplies a port for tests of a refused connection.
 */
#include "exchange/ftp_fixture.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <stdexcept>
#include <thread>

namespace torvinel::test {
namespace fs = std::filesystem;

FtpServerProcess::FtpServerProcess(const fs::path& root, const fs::path& scratch, Options options)
    : tls_(options.tls) {
    // The first arguments go by position, so the optional switches have to follow them.
    std::vector<std::string> args = {"/usr/bin/python3", TORVINEL_FTP_SCRIPT, root.string(), "spielleiter", "geheim"};
    if (options.tls) {
        cert_ = scratch / "server-cert.pem";
        args.insert(args.end(), {"--tls", cert_.string(), (scratch / "server-key.pem").string()});
    }
    if (options.readOnly) args.push_back("--read-only");
    if (options.cutAfter > 0) args.insert(args.end(), {"--cut-after", std::to_string(options.cutAfter)});
    if (options.dropFirst > 0) args.insert(args.end(), {"--drop-first", std::to_string(options.dropFirst)});
    if (options.trickle > 0) args.insert(args.end(), {"--trickle", std::to_string(options.trickle)});
    if (options.endless) args.push_back("--endless");
    // Here and for the stores 0 is a real value, and only a negative number leaves the switch out;
    // the counts above are off at 0.
    if (options.announceSize >= 0) args.insert(args.end(), {"--announce-size", std::to_string(options.announceSize)});
    if (options.dieAfterStores >= 0)
        args.insert(args.end(), {"--die-after-stores", std::to_string(options.dieAfterStores)});
    // The child writes its port into out[1], the parent reads it from out[0].
    int out[2];
    if (::pipe(out) != 0) throw std::runtime_error("pipe");
    std::string log = (scratch / "ftp-server.log").string();
    pid_ = ::fork();
    if (pid_ == 0) {
        ::dup2(out[1], 1);
        ::close(out[0]);
        ::close(out[1]);
        // Error output goes to the log, so that the pipe carries the port line alone.
        std::FILE* err = std::freopen(log.c_str(), "w", stderr);
        (void)err;
        // execv wants a list ended by a null pointer. The pointers refer into args, which must
        // stay unchanged until the call.
        std::vector<char*> argv;
        for (auto& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        ::execv(argv[0], argv.data());
        ::_exit(127);
    }
    ::close(out[1]);
    // With the parent's write end closed, read returns 0 as soon as the child is gone, and the
    // wait ends early.
    std::string line;
    pollfd p{out[0], POLLIN, 0};
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    // The line may arrive in pieces, so reading goes on until the newline, for at most about 20
    // seconds.
    while (line.find('\n') == std::string::npos && std::chrono::steady_clock::now() < deadline) {
        if (::poll(&p, 1, 200) <= 0) continue;
        char buffer[64];
        ssize_t n = ::read(out[0], buffer, sizeof buffer);
        if (n <= 0) break;
        line.append(buffer, static_cast<std::size_t>(n));
    }
    ::close(out[0]);
    // "40213\n" gives 40213; an empty line or other text gives 0 and counts as a failed start.
    port_ = std::atoi(line.c_str());
    if (port_ <= 0) {
        ::kill(pid_, SIGKILL);
        ::waitpid(pid_, nullptr, 0);
        throw std::runtime_error("the FTP server did not start (see " + log + ")");
    }
}

FtpServerProcess::~FtpServerProcess() {
    if (pid_ <= 0) return;
    ::kill(pid_, SIGTERM);
    // Waits up to 50 x 20 ms, one second, for a normal end before killing; waitpid also clears the
    // finished child from the process table.
    for (int i = 0; i < 50; ++i) {
        if (::waitpid(pid_, nullptr, WNOHANG) == pid_) return;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    ::kill(pid_, SIGKILL);
    ::waitpid(pid_, nullptr, 0);
}

exchange::ServerConfig FtpServerProcess::config() const {
    exchange::ServerConfig c;
    c.address = (tls_ ? "ftps://127.0.0.1:" : "ftp://127.0.0.1:") + std::to_string(port_);
    // Must match the login passed to the script in the constructor.
    c.user = "spielleiter";
    c.password = "geheim";
    c.caFile = cert_.string();
    c.timeoutSeconds = 5;
    return c;
}

int closedPort() {
    int s = ::socket(AF_INET, SOCK_STREAM, 0);
    // Port 0 from the zeroed struct lets the system choose a free port, which getsockname then
    // reads back.
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(s, reinterpret_cast<sockaddr*>(&a), sizeof a);
    socklen_t len = sizeof a;
    ::getsockname(s, reinterpret_cast<sockaddr*>(&a), &len);
    ::close(s);  // nothing listens there now
    return ntohs(a.sin_port);
}

}  // namespace torvinel::test
