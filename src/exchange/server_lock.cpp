#include "exchange/server_lock.h"

#include <chrono>
#include <random>
#include <thread>
#include <vector>

#include <fmt/format.h>

namespace torvinel::exchange {

namespace {
std::string newToken() {
    std::random_device rd;
    return fmt::format("{:08x}{:08x}", rd(), rd());
}
}  // namespace

ServerLock::ServerLock(Server& server, ServerSession& session, std::string dir, std::string name, long long now,
                       long long staleSeconds, std::string token)
    : server_(server), session_(session), dir_(std::move(dir)), name_(std::move(name)), now_(now),
      stale_(staleSeconds), token_(token.empty() ? newToken() : std::move(token)) {}

ServerLock::~ServerLock() {
    if (held_ && !kept_) release();
}

bool ServerLock::fresh(std::string_view entry) const {
    std::size_t dash = entry.find('-');
    if (dash == 0 || dash == std::string_view::npos || dash > 18) return false;
    long long time = 0;
    for (char c : entry.substr(0, dash)) {
        if (c < '0' || c > '9') return false;
        time = time * 10 + (c - '0');
    }
    return time <= now_ + kLockFutureSlack && now_ - time < stale_;
}

bool ServerLock::mine(std::string_view entry) const {
    std::size_t dash = entry.find('-');
    return dash != std::string_view::npos && entry.substr(dash + 1) == token_;
}

ServerLock::Outcome ServerLock::take() {
    bool waited = false;
    // Each pass either takes the lock, finds it held, or clears a dead one: a few suffice.
    for (int attempt = 0; attempt < 4; ++attempt) {
        status_ = session_.createDir(dir_, name_);
        if (status_ == ServerStatus::Ok) return claim();
        if (status_ != ServerStatus::Failed) return Outcome::Refused;
        std::vector<std::string> entries;
        ServerStatus listed = session_.list(lockPath(), entries);
        // Not there although it could not be made: released meanwhile, or the server
        // refuses to create it (tried again, then told).
        if (listed == ServerStatus::NoDirectory) continue;
        if (listed != ServerStatus::Ok) {
            status_ = listed;
            return Outcome::Refused;
        }
        if (entries.empty() && !waited) {
            // Its creator may be between its two requests: look once more a moment later.
            waited = true;
            std::this_thread::sleep_for(std::chrono::seconds(1));
            --attempt;
            continue;
        }
        bool allMine = !entries.empty();
        for (const auto& e : entries) allMine = allMine && mine(e);
        if (allMine) {
            // This client's own lock, kept by an earlier run that did not finish.
            entry_ = entries.front();
            held_ = true;
            return Outcome::Taken;
        }
        for (const auto& e : entries)
            if (fresh(e) && !mine(e)) return Outcome::Busy;
        // Dead: cleared, then created anew. Removing a lock that another client has just
        // taken fails, as its entry is in it.
        for (const auto& e : entries) session_.removeDir(lockPath(), e);
        ServerStatus removed = session_.removeDir(dir_, name_);
        if (removed != ServerStatus::Ok && removed != ServerStatus::NotFound) return Outcome::Busy;
    }
    status_ = ServerStatus::Failed;
    return Outcome::Refused;
}

ServerLock::Outcome ServerLock::claim() {
    entry_ = fmt::format("{}-{}", now_, token_);
    if (session_.createDir(lockPath(), entry_) != ServerStatus::Ok) return Outcome::Busy;
    // A client that cleared a dead lock at the same moment may have removed this one and
    // made its own: the lock is held only when the own entry is the only one in it.
    std::vector<std::string> entries;
    if (session_.list(lockPath(), entries) == ServerStatus::Ok && entries.size() == 1 && entries[0] == entry_) {
        held_ = true;
        return Outcome::Taken;
    }
    session_.removeDir(lockPath(), entry_);
    return Outcome::Busy;
}

bool ServerLock::release() {
    if (!held_) return true;
    // Only a connection that failed leaves it in doubt; a refused removal means it is gone.
    auto removeOver = [&](ServerSession& s) {
        if (s.removeDir(lockPath(), entry_) == ServerStatus::NoConnection) return false;
        return s.removeDir(dir_, name_) != ServerStatus::NoConnection;
    };
    bool done = removeOver(session_);
    if (!done) {
        // The connection may have broken during the work it guarded: a new one removes it.
        auto fresh = server_.connect();
        done = fresh->open() == ServerStatus::Ok && removeOver(*fresh);
    }
    held_ = !done;
    return done;
}

}  // namespace torvinel::exchange
