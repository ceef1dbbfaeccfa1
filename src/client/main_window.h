#pragma once
// The main window "Torvinel Explorer": menu, the five panels and the command dispatch.

#include <QMainWindow>

#include "client/presenter.h"

namespace torvinel::client {

class MainWindow : public QMainWindow {
    Q_OBJECT
public:
    explicit MainWindow(Presenter& presenter, QWidget* parent = nullptr);

    // Every command, from the menu, a control or a dialog, goes through here.
    void dispatch(int command);

private:
    Presenter& presenter_;
};

}  // namespace torvinel::client
