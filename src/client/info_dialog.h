#pragma once
// The Info dialog of the displayed round: the own clans, settlements, allies and artefacts.
//
// Controls: clans 101 (list), 102 "Total :", 103 "Position :", 104 "Bewohner :", 105
// "Befehl :"; settlements 111, 112, 113 "Position :", 114 "Ausdehnung :"; allies 121;
// artefacts 131, 132 "Total :", 133 "gewonnene Kämpfe :"; "OK" 1.

#include <QDialog>
#include <QString>

#include "desktop/presenter.h"
#include "state/data_folder.h"
#include "state/game_state.h"

namespace torvinel::client {

// The word for a clan's stance.
QString stanceText(char stance);

class InfoDialog : public QDialog {
    Q_OBJECT
public:
    // gameMasterView: the state is a round file, whose clans and settlements count from 1.
    InfoDialog(const GameState& state, bool gameMasterView, const DataFolder& folder, int position,
               Presenter& presenter, QWidget* parent = nullptr);
};

}  // namespace torvinel::client
