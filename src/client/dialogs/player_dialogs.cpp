/*
 * Lets the user switch to another player position or edit the data path, and keeps the result for
 * the caller to read. Each dialog starts with the current value and replaces it only in its ok(),
 * so after "Cancel" position() and dataPath() still return what the constructor was given.
 * ownsPosition() is the rule for which positions a user may look at.
 */
#include "client/dialogs/player_dialogs.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QVBoxLayout>

#include "client/dialogs/dialog_parts.h"
#include "desktop/game_text.h"
#include "exchange/games.h"
#include "exchange/settings.h"

namespace torvinel::client {

// Positions count from 1, so 0 is refused even for the game master. An empty username owns
// nothing; without that test it would equal every empty realName.
bool ownsPosition(const GameState& state, int position, std::string_view username, bool gameMaster) {
    if (position < 1 || position > kMaxPlayers) return false;
    if (gameMaster) return true;
    return !username.empty() && state.players[position].realName.view() == username;
}

ChangePlayerDialog::ChangePlayerDialog(Presenter& presenter, int position, std::string masterPassword,
                                       std::function<bool(int)> mayTake, QWidget* parent)
    : QDialog(parent),
      presenter_(presenter),
      masterPassword_(std::move(masterPassword)),
      mayTake_(std::move(mayTake)),
      position_(position) {
    setWindowTitle(QStringLiteral("Spieler wechseln"));
    number_ = numberedEdit(this, 201);
    number_->setText(QString::number(position));
    password_ = numberedEdit(this, 202, 80);
    password_->setEchoMode(QLineEdit::Password);
    password_->setEnabled(false);
    masterBox_ = new QCheckBox(QStringLiteral("als Spielleiter starten"), this);
    masterBox_->setObjectName(QStringLiteral("151"));
    auto* okButton = numberedButton(this, 181, QStringLiteral("OK"));
    okButton->setDefault(true);
    auto* cancelButton = numberedButton(this, 182, QStringLiteral("Cancel"));

    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("Spielernummer :"), number_);
    form->addRow(masterBox_);
    form->addRow(QStringLiteral("Passwort :"), password_);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(okButton);
    buttons->addWidget(cancelButton);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addLayout(buttons);

    // Just one of the two fields is open at a time, matching the initial state with the box
    // unchecked and the password disabled.
    connect(masterBox_, &QCheckBox::toggled, this, [this](bool master) {
        password_->setEnabled(master);
        number_->setEnabled(!master);
    });
    connect(okButton, &QPushButton::clicked, this, &ChangePlayerDialog::ok);
    connect(cancelButton, &QPushButton::clicked, this, &QDialog::reject);
    placeDialog(*this, DialogPlace::OverMainSize, parent);
}

// Both texts go to changePlayer() whatever the box says; the master flag tells it which view is
// wanted. Without a result the dialog stays open and position_ is unchanged.
void ChangePlayerDialog::ok() {
    const bool master = masterBox_->isChecked();
    auto chosen = exchange::changePlayer(presenter_, master, toGame(number_->text()), toGame(password_->text()),
                                         masterPassword_);
    if (!chosen) return;
    // Another realm's position would show its result and let its move be fetched or replaced.
    if (!master && !(mayTake_ && mayTake_(*chosen))) {
        presenter_.show(BoxKind::Warning, QString(), QString::fromUtf8("Diese Spieler-Nummer gehört nicht dir !"));
        return;
    }
    position_ = *chosen;
    accept();
}

DataPathDialog::DataPathDialog(const std::string& dataPath, QWidget* parent) : QDialog(parent), dataPath_(dataPath) {
    setWindowTitle(QStringLiteral("Pfad zu den Daten editieren"));
    path_ = numberedEdit(this, 201);
    path_->setText(fromGame(dataPath));
    // Leaves room for about 40 characters of average width in the field's own font.
    path_->setMinimumWidth(40 * QFontMetrics(path_->font()).averageCharWidth());
    auto* okButton = numberedButton(this, 181, QStringLiteral("OK"));
    okButton->setDefault(true);
    auto* cancelButton = numberedButton(this, 182, QStringLiteral("Cancel"));
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(okButton);
    buttons->addWidget(cancelButton);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(path_);
    layout->addLayout(buttons);
    connect(okButton, &QPushButton::clicked, this, &DataPathDialog::ok);
    connect(cancelButton, &QPushButton::clicked, this, &QDialog::reject);
    placeDialog(*this, DialogPlace::OverMainSize, parent);
}

void DataPathDialog::ok() {
    // The text typed is not stored as it stands: dataPathFromDialog() brings it into the form of
    // the setting first.
    dataPath_ = exchange::dataPathFromDialog(toGame(path_->text()));
    accept();
}

}  // namespace torvinel::client
