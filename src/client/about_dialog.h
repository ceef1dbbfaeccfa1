#pragma once
// The About box: the program's version, its picture and the makers' lines.

#include <QDialog>

namespace torvinel::client {

class AboutDialog : public QDialog {
    Q_OBJECT
public:
    explicit AboutDialog(QWidget* parent = nullptr);
};

}  // namespace torvinel::client
