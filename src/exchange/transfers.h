#pragma once
// Moving whole files between the local folders and the server: the seven transfer
// operations, and the connection the exchange commands hold for their several transfers.
// Every failure the user must see goes to the notice sink with its German text; a command
// that needs a yes or no asks through the same sink's question.

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "exchange/server.h"
#include "state/sinks.h"

namespace torvinel::exchange {

// A game name or file name from a dialog, a list or the server: usable only when it cannot
// leave its folder (no separators, no "..", no control characters, no leading dot).
bool isSafeName(std::string_view name);
// The refusal of such a name, as a notice.
void refuseName(NoticeSink& notices, std::string_view name);

// Removes a local file if it is there; a file that is not there is no failure.
void removeLocal(const std::filesystem::path& file);

// Asks a yes-or-no question (Windows-1252 text); true for yes.
using Question = std::function<bool(std::string_view)>;

// What every exchange operation works with.
struct Exchange {
    Exchange(Server& server, std::filesystem::path workDir, NoticeSink& notices, Question ask = nullptr)
        : server(server), workDir(workDir), games(workDir / "Games"), notices(notices), ask(std::move(ask)) {}

    Server& server;
    // The program's folder: the user list and the version file lie here, the games below "Games".
    std::filesystem::path workDir;
    std::filesystem::path games;  // the local games folder, normally "Games" in workDir
    NoticeSink& notices;
    Question ask;               // null: every question is told as a notice and answered yes
    bool legacyLayout = false;  // game files lie directly in "Games", not in a folder per game

    const std::filesystem::path& gamesRoot() const { return games; }
    // The local folder of a game's files (the name as UTF-8 on disk).
    std::filesystem::path localGameDir(std::string_view game) const;
    std::filesystem::path localGameFile(std::string_view game, std::string_view file) const {
        return localGameDir(game) / std::string(file);
    }
    std::filesystem::path localGameList() const { return gamesRoot() / "ListOfGames.txt"; }
    std::filesystem::path localUserList() const { return workDir / "UserList2.txt"; }

    void warn(std::string_view text) const { notices.notice(NoticeKind::Warning, text); }
    void inform(std::string_view text) const { notices.notice(NoticeKind::Information, text); }
    bool question(std::string_view text) const;
};

// One open connection into one server directory, for the commands that move several files.
// Opening shows the connection's warnings; closing happens when it is destroyed.
class Connection {
public:
    // dirFailure: the warning when the directory is missing (none: the directory is created).
    Connection(const Exchange& ex, std::string dir, std::string_view dirFailure);
    bool ok() const { return ok_; }
    // Why it is not open.
    ServerStatus status() const { return status_; }

    ServerStatus lookup(std::string_view file, long long& size) { return session_->lookup(dir_, file, size); }
    ServerStatus get(std::string_view file, const std::filesystem::path& local) {
        return session_->get(dir_, file, local);
    }
    ServerStatus put(std::string_view file, const std::filesystem::path& local) {
        return session_->put(dir_, file, local);
    }
    ServerStatus remove(std::string_view file) { return session_->remove(dir_, file); }
    ServerSession& session() { return *session_; }

private:
    std::unique_ptr<ServerSession> session_;
    std::string dir_;
    bool ok_ = false;
    ServerStatus status_ = ServerStatus::NoConnection;
};

// checkRemoteFile's codes.
inline constexpr int kRemoteFileOk = 0;
inline constexpr int kRemoteNoInternet = 1;
inline constexpr int kRemoteNoConnection = 2;
inline constexpr int kRemoteNoDirectory = 3;
inline constexpr int kRemoteFileMissing = 4;
inline constexpr int kRemoteFileEmpty = 5;

// The seven transfers. Each opens its own connection.
int checkRemoteFile(const Exchange& ex, std::string_view game, std::string_view file);
bool fetchGameFile(const Exchange& ex, std::string_view game, std::string_view file);
bool fetchGameList(const Exchange& ex);
bool fetchUserList(const Exchange& ex);
// The game list where the server has one. A server without a list (nobody has created a game
// yet) is no failure and says nothing; any other failure warns as fetchGameList does.
enum class GameListFetch { Fetched, Missing, Failed };
GameListFetch fetchGameListIfAny(const Exchange& ex);
bool putGameFile(const Exchange& ex, std::string_view game, std::string_view file);
bool putGameList(const Exchange& ex);
bool putUserList(const Exchange& ex);

}  // namespace torvinel::exchange
