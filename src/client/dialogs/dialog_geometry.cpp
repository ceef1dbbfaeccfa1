/*
 * Sizes a dialog to its contents, then moves it either centred over the main window or to a
 * fraction of the free screen.
 */
#include "client/dialogs/dialog_geometry.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

namespace torvinel::client {

int centredDialogX(int mainWidth, int dialogWidth) {
    // Also used for heights. Widths 800 and 300 give 250; a dialog wider than the main window
    // would get a negative offset and ends at 3.
    const int x = static_cast<int>((mainWidth - dialogWidth) * 0.5);
    return x < 3 ? 3 : x;
}

void placeDialog(QWidget& dialog, DialogPlace place, const QWidget* mainWindow, double fraction) {
    // Sized first, since the offsets below are computed from the dialog's width and height.
    dialog.adjustSize();
    if (place != DialogPlace::OnScreen && mainWindow) {
        const int x = centredDialogX(mainWindow->width(), dialog.width());
        const int y = centredDialogX(mainWindow->height(), dialog.height());
        const QPoint corner = place == DialogPlace::OverMain ? mainWindow->geometry().topLeft() : QPoint();
        dialog.move(corner + QPoint(x, y));
        return;
    }
    if (place == DialogPlace::OverMain) return;
    const QScreen* screen = dialog.screen() ? dialog.screen() : QGuiApplication::primaryScreen();
    if (!screen) return;
    const QRect free = screen->availableGeometry();
    dialog.move(free.left() + static_cast<int>((free.width() - dialog.width()) * fraction),
                free.top() + static_cast<int>((free.height() - dialog.height()) * fraction));
}

}  // namespace torvinel::client
