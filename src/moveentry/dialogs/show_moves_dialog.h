#pragma once
// "Züge anzeigen" (template 39): the saved lines of a move file, read only.

#include <QDialog>
#include <string_view>

#include "state/data_folder.h"

class QListWidget;

namespace torvinel::moveentry {

class ShowMovesDialog : public QDialog {
    Q_OBJECT
public:
    // Fills list 136 with the lines of the file as they stand; none when it is missing.
    ShowMovesDialog(const DataFolder& folder, std::string_view moveFile, QWidget* parent = nullptr);
    QListWidget* list() const { return list_; }

private:
    QListWidget* list_ = nullptr;
};

}  // namespace torvinel::moveentry
