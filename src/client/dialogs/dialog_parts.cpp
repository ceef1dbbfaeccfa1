/*
 * Builds edits and buttons whose object name is their control number.
 */
#include "client/dialogs/dialog_parts.h"

namespace torvinel::client {

QLineEdit* numberedEdit(QWidget* parent, int number, int maxLength) {
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(QString::number(number));
    if (maxLength > 0) edit->setMaxLength(maxLength);
    return edit;
}

QPushButton* numberedButton(QWidget* parent, int number, const QString& text) {
    auto* button = new QPushButton(text, parent);
    button->setObjectName(QString::number(number));
    // Qt makes buttons in a QDialog auto-default, so Enter could press whichever has the focus;
    // here only one set as default answers it.
    button->setAutoDefault(false);
    return button;
}

}  // namespace torvinel::client
