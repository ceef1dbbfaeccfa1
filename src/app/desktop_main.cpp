// The desktop program: the window and everything behind it live in the client library.
#include <QApplication>

#include "client/main_window.h"

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    torvinel::client::MessageBoxPresenter presenter;
    torvinel::client::MainWindow window(presenter);
    presenter.setParent(&window);
    window.show();
    return app.exec();
}
