/*
 * Moves whole files between the local folders and the server and turns failures into German
 * notices. Names handed in by a caller are tested first; then a session is opened, its directory
 * checked, and a single get or put follows. fetchInto and putFrom hold these steps for the plain
 * transfers, which supply little more than directory, file name, local path and texts.
 * checkRemoteFile and fetchGameListIfAny drive a session themselves, because their answers
 * distinguish more than success and failure.
 */
#include "exchange/transfers.h"

#include "state/data_folder.h"
#include "state/text.h"

namespace torvinel::exchange {
namespace fs = std::filesystem;

// The error code is taken and dropped, so a removal that fails neither throws nor is reported.
void removeLocal(const fs::path& file) {
    std::error_code ec;
    fs::remove(file, ec);
}

bool isSafeName(std::string_view name) {
    // The ".." test looks anywhere in the name, so "a..b" is refused as well as "..". front() is
    // undefined on an empty name, so isPlainFileName has to stay the first test.
    if (!isPlainFileName(name) || name.front() == '.' || name.find("..") != std::string_view::npos) return false;
    return true;
}

void refuseName(NoticeSink& notices, std::string_view name) {
    std::string shown;
    // The cast matters where char is signed: an umlaut such as 0xFC would be negative there, count
    // as below 0x20 and be shown as '?'.
    for (char c : name.substr(0, 80)) shown += static_cast<unsigned char>(c) < 0x20 || c == 0x7F ? '?' : c;
    notices.notice(NoticeKind::Warning, cformat(toCp1252("Der Name '%s' ist nicht zulässig !").c_str(), shown.c_str()));
}

namespace {
// The failure's text, and for a file refused by its size, a transfer given up or cancelled,
// why: those the person can do something about.
std::string failureText(std::string_view failure, ServerStatus status) {
    std::string text(failure);
    if (status == ServerStatus::TooLarge || status == ServerStatus::TimedOut || status == ServerStatus::Cancelled)
        text += "\n(" + statusWords(status) + ")";
    return text;
}

// No connection; when the FTP library is missing, the person is told so, since no server
// will ever be reached without it.
void warnNoConnection(const Exchange& ex, ServerStatus status) {
    std::string text = "Keine Verbindung zum Webserver !";
    if (status == ServerStatus::NoLibrary) text += "\n(" + statusWords(status) + ")";
    ex.warn(text);
}

// Whether a game's file may be named on the server and on disk; warns about the name that
// may not.
bool safeGameFile(const Exchange& ex, std::string_view game, std::string_view file) {
    if (isSafeName(game) && isSafeName(file)) return true;
    // When both names are bad, only the game's is reported.
    refuseName(ex.notices, isSafeName(game) ? file : game);
    return false;
}
}  // namespace

fs::path Exchange::localGameDir(std::string_view game) const {
    // With legacyLayout the game's name plays no part in the path, so files of the same name from
    // two games share one local path.
    return legacyLayout ? gamesRoot() : gamesRoot() / toUtf8(game);
}

bool Exchange::question(std::string_view text) const {
    // Asked once: where someone can answer, as the question; elsewhere told, and answered yes.
    if (ask) return ask(text);
    notices.notice(NoticeKind::Question, text);
    return true;
}

// A failure leaves ok_ false and its reason in status_, with the warning already shown, so callers
// can simply return. An empty dirFailure does two things: it permits creating the directory, and
// it selects the standard text if that fails.
Connection::Connection(const Exchange& ex, std::string dir, std::string_view dirFailure)
    : session_(ex.server.connect()), dir_(std::move(dir)) {
    status_ = session_->open();
    if (status_ != ServerStatus::Ok) {
        warnNoConnection(ex, status_);
        return;
    }
    status_ = session_->checkDir(dir_);
    // makeDir's status replaces NoDirectory, so a directory just created goes on exactly like one
    // that was there.
    if (status_ == ServerStatus::NoDirectory && dirFailure.empty()) status_ = session_->makeDir(dir_);
    if (status_ == ServerStatus::Ok) {
        ok_ = true;
    } else if (status_ == ServerStatus::NoDirectory || status_ == ServerStatus::Failed) {
        // Only NoDirectory and Failed are told as trouble with the directory; any other status at
        // this point is told as a lost connection.
        ex.warn(dirFailure.empty() ? "Directory nicht vorhanden !" : dirFailure);
    } else {
        warnNoConnection(ex, status_);
    }
}

namespace {

bool fetchInto(const Exchange& ex, std::string dir, std::string_view dirFailure, std::string_view file,
               const fs::path& local, std::string_view failure) {
    Connection c(ex, std::move(dir), dirFailure);
    if (!c.ok()) return false;
    std::error_code ec;
    // The folder may not exist before a game's first fetch. The error code is not looked at; the
    // status of the get below decides the outcome.
    fs::create_directories(local.parent_path(), ec);
    if (const ServerStatus s = c.get(file, local); s != ServerStatus::Ok) {
        ex.warn(failureText(failure, s));
        return false;
    }
    return true;
}

// The local file is not examined here: whether it can be read is left to put, whose status decides
// between success and the warning.
bool putFrom(const Exchange& ex, std::string dir, std::string_view dirFailure, std::string_view file,
             const fs::path& local, std::string_view failure) {
    Connection c(ex, std::move(dir), dirFailure);
    if (!c.ok()) return false;
    if (const ServerStatus s = c.put(file, local); s != ServerStatus::Ok) {
        ex.warn(failureText(failure, s));
        return false;
    }
    return true;
}

}  // namespace

int checkRemoteFile(const Exchange& ex, std::string_view game, std::string_view file) {
    // A refused name gives the same code as a missing directory, and the server is not contacted.
    if (!safeGameFile(ex, game, file)) return kRemoteNoDirectory;
    auto session = ex.server.connect();
    ServerStatus s = session->open();
    if (s != ServerStatus::Ok) {
        warnNoConnection(ex, s);
        return kRemoteNoConnection;
    }
    s = session->checkDir(gameServerDir(game));
    if (s == ServerStatus::NoDirectory) {
        ex.warn("Directory nicht vorhanden !");
        return kRemoteNoDirectory;
    }
    if (s != ServerStatus::Ok) {
        warnNoConnection(ex, s);
        return kRemoteNoConnection;
    }
    long long size = 0;
    s = session->lookup(gameServerDir(game), file, size);
    // Ok alone is not enough: a size of 0 gives kRemoteFileEmpty, a size of 1 already
    // kRemoteFileOk.
    if (s == ServerStatus::Ok) return size > 0 ? kRemoteFileOk : kRemoteFileEmpty;
    if (s == ServerStatus::NotFound) return kRemoteFileMissing;
    if (s == ServerStatus::NoDirectory) return kRemoteNoDirectory;
    // Unlike the steps before the lookup, its outcomes are returned without a notice, so telling
    // the user is up to the caller.
    return kRemoteNoConnection;
}

bool fetchGameFile(const Exchange& ex, std::string_view game, std::string_view file) {
    if (!safeGameFile(ex, game, file)) return false;
    return fetchInto(ex, gameServerDir(game), "Directory nicht vorhanden !", file, ex.localGameFile(game, file),
                     toCp1252("Die Datei konnte nicht übertragen werden !"));
}

bool fetchGameList(const Exchange& ex) {
    return fetchInto(ex, std::string(kGamesDir), "Directory nicht vorhanden !", "ListOfGames.txt", ex.localGameList(),
                     toCp1252("Die Spieleliste konnte nicht übertragen werden !"));
}

GameListFetch fetchGameListIfAny(const Exchange& ex) {
    // Removed before the server is asked, so that a list left from an earlier fetch cannot pass
    // for the server's when the answer is Missing or Failed.
    removeLocal(ex.localGameList());
    auto session = ex.server.connect();
    ServerStatus s = session->open();
    if (s == ServerStatus::Ok) s = session->checkDir(kGamesDir);
    // A missing games directory means the same as a missing list, so it is answered before the
    // warning below.
    if (s == ServerStatus::NoDirectory) return GameListFetch::Missing;
    if (s != ServerStatus::Ok) {
        warnNoConnection(ex, s);
        return GameListFetch::Failed;
    }
    std::error_code ec;
    fs::create_directories(ex.localGameList().parent_path(), ec);
    s = session->get(kGamesDir, "ListOfGames.txt", ex.localGameList());
    if (s == ServerStatus::Ok) return GameListFetch::Fetched;
    // Clears away whatever a failed get may have left, so that no part of a list is read later as
    // a whole one.
    removeLocal(ex.localGameList());
    if (s == ServerStatus::NotFound) return GameListFetch::Missing;
    ex.warn(failureText(toCp1252("Die Spieleliste konnte nicht übertragen werden !"), s));
    return GameListFetch::Failed;
}

bool fetchUserList(const Exchange& ex) {
    return fetchInto(ex, std::string(kRootDir), "Directory nicht vorhanden !", "UserList2.txt", ex.localUserList(),
                     toCp1252("Die Userliste konnte nicht übertragen werden !"));
}

bool putGameFile(const Exchange& ex, std::string_view game, std::string_view file) {
    if (!safeGameFile(ex, game, file)) return false;
    // The first upload into a game creates its directory.
    return putFrom(ex, gameServerDir(game), "", file, ex.localGameFile(game, file),
                   toCp1252("Die Datei konnte nicht übertragen werden !"));
}

bool putGameList(const Exchange& ex) {
    // The text for a missing directory is not empty, so, unlike putGameFile, this upload warns
    // instead of creating the directory.
    return putFrom(ex, std::string(kGamesDir), "Game Directory nicht vorhanden !", "ListOfGames.txt",
                   ex.localGameList(), toCp1252("Die Spieleliste konnte nicht übertragen werden !"));
}

bool putUserList(const Exchange& ex) {
    return putFrom(ex, std::string(kRootDir), "User Directory nicht vorhanden !", "UserList2.txt", ex.localUserList(),
                   toCp1252("Die Userliste konnte nicht übertragen werden !"));
}

}  // namespace torvinel::exchange
