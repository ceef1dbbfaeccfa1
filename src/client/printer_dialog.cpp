/*
 * Lets the person choose the default printer. The constructor fills the list from the printer
 * source and selects the current default; OK and a double click both lead to choose, which writes
 * the selection back to the same source. The source is held by reference and must outlive the
 * dialog.
 */
#include "client/printer_dialog.h"

#include <QGridLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>

#include "client/dialogs/dialog_geometry.h"
#include "client/shell.h"
#include "client/map_printing.h"

namespace torvinel::client {

PrinterDialog::PrinterDialog(PrinterSource& printers, QWidget* parent) : QDialog(parent), printers_(printers) {
    setWindowTitle(QStringLiteral("Drucker wechseln"));
    auto* layout = new QGridLayout(this);
    auto* caption = new QLabel(QStringLiteral("Aktueller Drucker :"), this);
    layout->addWidget(caption, 0, 0, 1, 3);
    current_ = new QLabel(currentPrinterText(printers_), this);
    current_->setObjectName(QStringLiteral("301"));
    current_->setTextFormat(Qt::PlainText);
    layout->addWidget(current_, 1, 0, 1, 3);
    list_ = new QListWidget(this);
    list_->setObjectName(QStringLiteral("136"));
    layout->addWidget(list_, 2, 0, 1, 3);

    // The current printer's line is selected, so that OK without a choice changes nothing.
    const std::optional<PrinterEntry> chosen = printers_.defaultPrinter();
    for (const PrinterEntry& printer : printers_.printers()) {
        list_->addItem(printerLine(printer));
        // The line just added is the last one, hence count() - 1.
        if (chosen && printer.name == chosen->name) list_->setCurrentRow(list_->count() - 1);
    }
    // With no default printer, or one that is not in the list, the first line is selected, and OK
    // then makes that printer the default. An empty list keeps row -1.
    if (list_->currentRow() < 0 && list_->count() > 0) list_->setCurrentRow(0);

    const auto button = [this, layout](int number, const QString& text, int column) {
        auto* b = new QPushButton(text, this);
        b->setObjectName(QString::number(number));
        b->setAutoDefault(false);
        layout->addWidget(b, 3, column);
        return b;
    };
    connect(button(181, QStringLiteral("OK"), 0), &QPushButton::clicked, this, &PrinterDialog::choose);
    connect(button(182, QStringLiteral("Cancel"), 1), &QPushButton::clicked, this, &QDialog::reject);
    button(401, QStringLiteral("Setup...."), 2)->setEnabled(false);
    connect(list_, &QListWidget::itemDoubleClicked, this, &PrinterDialog::choose);
    placeDialog(*this, DialogPlace::OverMain, parent);
}

// The name is read back out of the line's text, so printerNameOfLine must undo what printerLine
// wrote. With an empty list nothing is set, but the dialog still closes as accepted.
void PrinterDialog::choose() {
    if (QListWidgetItem* item = list_->currentItem()) printers_.setDefaultPrinter(printerNameOfLine(item->text()));
    accept();
}

}  // namespace torvinel::client
