// The server as a plain folder: the same directory layout as on the FTP server, for play on
// one machine or a shared drive and for tests that need no network.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <random>

#include "exchange/server.h"
#include "state/file_bounds.h"
#include "state/text.h"

namespace torvinel::exchange {
namespace fs = std::filesystem;
namespace {

// Keeps trouble with the source apart from trouble with the target, which get needs to blame the
// server or the local disk.
enum class Copy { Ok, ReadFailed, WriteFailed };

// Copies from into to through a temporary file beside it that is renamed into place, so
// that to is either the old file or the complete new one.
Copy copyReplacing(const fs::path& from, const fs::path& to) {
    // The random number gives two copies to the same target, running at once, temporary files of
    // their own.
    std::random_device rd;
    // The temporary file lies in the target's own folder because rename cannot cross file systems.
    fs::path temp = to.parent_path() / (".part-" + std::to_string(rd()) + "-" + to.filename().string());
    int in = ::open(from.c_str(), O_RDONLY | O_CLOEXEC);
    if (in < 0) return Copy::ReadFailed;
    // O_EXCL refuses a name that exists already instead of writing into another copy's file. That
    // case returns below without removing anything, as the file is not ours.
    int out = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (out < 0) {
        ::close(in);
        return Copy::WriteFailed;
    }
    bool ok = true;
    // Only a failed read changes this; a failure in write, close or rename is one of the target.
    Copy failure = Copy::WriteFailed;
    char buffer[1 << 16];
    for (;;) {
        ssize_t n = ::read(in, buffer, sizeof buffer);
        if (n == 0) break;
        if (n < 0) {
            ok = false;
            failure = Copy::ReadFailed;
            break;
        }
        // write may take fewer bytes than asked: if 40000 of 65536 go out first, the next turn
        // writes the remaining 25536 from buffer + 40000.
        for (ssize_t done = 0; done < n;) {
            ssize_t w = ::write(out, buffer + done, static_cast<std::size_t>(n - done));
            if (w <= 0) {
                ok = false;
                break;
            }
            done += w;
        }
        // The break above leaves only the inner loop; this one ends the copying.
        if (!ok) break;
    }
    ::close(in);
    // Some file systems report a write error only at close, so the result is checked before the
    // rename puts the file into place.
    if (::close(out) != 0) ok = false;
    std::error_code ec;
    if (ok) {
        fs::rename(temp, to, ec);
        ok = !ec;
    }
    // Covers a failed rename too. The outcome of this removal is not looked at, so the first
    // failure remains the one reported.
    if (!ok) fs::remove(temp, ec);
    return ok ? Copy::Ok : failure;
}

// Turns each server operation into file system calls below root_. Nothing stays open between
// calls, so open only checks that the folder is there, and the other methods do not rely on it
// having run.
class FolderSession : public ServerSession {
public:
    explicit FolderSession(fs::path root) : root_(std::move(root)) {}

    ServerStatus open() override {
        std::error_code ec;
        return fs::is_directory(root_, ec) ? ServerStatus::Ok : ServerStatus::NoConnection;
    }
    ServerStatus checkDir(std::string_view dir) override {
        std::error_code ec;
        return fs::is_directory(path(dir), ec) ? ServerStatus::Ok : ServerStatus::NoDirectory;
    }
    ServerStatus makeDir(std::string_view dir) override {
        std::error_code ec;
        fs::create_directories(path(dir), ec);
        // Judged by whether the directory is there now, not by the error of the call before: one
        // that existed already, or that another client has just made, is Ok.
        return fs::is_directory(path(dir), ec) ? ServerStatus::Ok : ServerStatus::Failed;
    }
    ServerStatus lookup(std::string_view dir, std::string_view file, long long& size) override {
        // Asked first so that a missing directory is not reported as a missing file.
        if (checkDir(dir) != ServerStatus::Ok) return ServerStatus::NoDirectory;
        std::error_code ec;
        fs::path p = path(dir) / std::string(file);
        // A directory of that name counts as NotFound as well, since only regular files are
        // served.
        if (!fs::is_regular_file(p, ec)) return ServerStatus::NotFound;
        size = static_cast<long long>(fs::file_size(p, ec));
        // The file can vanish between the two calls, which ends as Failed; size means something
        // only together with Ok.
        return ec ? ServerStatus::Failed : ServerStatus::Ok;
    }
    ServerStatus get(std::string_view dir, std::string_view file, const fs::path& local) override {
        long long size = 0;
        ServerStatus found = lookup(dir, file, size);
        if (found != ServerStatus::Ok) return found;
        // A bound of 0 sets no limit. The size is known to be valid here because lookup returned
        // Ok, so the cast to unsigned cannot turn an error value into a huge number.
        if (const std::uintmax_t bound = maxFileBytes(fileKindOf(file));
            bound > 0 && static_cast<std::uintmax_t>(size) > bound)
            return ServerStatus::TooLarge;
        // The source is the server's side here, so ReadFailed becomes Failed, while a write
        // problem concerns this machine.
        switch (copyReplacing(path(dir) / std::string(file), local)) {
            case Copy::Ok: return ServerStatus::Ok;
            case Copy::WriteFailed: return ServerStatus::LocalWriteFailed;
            default: return ServerStatus::Failed;
        }
    }
    ServerStatus put(std::string_view dir, std::string_view file, const fs::path& local) override {
        if (checkDir(dir) != ServerStatus::Ok) return ServerStatus::NoDirectory;
        // The server's side is now the target, and both kinds of failure end as Failed.
        return copyReplacing(local, path(dir) / std::string(file)) == Copy::Ok ? ServerStatus::Ok : ServerStatus::Failed;
    }
    ServerStatus remove(std::string_view dir, std::string_view file) override {
        std::error_code ec;
        return fs::remove(path(dir) / std::string(file), ec) ? ServerStatus::Ok : ServerStatus::NotFound;
    }
    ServerStatus createDir(std::string_view dir, std::string_view name) override {
        // A missing parent gets its own status, so that Failed is left for a name already taken or
        // a refused creation.
        if (checkDir(dir) != ServerStatus::Ok) return ServerStatus::NoDirectory;
        // mkdir fails when the name exists: the one atomic test-and-set a shared folder offers.
        return ::mkdir((path(dir) / std::string(name)).c_str(), 0755) == 0 ? ServerStatus::Ok : ServerStatus::Failed;
    }
    ServerStatus removeDir(std::string_view dir, std::string_view name) override {
        // rmdir refuses a folder that still has entries, which ends as Failed; a path that does
        // not exist is NotFound.
        if (::rmdir((path(dir) / std::string(name)).c_str()) == 0) return ServerStatus::Ok;
        return errno == ENOENT ? ServerStatus::NotFound : ServerStatus::Failed;
    }
    ServerStatus list(std::string_view dir, std::vector<std::string>& names) override {
        // Cleared before the first check, so no names from an earlier call remain when this one
        // fails.
        names.clear();
        std::error_code ec;
        if (!fs::is_directory(path(dir), ec)) return ServerStatus::NoDirectory;
        // increment(ec) is used because ++ would throw on an error. A failure midway ends the loop
        // and gives Failed, with the names read so far still in the vector. Temporary files of
        // running copies are listed too; highestRemoteRound drops them, since ".part-..." does not
        // begin with "runde".
        for (fs::directory_iterator it(path(dir), ec), end; !ec && it != end; it.increment(ec))
            names.push_back(it->path().filename().string());
        return ec ? ServerStatus::Failed : ServerStatus::Ok;
    }

private:
    // dir must be relative: joining a path that starts with "/" would discard root_.
    fs::path path(std::string_view dir) const { return root_ / std::string(dir); }
    fs::path root_;
};

class FolderServer : public Server {
public:
    explicit FolderServer(fs::path root) : root_(std::move(root)) {}
    // The session gets its own copy of the root, so it may outlive the server object.
    std::unique_ptr<ServerSession> connect() override { return std::make_unique<FolderSession>(root_); }

private:
    fs::path root_;
};

// Ignores its arguments and keeps only the status, so callers can go through their usual steps and
// meet the reason at the first one. lookup leaves size untouched.
class FailingSession : public ServerSession {
public:
    explicit FailingSession(ServerStatus status) : status_(status) {}
    ServerStatus open() override { return status_; }
    ServerStatus checkDir(std::string_view) override { return status_; }
    ServerStatus makeDir(std::string_view) override { return status_; }
    ServerStatus lookup(std::string_view, std::string_view, long long&) override { return status_; }
    ServerStatus get(std::string_view, std::string_view, const fs::path&) override { return status_; }
    ServerStatus put(std::string_view, std::string_view, const fs::path&) override { return status_; }
    ServerStatus remove(std::string_view, std::string_view) override { return status_; }
    ServerStatus createDir(std::string_view, std::string_view) override { return status_; }
    ServerStatus removeDir(std::string_view, std::string_view) override { return status_; }
    ServerStatus list(std::string_view, std::vector<std::string>& names) override {
        // Empties the vector just as FolderSession does, so callers see the same behaviour from
        // both.
        names.clear();
        return status_;
    }

private:
    ServerStatus status_;
};

}  // namespace

std::unique_ptr<ServerSession> makeFailingSession(ServerStatus status) {
    return std::make_unique<FailingSession>(status);
}

std::unique_ptr<Server> makeFolderServer(const fs::path& root) { return std::make_unique<FolderServer>(root); }

// "Nebelsee" gives "html/Torvinel/Games/Nebelsee". The name is not checked here, and a slash in it
// would add a level; runDue asks isSafeName beforehand.
std::string gameServerDir(std::string_view game) { return std::string(kGamesDir) + "/" + toUtf8(game); }

// The views point to string literals and stay valid for the whole run. The switch has no default,
// so a compiler can warn when a new status lacks its text.
std::string_view statusText(ServerStatus status) {
    switch (status) {
        case ServerStatus::Ok: return "done";
        case ServerStatus::NoConnection: return "the server cannot be reached";
        case ServerStatus::LoginRefused: return "the server refused the login";
        case ServerStatus::NoDirectory: return "the directory is missing on the server";
        case ServerStatus::NotFound: return "the server does not have the file";
        case ServerStatus::Failed: return "the server refused the transfer or it broke off";
        case ServerStatus::LocalWriteFailed: return "the file could not be written here (disk full or file size limit?)";
        case ServerStatus::CertificateRefused: return "the server's certificate was not accepted (see CaFile)";
        case ServerStatus::NoTls: return "the server offers no TLS, which an ftps:// address asks for";
        case ServerStatus::TooLarge: return "the file is larger than a file of its kind can be, and was not taken";
        case ServerStatus::TimedOut: return "the server answered too slowly, and the transfer was given up";
        case ServerStatus::Cancelled: return "the transfer was cancelled";
        case ServerStatus::NoLibrary: return "the FTP library libcurl.so.4 cannot be loaded (package libcurl4)";
    }
    return "";
}

// Texts with umlauts carry _cp, while plain ASCII ones are the same bytes in Windows-1252 and need
// no conversion. A new status needs its case here as well as in statusText.
std::string statusWords(ServerStatus status) {
    switch (status) {
        case ServerStatus::Ok: return "erledigt";
        case ServerStatus::NoConnection: return "der Server ist nicht erreichbar";
        case ServerStatus::LoginRefused: return "der Server hat die Anmeldung abgelehnt";
        case ServerStatus::NoDirectory: return "das Verzeichnis fehlt auf dem Server";
        case ServerStatus::NotFound: return "der Server hat die Datei nicht";
        case ServerStatus::Failed: return "der Server hat die Übertragung abgelehnt, oder sie brach ab"_cp;
        case ServerStatus::LocalWriteFailed:
            return "die Datei konnte hier nicht geschrieben werden (Datenträger voll oder Größe begrenzt ?)"_cp;
        case ServerStatus::CertificateRefused:
            return "das Zertifikat des Servers wurde nicht angenommen (siehe CaFile)";
        case ServerStatus::NoTls: return "der Server bietet kein TLS an, das eine ftps://-Adresse verlangt";
        case ServerStatus::TooLarge:
            return "die Datei ist größer, als eine Datei ihrer Art sein kann, und wurde nicht angenommen"_cp;
        case ServerStatus::TimedOut:
            return "der Server antwortete zu langsam, die Übertragung wurde aufgegeben"_cp;
        case ServerStatus::Cancelled: return "die Übertragung wurde abgebrochen"_cp;
        case ServerStatus::NoLibrary:
            return "die FTP-Bibliothek libcurl.so.4 lässt sich nicht laden (Paket libcurl4)"_cp;
    }
    // Reached only with a value outside the enum's named ones.
    return "";
}

bool ServerConfig::isFtp() const { return address.starts_with("ftp://") || address.starts_with("ftps://"); }

std::unique_ptr<Server> makeServer(const ServerConfig& config) {
    if (config.isFtp()) return makeFtpServer(config);
    // A folder needs only the address; account, timeouts and the cancel hook are not passed on to
    // it.
    return makeFolderServer(config.address);
}

}  // namespace torvinel::exchange
