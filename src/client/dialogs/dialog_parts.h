#pragma once
// The pieces every dialog of users and games is built from: controls named by their numbers
// and the two places a dialog opens.

#include <QDialog>
#include <QLineEdit>
#include <QPushButton>

#include "desktop/wait_cursor.h"
#include "state/sinks.h"

namespace torvinel::client {

// An edit field carrying its control number as object name; maxLength 0: no limit.
QLineEdit* numberedEdit(QWidget* parent, int number, int maxLength = 0);
QPushButton* numberedButton(QWidget* parent, int number, const QString& text);

// Opens the dialog at fraction of the free screen width and height (0.5 centres it).
void placeOnScreen(QDialog& dialog, double fraction);
// Opens the dialog centred over the main window's size, never closer than 3 pixels to the
// screen's left and top edges (the main window's own position is not added).
void placeOverMain(QDialog& dialog, const QWidget* mainWindow);

// Progress of dialog work is not shown step by step: the wait cursor says enough.
class SilentProgress : public ProgressSink {
public:
    void progress(std::string_view) override {}
    void pause(int) override {}
};

}  // namespace torvinel::client
