#pragma once
// The pieces every dialog of users and games is built from: controls named by their numbers
// and the place a dialog opens.

#include <QDialog>
#include <QLineEdit>
#include <QPushButton>

#include "client/dialogs/dialog_geometry.h"
#include "desktop/wait_cursor.h"
#include "state/sinks.h"

namespace torvinel::client {

// An edit field carrying its control number as object name; maxLength 0: no limit.
QLineEdit* numberedEdit(QWidget* parent, int number, int maxLength = 0);
QPushButton* numberedButton(QWidget* parent, int number, const QString& text);


// Progress of dialog work is not shown step by step: the wait cursor says enough.
class SilentProgress : public ProgressSink {
public:
    void progress(std::string_view) override {}
    void pause(int) override {}
};

}  // namespace torvinel::client
