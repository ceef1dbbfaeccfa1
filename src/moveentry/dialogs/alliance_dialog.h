#pragma once
// "Liste der Verbündeten editieren" (template 58): alliances declared and cancelled as lines
// of the move file; the client's ally list follows at once.

#include <QDialog>
#include <filesystem>
#include <string>

#include "state/game_state.h"
#include "state/result_reader.h"

class QListWidget;

namespace torvinel::client {
class Presenter;
}

namespace torvinel::moveentry {

class AllianceDialog : public QDialog {
    Q_OBJECT
public:
    AllianceDialog(client::Presenter& presenter, const GameState& state, AllyList& allies,
                   std::filesystem::path folder, std::string moveFile, QWidget* parent = nullptr);

    void enter();   // 401 "eintragen --->"
    void remove();  // 402 "löschen"
    // A line was written: the move has changed and is to be sent.
    bool wrote() const { return wrote_; }

private:
    void fillAllies();

    client::Presenter& presenter_;
    AllyList& allies_;
    std::filesystem::path folder_;
    std::string moveFile_;
    bool wrote_ = false;
    QListWidget* players_ = nullptr;
    QListWidget* alliesList_ = nullptr;
};

}  // namespace torvinel::moveentry
