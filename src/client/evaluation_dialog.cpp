/*
 * Runs one evaluation of a game round on a worker thread and reports its course and result in a
 * dialog. start() launches the worker, which sends progress texts and finally the call of finish()
 * to the window's thread as queued calls, so widgets are touched on that thread alone. finish()
 * joins the worker, shows the collected notices and closes the dialog as accepted or rejected.
 * Once started, the dialog cannot be cancelled, and it serves for one evaluation only.
 */
#include "client/evaluation_dialog.h"

#include <QApplication>
#include <QCloseEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>
#include <chrono>
#include <memory>
#include <mutex>

#include <fmt/printf.h>

#include "desktop/game_text.h"
#include "client/dialogs/dialog_geometry.h"
#include "client/shell.h"
#include "evaluation/folder_evaluation.h"
#include "state/game_state.h"
#include "state/random.h"
#include "state/text.h"

namespace torvinel::client {

namespace {

// Hands the evaluation's progress texts to the dialog on the window's thread, and waits
// the pauses on the evaluation's own thread, where waiting freezes nothing.
class DialogProgress : public ProgressSink {
public:
    // The dialog has to outlive this object; its destructor ensures that by joining the worker.
    DialogProgress(EvaluationDialog* dialog, bool paced) : dialog_(dialog), paced_(paced) {}
    // The text is converted before the call is queued, because the view may no longer be valid
    // when the window's thread gets to it. Calls queued from one thread to the dialog run in the
    // order they were posted.
    void progress(std::string_view text) override {
        QMetaObject::invokeMethod(
            dialog_, [d = dialog_, t = fromGame(text)] { emit d->progressShown(t); }, Qt::QueuedConnection);
    }
    void pause(int milliseconds) override {
        if (paced_) std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
    }

private:
    EvaluationDialog* dialog_;
    bool paced_;
};

// Keeps the engine's notices for the window's thread, which shows them after the work.
class CollectedNotices : public NoticeSink {
public:
    // The kind is dropped: finish() shows every notice as a warning.
    void notice(NoticeKind, std::string_view text) override {
        std::lock_guard lock(mutex_);
        texts_.append(fromGame(text));
    }
    // Returns a copy made under the lock, so the caller can use it without holding the mutex.
    QStringList texts() {
        std::lock_guard lock(mutex_);
        return texts_;
    }

private:
    std::mutex mutex_;
    QStringList texts_;
};

}  // namespace

EvaluationDialog::EvaluationDialog(Request request, Presenter& presenter, QWidget* parent)
    : QDialog(parent), request_(std::move(request)), presenter_(presenter) {
    setWindowTitle(QStringLiteral("Eine neue Runde berechnen"));
    auto* layout = new QVBoxLayout(this);
    auto* fields = new QGridLayout;
    static const char* const kFields[] = {"Auswertung der aktuellen Runde laden :",
                                          "Züge für die neue Runde laden :",
                                          "Züge bearbeiten / Sippenteilungen :",
                                          "Aktionen ausführen :",
                                          "Neue Runde berechnen (nach den Zügen) :",
                                          "Auswertung der neuen Runde speichern :"};
    for (int i = 0; i < 6; ++i) {
        auto* caption = new QLabel(QString::fromUtf8(kFields[i]), this);
        caption->setTextFormat(Qt::PlainText);
        auto* value = new QLabel(QStringLiteral("-----"), this);
        value->setTextFormat(Qt::PlainText);
        value->setObjectName(QString::number(211 + i));
        fields->addWidget(caption, i, 0);
        fields->addWidget(value, i, 1);
        // Overwritten on each pass, so it ends as the sixth field, object name 216, which finish()
        // sets to "fertig".
        lastField_ = value;
    }
    layout->addLayout(fields);
    progress_ = new QLabel(QStringLiteral(" "), this);
    progress_->setTextFormat(Qt::PlainText);
    progress_->setObjectName(QStringLiteral("217"));
    progress_->setMinimumWidth(360);
    layout->addWidget(progress_);

    auto* buttons = new QHBoxLayout;
    ok_ = new QPushButton(QStringLiteral("OK"), this);
    ok_->setObjectName(QStringLiteral("1"));
    ok_->setDefault(true);
    cancel_ = new QPushButton(QStringLiteral("Cancel"), this);
    cancel_->setObjectName(QStringLiteral("2"));
    buttons->addStretch(1);
    buttons->addWidget(ok_);
    buttons->addWidget(cancel_);
    layout->addLayout(buttons);
    connect(ok_, &QPushButton::clicked, this, &EvaluationDialog::start);
    connect(cancel_, &QPushButton::clicked, this, &EvaluationDialog::reject);
    // The signal is emitted from a queued call on the window's thread, so progressTexts_ needs no
    // lock.
    connect(this, &EvaluationDialog::progressShown, this, [this](const QString& text) {
        progressTexts_.append(text);
        progress_->setText(text);
    });
    placeDialog(*this, DialogPlace::OverMain, parent);
}

// None and Evaluation share the general sentence at the end. start() calls this after a successful
// evaluation as well; finish() then ignores the text.
std::string evaluationFailureText(const FolderEvaluationResult& result, int round) {
    switch (result.failure) {
        case EvaluationFailure::RoundOutOfRange:
            // The round after the evaluated one must still exist, so the last round named is
            // kMaxRound - 1.
            return fmt::sprintf("Runde %d kann nicht ausgewertet werden: Runde %d ist die letzte.", round,
                                kMaxRound - 1);
        case EvaluationFailure::Folder:
            return fmt::sprintf("Runde %d konnte nicht ausgewertet werden: der Ordner der Partie kann nicht "
                                "gesperrt oder nicht beschrieben werden. Es wurde nichts geändert."_cp,
                                round);
        case EvaluationFailure::EvaluatedAlready:
            return fmt::sprintf("Runde %d ist schon ausgewertet: %s liegt schon vor."_cp, round, result.file);
        case EvaluationFailure::NotWritten:
            return fmt::sprintf("Runde %d konnte nicht ausgewertet werden: %s kann nicht geschrieben werden "
                                "(ist der Datenträger voll ?). Es wurde nichts geändert."_cp,
                                round, result.file);
        case EvaluationFailure::None:
        case EvaluationFailure::Evaluation: break;
    }
    return fmt::sprintf("Runde %d konnte nicht ausgewertet werden ! Es wurde nichts geändert."_cp, round);
}

// Blocks until a running evaluation has ended. The worker uses this object, and destroying a
// std::thread that is still joinable would terminate the program.
EvaluationDialog::~EvaluationDialog() {
    if (worker_.joinable()) worker_.join();
}

QString EvaluationDialog::lastFieldText() const { return lastField_->text(); }

void EvaluationDialog::start() {
    if (started_) return;
    // Never reset, so a second "OK" does nothing and reject() stays closed for good.
    started_ = true;
    ok_->setEnabled(false);
    cancel_->setEnabled(false);
    // Has to be paired with the restoreOverrideCursor() in finish(), or the wait cursor stays on
    // for the whole application.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // The worker gets its own copy of the request and builds state, folders and sinks as locals;
    // the context refers to them, so they have to be declared before it.
    worker_ = std::thread([this, request = request_] {
        auto state = std::make_unique<GameState>();
        state->round = request.round;
        Random random;
        if (request.seed)
            random.seed(*request.seed);
        else
            random.seedFromClock();
        const DataFolder game(request.folder);
        const DataFolder lists(request.lists);
        DialogProgress progress(this, request.paced);
        CollectedNotices notices;
        EvaluationContext ctx(*state, game, lists, random, progress, notices);
        const FolderEvaluationResult result = evaluateRoundInFolder(ctx);
        const QString error = fromGame(evaluationFailureText(result, request.round));
        const QStringList texts = notices.texts();
        // Set before finish() is queued: from here running() is false although the thread has not
        // been joined yet.
        done_ = true;
        QMetaObject::invokeMethod(
            this, [this, ok = result.evaluated, error, texts] { finish(ok, error, texts); }, Qt::QueuedConnection);
    });
}

void EvaluationDialog::finish(bool evaluated, const QString& error, const QStringList& notices) {
    // Queuing this call was the worker's last step, so the join hardly waits.
    if (worker_.joinable()) worker_.join();
    QApplication::restoreOverrideCursor();
    for (const QString& text : notices) presenter_.show(BoxKind::Warning, QString(), text);
    if (!evaluated) {
        presenter_.show(BoxKind::Warning, QString(), error);
        // Calls the base class directly, because the override returns without effect once started_
        // is set.
        QDialog::reject();
        return;
    }
    succeeded_ = true;
    lastField_->setText(QStringLiteral("fertig"));
    accept();
}

void EvaluationDialog::reject() {
    // An evaluation once started runs to its end.
    if (started_) return;
    QDialog::reject();
}

// Refuses to close from the start until the worker has set done_; before a start, closing works as
// in any dialog.
void EvaluationDialog::closeEvent(QCloseEvent* event) {
    if (started_ && !succeeded_ && !done_) {
        event->ignore();
        return;
    }
    QDialog::closeEvent(event);
}

}  // namespace torvinel::client
