#pragma once
// "Drucker wechseln" (command 144): the current printer, the installed printers, and OK to
// make the chosen one the default.

#include <QDialog>

class QLabel;
class QListWidget;

namespace torvinel::client {

class PrinterSource;

// No signals of its own: no meta-object needed.
class PrinterDialog : public QDialog {
public:
    PrinterDialog(PrinterSource& printers, QWidget* parent = nullptr);
    QListWidget* list() const { return list_; }
    QLabel* current() const { return current_; }

private:
    void choose();
    PrinterSource& printers_;
    QLabel* current_ = nullptr;
    QListWidget* list_ = nullptr;
};

}  // namespace torvinel::client
