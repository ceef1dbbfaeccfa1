#pragma once
// "Spieler wechseln" and "Pfad zu den Daten editieren": they decide a new position or a new
// data path; the caller applies it.

#include <QCheckBox>
#include <QDialog>
#include <QLineEdit>
#include <functional>
#include <string>

#include "desktop/presenter.h"
#include "state/game_state.h"

namespace torvinel::client {

// Whether the user may look at position p of the loaded game: a player only at the positions
// that carry the user's name; the game master (who holds the round files) at any.
bool ownsPosition(const GameState& state, int position, std::string_view username, bool gameMaster);

class ChangePlayerDialog : public QDialog {
    Q_OBJECT
public:
    // mayTake(p): position p belongs to the logged-in user. masterPassword opens the game
    // master's view (position 0).
    ChangePlayerDialog(Presenter& presenter, int position, std::string masterPassword,
                       std::function<bool(int)> mayTake, QWidget* parent = nullptr);

    // "OK": a wrong number, a position of somebody else or a wrong password keeps the dialog open.
    void ok();
    // The position chosen.
    int position() const { return position_; }

private:
    Presenter& presenter_;
    std::string masterPassword_;
    std::function<bool(int)> mayTake_;
    QLineEdit* number_;
    QLineEdit* password_;
    QCheckBox* masterBox_;
    int position_;
};

class DataPathDialog : public QDialog {
    Q_OBJECT
public:
    // dataPath: the setting DataPath (Windows-1252).
    explicit DataPathDialog(const std::string& dataPath, QWidget* parent = nullptr);

    // The new setting after "OK": ending in a separator, or empty.
    const std::string& dataPath() const { return dataPath_; }
    void ok();

private:
    QLineEdit* path_;
    std::string dataPath_;
};

}  // namespace torvinel::client
