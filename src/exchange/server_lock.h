#pragma once
// A lock on the server that one client holds at a time: a directory, created with one
// request (MKD, or mkdir on a folder server) that fails for everyone but the first. Inside
// it the holder leaves a directory "<time>-<token>": when it took the lock by its own clock
// and which client it is. A lock whose entry is older than its stale age, dated more than
// kLockFutureSlack ahead of this clock, unreadable or missing is left over from a client
// that died (or has a clock far off) and is cleared.

#include <string>
#include <string_view>

#include "exchange/server.h"

namespace torvinel::exchange {

// How far ahead of this client's clock another client's lock may be dated and still count:
// clocks of ordinary machines differ by seconds, not by minutes.
inline constexpr long long kLockFutureSlack = 300;

class ServerLock {
public:
    enum class Outcome {
        Taken,    // this client holds it
        Busy,     // another client holds it
        Refused,  // the server would not create it, or failed; status() says how
    };

    // session: the connection to take and release it over; server: for a fresh connection
    // when that one is in doubt. token: this client's token, to adopt its own lock left by
    // an earlier run; empty for a new one.
    ServerLock(Server& server, ServerSession& session, std::string dir, std::string name, long long now,
               long long staleSeconds, std::string token = {});
    // Releases the lock unless it is kept.
    ~ServerLock();
    ServerLock(const ServerLock&) = delete;
    ServerLock& operator=(const ServerLock&) = delete;

    Outcome take();
    // Removes the own entry and the lock; over a fresh connection when the first fails.
    bool release();
    // Leaves the lock on the server when this object ends.
    void keep() { kept_ = true; }
    bool held() const { return held_; }
    const std::string& token() const { return token_; }
    ServerStatus status() const { return status_; }

private:
    Outcome claim();
    bool fresh(std::string_view entry) const;
    bool mine(std::string_view entry) const;
    std::string lockPath() const { return dir_ + "/" + name_; }

    Server& server_;
    ServerSession& session_;
    std::string dir_, name_;
    long long now_, stale_;
    std::string token_, entry_;
    bool held_ = false, kept_ = false;
    ServerStatus status_ = ServerStatus::Ok;
};

}  // namespace torvinel::exchange
