#pragma once
// Every piece of server work of the desktop runs through one runner, on a thread of its own:
// the work gets copies of its inputs and an exchange of its own, its notices and questions
// are shown on the window's thread, and its result comes back there. While the window's
// thread waits it keeps painting and its timers fire; the person's input waits, except
// Escape, which cancels the transfer.

#include <QString>
#include <functional>
#include <memory>
#include <optional>
#include <type_traits>
#include <utility>

#include "exchange/transfers.h"

class QObject;

namespace torvinel::client {

// True while the person's Escape asks the running transfer to stop: the servers' cancel
// hook (ServerConfig::cancelled) reads it, from any thread.
bool transferCancelRequested();
// True while a transfer runs and the window's thread waits for it.
bool transferRunning();

class TransferRunner {
public:
    // The work's exchange copies base's server, folders and layout; its notices go to
    // base's sink, its questions to base's question (both on the window's thread).
    // status: where progress texts go (the status line); none: they are not shown.
    explicit TransferRunner(const exchange::Exchange& base, std::function<void(const QString&)> status = {});

    // Runs work(exchange, progress) and waits for it; its result. The work must capture
    // copies only: the window's thread goes on while it runs.
    template <class Work>
    auto run(Work work) {
        using Result = std::invoke_result_t<Work&, const exchange::Exchange&, ProgressSink&>;
        if constexpr (std::is_void_v<Result>) {
            runErased(std::move(work));
        } else {
            std::optional<Result> result;
            runErased([&result, work = std::move(work)](const exchange::Exchange& ex, ProgressSink& progress) mutable {
                result.emplace(work(ex, progress));
            });
            return std::move(*result);
        }
    }

    // Whether the person cancelled the last run (its message was shown).
    bool cancelled() const { return cancelled_; }

    // Starts work in the background and returns at once: the window does not wait. When it
    // ends, its notices are shown and done(result) runs on the window's thread, unless
    // context is gone by then. The server is kept alive by the work itself.
    template <class Result>
    static void start(QObject* context, std::shared_ptr<exchange::Server> server, const exchange::Exchange& base,
                      std::function<Result(const exchange::Exchange&)> work, std::function<void(Result)> done) {
        auto result = std::make_shared<Result>();
        startErased(
            context, std::move(server), base,
            [result, work = std::move(work)](const exchange::Exchange& ex) { *result = work(ex); },
            [result, done = std::move(done)] { done(std::move(*result)); });
    }

private:
    using ErasedWork = std::function<void(const exchange::Exchange&, ProgressSink&)>;
    void runErased(ErasedWork work);
    static void startErased(QObject* context, std::shared_ptr<exchange::Server> server, const exchange::Exchange& base,
                            std::function<void(const exchange::Exchange&)> work, std::function<void()> done);

    const exchange::Exchange& base_;
    std::function<void(const QString&)> status_;
    bool cancelled_ = false;
};

}  // namespace torvinel::client
