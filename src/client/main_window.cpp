#include "client/main_window.h"

#include "client/command.h"

namespace torvinel::client {

MainWindow::MainWindow(Presenter& presenter, QWidget* parent) : QMainWindow(parent), presenter_(presenter) {
    setWindowTitle(QStringLiteral("Torvinel Explorer"));
}

void MainWindow::dispatch(int command) {
    switch (command) {
        default:
            presenter_.show(BoxKind::Information, QString(),
                            QStringLiteral("Diese Funktion ist leider noch nicht fertiggestellt !"));
            break;
    }
}

}  // namespace torvinel::client
