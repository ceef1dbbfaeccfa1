#pragma once
// The file server every game lives on, behind one interface with two backends: FTP (with
// optional explicit TLS) for real play, and a plain folder of the same layout for play on
// one machine or a shared drive. Both move whole files only.

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace torvinel::exchange {

// The server directories; every game has its own below kGamesDir.
inline constexpr std::string_view kRootDir = "html/Torvinel";
inline constexpr std::string_view kGamesDir = "html/Torvinel/Games";
// The directory of a game; the name (Windows-1252) travels as UTF-8, as FTP servers and
// file systems of today expect.
std::string gameServerDir(std::string_view game);

// How one server operation ended.
enum class ServerStatus {
    Ok,
    NoConnection,  // the server could not be reached (or the folder of a folder server is missing)
    LoginRefused,  // the server refused the account
    NoDirectory,   // the directory is missing
    NotFound,      // the file is missing
    Failed,        // the transfer itself failed (refused by the server, cut)
    LocalWriteFailed,    // the download came but could not be written here (disk full, size limit)
    CertificateRefused,  // the server's certificate is not trusted (or names another host)
    NoTls,               // an ftps:// address, but the server offers no TLS
    TooLarge,            // the file is larger than a file of its kind can be; nothing was written
    TimedOut,            // the server sent or took too slowly (low-speed limit, total time bound)
    Cancelled,           // the person cancelled the transfer (ServerConfig::cancelled)
    NoLibrary,           // an FTP server, but libcurl cannot be loaded here (ftpLibraryError says why)
};

// What a status means, for messages ("the server's certificate was not accepted").
std::string_view statusText(ServerStatus status);
// The same in German, for the desktop's boxes (Windows-1252).
std::string statusWords(ServerStatus status);

// Where the server is and how to log in. The passwords are never printed.
struct ServerConfig {
    std::string address;         // "ftp://host[:port]", "ftps://host[:port]" or a folder
    std::string user;
    std::string password;
    std::string masterPassword;  // the game master's view password
    std::string caFile;          // certificates that an FTPS server's certificate is checked against
    bool passive = false;        // FTP passive mode instead of active mode
    long timeoutSeconds = 30;    // for connecting, for each answer, and for a stalled transfer
    // A transfer slower than lowSpeedBytes per second for timeoutSeconds, or one that takes
    // longer than transferSeconds in all, ends as TimedOut: a trickling server cannot hold
    // the program. The largest game file takes a few seconds on a slow line.
    long lowSpeedBytes = 256;
    long transferSeconds = 300;
    // The cancel hook: asked several times a second, from the thread that runs the transfer,
    // while any request of the session runs; true ends the request as Cancelled. It must be
    // cheap and thread-safe (a runner sets an atomic flag when the person presses Escape and
    // hands in `[&flag] { return flag.load(); }`). Empty: never cancelled.
    std::function<bool()> cancelled;

    bool isFtp() const;
};

// One connection, opened for one command and closed when it is destroyed. Directories are
// relative to the server's start directory ("html/Torvinel/Games/Nebelsee").
class ServerSession {
public:
    virtual ~ServerSession() = default;
    // Connects and logs in.
    virtual ServerStatus open() = 0;
    // Ok when the directory exists.
    virtual ServerStatus checkDir(std::string_view dir) = 0;
    // Creates the directory and the missing ones above it.
    virtual ServerStatus makeDir(std::string_view dir) = 0;
    // Ok with the file's size, or NotFound / NoDirectory.
    virtual ServerStatus lookup(std::string_view dir, std::string_view file, long long& size) = 0;
    // Downloads into local. The local file is replaced only by a complete download; on any
    // failure it stays as it was. A file larger than its kind allows (maxFileBytes) is
    // TooLarge, refused before any of it is written.
    virtual ServerStatus get(std::string_view dir, std::string_view file, const std::filesystem::path& local) = 0;
    // Uploads local. The server's file is replaced only by a complete upload.
    virtual ServerStatus put(std::string_view dir, std::string_view file, const std::filesystem::path& local) = 0;
    virtual ServerStatus remove(std::string_view dir, std::string_view file) = 0;
    // Creates the one directory name in dir; Failed when it exists already (or the server
    // refuses it): exactly one of several clients creating it at once gets Ok.
    virtual ServerStatus createDir(std::string_view dir, std::string_view name) = 0;
    // Removes the empty directory name in dir.
    virtual ServerStatus removeDir(std::string_view dir, std::string_view name) = 0;
    // The names in dir (files and directories), with one request.
    virtual ServerStatus list(std::string_view dir, std::vector<std::string>& names) = 0;
};

class Server {
public:
    virtual ~Server() = default;
    virtual std::unique_ptr<ServerSession> connect() = 0;
};

// A session whose every operation ends with status: for a server that cannot be reached at
// all (none named, its library missing).
std::unique_ptr<ServerSession> makeFailingSession(ServerStatus status);

std::unique_ptr<Server> makeFtpServer(const ServerConfig& config);
// Why the FTP backend's library cannot be loaded (as the dynamic loader says); empty when it
// can. Asking loads it.
std::string ftpLibraryError();
std::unique_ptr<Server> makeFolderServer(const std::filesystem::path& root);
// The backend the address names.
std::unique_ptr<Server> makeServer(const ServerConfig& config);

}  // namespace torvinel::exchange
