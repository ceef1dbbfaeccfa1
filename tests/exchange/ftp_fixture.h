#pragma once
// A real FTP server for the exchange tests: the distribution's pyftpdlib, started on a
// free loopback port with a scratch root and killed when the fixture ends.

#include <sys/types.h>

#include <filesystem>
#include <string>
#include <vector>

#include "exchange/server.h"

namespace torvinel::test {

class FtpServerProcess {
public:
    struct Options {
        bool tls = false;       // explicit TLS with a fresh self-signed certificate
        bool readOnly = false;  // every upload is refused
        int cutAfter = 0;       // every download is cut after this many bytes
        int dropFirst = 0;      // the first downloads' data connections close before a byte
        int dieAfterStores = -1;  // after this many uploads the server dies at the next upload or MKD
        int trickle = 0;          // downloads go at this many bytes a second
        bool endless = false;     // every download is an endless stream of zeros
        long long announceSize = -1;  // SIZE claims this for every file
    };
    // Serves root to the account "spielleiter" / "geheim"; throws when it does not start.
    FtpServerProcess(const std::filesystem::path& root, const std::filesystem::path& scratch, Options options);
    FtpServerProcess(const std::filesystem::path& root, const std::filesystem::path& scratch)
        : FtpServerProcess(root, scratch, Options{}) {}
    ~FtpServerProcess();
    FtpServerProcess(const FtpServerProcess&) = delete;
    FtpServerProcess& operator=(const FtpServerProcess&) = delete;

    int port() const { return port_; }
    // The account's configuration for this server.
    exchange::ServerConfig config() const;

private:
    pid_t pid_ = -1;
    int port_ = 0;
    bool tls_ = false;
    std::filesystem::path cert_;
};

// A loopback port nobody listens on.
int closedPort();

}  // namespace torvinel::test
