#pragma once
// "an einem Spiel teilnehmen": takes a free position of a game for the logged-in user. It
// works on the game's round 0 in its own folder and never on the loaded game.

#include <QDialog>
#include <QLineEdit>
#include <string>

#include "desktop/presenter.h"
#include "exchange/transfers.h"
#include "state/data_folder.h"

namespace torvinel::client {

class JoinDialog : public QDialog {
    Q_OBJECT
public:
    // game and userName are Windows-1252; lists is the folder of the name lists.
    JoinDialog(const exchange::Exchange& ex, std::string game, std::string userName, DataFolder lists,
               QWidget* parent = nullptr);

    // "Ja !": a refused leader name keeps the dialog open; a join that could not be done
    // closes it as a successful one does.
    void ok();
    // The position taken, 0 when none.
    int position() const { return position_; }

private:
    const exchange::Exchange& ex_;
    std::string game_;
    std::string userName_;
    DataFolder lists_;
    QLineEdit* leader_;
    int position_ = 0;
};

}  // namespace torvinel::client
