#pragma once
// "Eine Mitteilung senden" (template 57): a message to one player or to all, written as tweet
// lines into the move file.

#include <QDialog>
#include <filesystem>
#include <string>

#include "state/game_state.h"

class QLabel;
class QListWidget;
class QPlainTextEdit;
class QRadioButton;

namespace torvinel::client {
class Presenter;
}

namespace torvinel::moveentry {

class MessageDialog : public QDialog {
    Q_OBJECT
public:
    // `state` is the player's view of the latest round, `position` the own player number.
    MessageDialog(client::Presenter& presenter, const GameState& state, int position, std::filesystem::path folder,
                  std::string moveFile, QWidget* parent = nullptr);

    // "Senden": writes the message and closes (accepted); a refusal leaves it open.
    void send();

    // What is said about characters the move file cannot hold.
    static QString unsendableText(const QString& characters);

private:
    client::Presenter& presenter_;
    std::filesystem::path folder_;
    std::string moveFile_;
    QPlainTextEdit* edit_ = nullptr;
    QRadioButton* one_ = nullptr;
    QRadioButton* all_ = nullptr;
    QListWidget* list_ = nullptr;
    QLabel* unsendable_ = nullptr;
};

}  // namespace torvinel::moveentry
