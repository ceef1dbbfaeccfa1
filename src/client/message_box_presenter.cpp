/*
 * Runs modal message boxes over the stored parent and, for a question, reduces the person's answer
 * to a bool.
 */
#include "client/message_box_presenter.h"

#include <QMessageBox>

namespace torvinel::client {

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
    // exec runs its own event loop until the box closes: the caller waits here, while timers and
    // repaints of the other windows go on.
    box.exec();
}

bool MessageBoxPresenter::ask(const QString& title, const QString& text) {
    QMessageBox box(parent_);
    box.setWindowTitle(title);
    box.setTextFormat(Qt::PlainText);
    box.setText(text);
    box.setIcon(QMessageBox::Question);
    box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
    // Only Yes gives true, so closing the box with Escape counts as No.
    return box.exec() == QMessageBox::Yes;
}

}  // namespace torvinel::client
