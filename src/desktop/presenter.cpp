#include "client/presenter.h"

#include <QMessageBox>

#include "client/game_text.h"

namespace torvinel::client {

void Presenter::notice(NoticeKind kind, std::string_view text) {
    switch (kind) {
        case NoticeKind::Warning: show(BoxKind::Warning, QString(), fromGame(text)); break;
        // The exchange's informing texts are the plain boxes of the dialogs, without an icon.
        case NoticeKind::Information: show(BoxKind::Plain, QString(), fromGame(text)); break;
        case NoticeKind::Question: show(BoxKind::Question, QString(), fromGame(text)); break;
    }
}

void MessageBoxPresenter::show(BoxKind kind, const QString& title, const QString& text) {
    QMessageBox box(parent_);
    box.setWindowTitle(title);
    // Texts come from files, other realms and the server: never rich text.
    box.setTextFormat(Qt::PlainText);
    box.setText(text);
    switch (kind) {
        case BoxKind::Plain: box.setIcon(QMessageBox::NoIcon); break;
        case BoxKind::Warning: box.setIcon(QMessageBox::Warning); break;
        case BoxKind::Information: box.setIcon(QMessageBox::Information); break;
        case BoxKind::Question: box.setIcon(QMessageBox::Question); break;
    }
    box.exec();
}

bool MessageBoxPresenter::ask(const QString& title, const QString& text) {
    QMessageBox box(parent_);
    box.setWindowTitle(title);
    box.setTextFormat(Qt::PlainText);
    box.setText(text);
    box.setIcon(QMessageBox::Question);
    box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
    return box.exec() == QMessageBox::Yes;
}

bool RecordingPresenter::ask(const QString& title, const QString& text) {
    boxes.push_back({BoxKind::Question, title, text});
    if (answers.empty()) return true;
    const bool answer = answers.front();
    answers.pop_front();
    return answer;
}

}  // namespace torvinel::client
