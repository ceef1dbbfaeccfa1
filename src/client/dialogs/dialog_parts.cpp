/*
 * Creates controls that carry their numbers as object names, and moves dialogs to their opening
 * place. Both placing functions adjust the dialog's size first, because the position is computed
 * from it.
 */
#include "client/dialogs/dialog_parts.h"

#include <QApplication>
#include <QScreen>

#include "client/dialogs/dialog_geometry.h"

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
    // Buttons in a QDialog are auto-default unless told otherwise; with this off, Enter presses
    // only the button a dialog makes its default.
    button->setAutoDefault(false);
    return button;
}

void placeOnScreen(QDialog& dialog, double fraction) {
    dialog.adjustSize();
    const QScreen* screen = dialog.screen() ? dialog.screen() : QGuiApplication::primaryScreen();
    // Without a screen the dialog is sized but not moved.
    if (!screen) return;
    const QRect free = screen->availableGeometry();
    // With 1920 free pixels, a dialog 400 wide and fraction 0.5, the offset is 760 from the free
    // area's left edge.
    dialog.move(free.left() + static_cast<int>((free.width() - dialog.width()) * fraction),
                free.top() + static_cast<int>((free.height() - dialog.height()) * fraction));
}

void placeOverMain(QDialog& dialog, const QWidget* mainWindow) {
    dialog.adjustSize();
    if (!mainWindow) {
        placeOnScreen(dialog, 0.5);
        return;
    }
    // The horizontal rule serves for the height too, so the top edge gets the same minimum of 3.
    dialog.move(centredDialogX(mainWindow->width(), dialog.width()),
                centredDialogX(mainWindow->height(), dialog.height()));
}

}  // namespace torvinel::client
