/*
 * Shows the lines of a move file in a list, with their number above it and an OK button that
 * accepts the dialog. The constructor does all the work: it reads the file once, so lines appended
 * while the dialog is open do not appear.
 */
#include "moveentry/dialogs/show_moves_dialog.h"

#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include "desktop/game_text.h"
#include "moveentry/move_file_lines.h"

namespace torvinel::moveentry {

ShowMovesDialog::ShowMovesDialog(const DataFolder& folder, std::string_view moveFile, QWidget* parent)
    : QDialog(parent) {
    setObjectName(QStringLiteral("39"));
    setWindowTitle(QStringLiteral("Züge anzeigen"));
    auto* layout = new QVBoxLayout(this);
    list_ = new QListWidget(this);
    list_->setObjectName(QStringLiteral("136"));
    list_->setMinimumWidth(480);
    const auto content = readWholeFile(folder, moveFile);
    // A file that cannot be read counts as one without lines: the list stays empty and the label
    // shows 0.
    const std::vector<std::string> lines = content ? splitRawLines(*content) : std::vector<std::string>{};
    for (const std::string& line : lines) list_->addItem(client::fromGame(line));
    auto* count = new QLabel(QStringLiteral("Zahl der Befehlszeilen : %1").arg(lines.size()), this);
    count->setObjectName(QStringLiteral("301"));
    auto* ok = new QPushButton(QStringLiteral("OK"), this);
    ok->setObjectName(QStringLiteral("181"));
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    layout->addWidget(count);
    layout->addWidget(list_);
    layout->addWidget(ok);
}

}  // namespace torvinel::moveentry
