#include "desktop/transfer_runner.h"

#include <QCoreApplication>
#include <QEvent>
#include <QEventLoop>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QPointer>
#include <QWindow>
#include <atomic>
#include <exception>
#include <thread>

#include "desktop/game_text.h"
#include "desktop/wait_cursor.h"
#include "state/text.h"

namespace torvinel::client {
namespace {

std::atomic<bool> cancelRequested{false};
std::atomic<int> running{0};

// While the window's thread waits, the person's input waits too: the commands of the window
// and of the dialog that started the transfer must not run in the middle of it. Escape
// cancels the transfer. A box or question the transfer opened takes its input as usual.
class InputHold : public QObject {
public:
    InputHold() : modal_(QGuiApplication::modalWindow()) { qApp->installEventFilter(this); }
    ~InputHold() override { qApp->removeEventFilter(this); }

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        switch (event->type()) {
            case QEvent::KeyPress:
            case QEvent::KeyRelease:
            case QEvent::ShortcutOverride:
            case QEvent::Shortcut:
            case QEvent::MouseButtonPress:
            case QEvent::MouseButtonRelease:
            case QEvent::MouseButtonDblClick:
            case QEvent::Wheel:
            case QEvent::ContextMenu:
            case QEvent::Close: break;
            default: return false;
        }
        if (QGuiApplication::modalWindow() != modal_) return false;
        if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape)
            cancelRequested = true;
        return true;
    }

private:
    QWindow* modal_;
};

// What the work says on its thread goes to the window's thread: notices and questions wait
// there for the person, progress texts are posted. Once the person cancelled, what follows
// from it is not shown and every question is answered no.
class ForwardingSinks : public NoticeSink, public ProgressSink {
public:
    ForwardingSinks(QObject& relay, NoticeSink& notices, const exchange::Question& ask,
                    std::function<void(const QString&)> status)
        : relay_(relay), notices_(notices), ask_(ask), status_(std::move(status)) {}

    void notice(NoticeKind kind, std::string_view text) override {
        if (cancelRequested) return;
        QMetaObject::invokeMethod(
            &relay_, [this, kind, copy = std::string(text)] { notices_.notice(kind, copy); },
            Qt::BlockingQueuedConnection);
    }
    bool ask(std::string_view text) {
        if (cancelRequested) return false;
        bool answer = false;
        QMetaObject::invokeMethod(
            &relay_, [this, &answer, copy = std::string(text)] { answer = ask_(copy); }, Qt::BlockingQueuedConnection);
        return answer;
    }
    void progress(std::string_view text) override {
        if (!status_) return;
        QMetaObject::invokeMethod(
            &relay_, [status = status_, t = fromGame(text)] { status(t); }, Qt::QueuedConnection);
    }
    // The desktop's work does not wait between its steps: the person waits for the result.
    void pause(int) override {}

private:
    QObject& relay_;
    NoticeSink& notices_;
    const exchange::Question& ask_;
    std::function<void(const QString&)> status_;
};

}  // namespace

bool transferCancelRequested() { return cancelRequested; }
bool transferRunning() { return running > 0; }

TransferRunner::TransferRunner(const exchange::Exchange& base, std::function<void(const QString&)> status)
    : base_(base), status_(std::move(status)) {}

void TransferRunner::runErased(ErasedWork work) {
    ++running;
    cancelRequested = false;
    {
        WaitCursor wait;
        QObject relay;
        ForwardingSinks sinks(relay, base_.notices, base_.ask, status_);
        exchange::Exchange ex(base_.server, base_.workDir, sinks,
                              base_.ask ? exchange::Question([&sinks](std::string_view t) { return sinks.ask(t); })
                                        : exchange::Question());
        ex.games = base_.games;
        ex.legacyLayout = base_.legacyLayout;
        QEventLoop loop;
        InputHold hold;
        std::exception_ptr failure;
        std::thread worker([&ex, &sinks, &loop, &work, &failure] {
            try {
                work(ex, sinks);
            } catch (...) {
                failure = std::current_exception();
            }
            QMetaObject::invokeMethod(&loop, &QEventLoop::quit, Qt::QueuedConnection);
        });
        loop.exec();
        worker.join();
        --running;
        if (status_) status_(QString());
        if (failure) {
            cancelRequested = false;
            std::rethrow_exception(failure);
        }
    }
    // One message says why the wait ended; the failures that followed from it were not shown.
    cancelled_ = cancelRequested.exchange(false);
    if (cancelled_) base_.notices.notice(NoticeKind::Warning, "Die Übertragung wurde abgebrochen !"_cp);
}

void TransferRunner::startErased(QObject* context, std::shared_ptr<exchange::Server> server,
                                 const exchange::Exchange& base, std::function<void(const exchange::Exchange&)> work,
                                 std::function<void()> done) {
    QPointer<QObject> guard(context);
    NoticeSink* sink = &base.notices;
    std::thread([server = std::move(server), workDir = base.workDir, games = base.games, legacy = base.legacyLayout,
                 work = std::move(work), done = std::move(done), guard, sink]() mutable {
        RecordingNotices notices;
        exchange::Exchange ex(*server, workDir, notices);
        ex.games = games;
        ex.legacyLayout = legacy;
        work(ex);
        // Posted to the application: the context is asked for on the window's thread only.
        QMetaObject::invokeMethod(
            qApp,
            [guard = std::move(guard), sink, entries = std::move(notices.entries), done = std::move(done)] {
                if (!guard) return;
                for (const auto& entry : entries) sink->notice(entry.kind, entry.text);
                done();
            },
            Qt::QueuedConnection);
    }).detach();
}

}  // namespace torvinel::client
