#pragma once
// "Eine neue Runde berechnen": the game master's evaluation of a round in the game folder.
// The evaluation runs on a thread of its own, all or nothing; its progress texts appear as
// they come, and the window keeps painting meanwhile.
//
// Controls: the six progress fields 211-216 (only 216 ever changes: "fertig" after a
// successful evaluation), the live progress text 217, "OK" 1 and "Cancel" 2.

#include <QDialog>
#include <QStringList>
#include <atomic>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <thread>

#include "desktop/presenter.h"
#include "evaluation/folder_evaluation.h"

class QLabel;
class QPushButton;

namespace torvinel::client {

// What the evaluation dialog says when the round was not evaluated (Windows-1252).
std::string evaluationFailureText(const FolderEvaluationResult& result, int round);

class EvaluationDialog : public QDialog {
    Q_OBJECT
public:
    struct Request {
        std::filesystem::path folder;  // the game folder
        int round = 0;                 // the round to evaluate
        std::filesystem::path lists;   // the folder of the name lists
        std::optional<std::uint32_t> seed;
        bool paced = true;             // wait between the phases as the game's pace asks
    };
    EvaluationDialog(Request request, Presenter& presenter, QWidget* parent = nullptr);
    ~EvaluationDialog() override;

    // Starts the evaluation ("OK").
    void start();
    bool running() const { return worker_.joinable() && !done_; }
    bool succeeded() const { return succeeded_; }
    // Every progress text shown, in order.
    const QStringList& progressTexts() const { return progressTexts_; }
    QString lastFieldText() const;

public slots:
    void reject() override;

signals:
    void progressShown(const QString& text);

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void finish(bool evaluated, const QString& error, const QStringList& notices);

    Request request_;
    Presenter& presenter_;
    std::thread worker_;
    std::atomic<bool> done_{false};
    bool succeeded_ = false;
    bool started_ = false;
    QStringList progressTexts_;
    QLabel* lastField_ = nullptr;
    QLabel* progress_ = nullptr;
    QPushButton* ok_ = nullptr;
    QPushButton* cancel_ = nullptr;
};

}  // namespace torvinel::client
