/*
 * Asks for a user's name and password, or registers a new user, and returns the session that
 * follows. runLogin shows the LoginDialog and goes by its outcome_, not by the dialog's result
 * code, since both a login and the wish to register close it with accept. Only in the second case
 * does the RegistrationDialog open. Both dialogs run their exchange call through a TransferRunner
 * and stay open when it does not succeed.
 */
#include "client/dialogs/login_dialog.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QVBoxLayout>

#include "client/dialogs/dialog_parts.h"
#include "desktop/game_text.h"
#include "desktop/transfer_runner.h"
#include "exchange/user_list.h"

namespace torvinel::client {

LoginDialog::LoginDialog(const exchange::Exchange& ex, const QString& username,
                         QWidget* parent)
    : QDialog(parent), ex_(ex) {
    setWindowTitle(QStringLiteral("Login"));
    name_ = numberedEdit(this, 201, 80);
    name_->setText(username.left(80));
    password_ = numberedEdit(this, 202, 80);
    // Shows placeholders instead of the characters typed.
    password_->setEchoMode(QLineEdit::Password);
    offlineBox_ = new QCheckBox(QStringLiteral("ohne Internetverbindung benutzen"), this);
    offlineBox_->setObjectName(QStringLiteral("151"));
    auto* okButton = numberedButton(this, 181, QStringLiteral("OK"));
    okButton->setDefault(true);
    auto* cancelButton = numberedButton(this, 182, QStringLiteral("Cancel"));
    auto* registerButton = numberedButton(this, 401, QStringLiteral("neu registrieren"));

    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("Username :"), name_);
    form->addRow(QStringLiteral("Passwort :"), password_);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(okButton);
    buttons->addWidget(cancelButton);
    buttons->addStretch();
    buttons->addWidget(registerButton);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(offlineBox_);
    layout->addLayout(buttons);

    connect(okButton, &QPushButton::clicked, this, &LoginDialog::ok);
    connect(cancelButton, &QPushButton::clicked, this, [this] {
        outcome_ = Outcome::Cancelled;
        reject();
    });
    connect(registerButton, &QPushButton::clicked, this, [this] {
        // Set before accept, because this is what tells runLogin to open the registration instead
        // of returning a session.
        outcome_ = Outcome::Register;
        accept();
    });
    // The name may already be filled in from the proposal, so typing starts at the password.
    password_->setFocus();
    placeDialog(*this, DialogPlace::OnScreen, parent, 0.5);
}

// The cut comes after the conversion, so 80 limits the converted text, whereas the edit's own
// limit counts the characters typed.
std::string LoginDialog::username() const { return toGame(name_->text()).substr(0, 80); }

void LoginDialog::ok() {
    // Read once, so that the login and the value stored below agree.
    const bool offline = offlineBox_->isChecked();
    const exchange::LoginResult result =
        TransferRunner(ex_).run([user = username(), password = toGame(password_->text()).substr(0, 80),
                                 offline](const exchange::Exchange& ex, ProgressSink&) {
            return exchange::login(ex, user, password, offline);
        });
    // The dialog stays open for another try, and the members below keep their values; they are set
    // only for an accepted login.
    if (!result.accepted) return;
    offline_ = offline;
    gameMaster_ = result.gameMaster;
    outcome_ = Outcome::LoggedIn;
    accept();
}

RegistrationDialog::RegistrationDialog(const exchange::Exchange& ex, QWidget* parent)
    : QDialog(parent), ex_(ex) {
    setWindowTitle(QStringLiteral("neuen User eintragen"));
    name_ = numberedEdit(this, 201, 80);
    password_ = numberedEdit(this, 202, 80);
    password_->setEchoMode(QLineEdit::Password);
    email_ = numberedEdit(this, 203, 80);
    auto* okButton = numberedButton(this, 181, QStringLiteral("OK"));
    okButton->setDefault(true);
    auto* cancelButton = numberedButton(this, 182, QStringLiteral("Cancel"));

    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("Username :"), name_);
    form->addRow(QStringLiteral("Passwort :"), password_);
    form->addRow(QStringLiteral("Email :"), email_);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(okButton);
    buttons->addWidget(cancelButton);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addLayout(buttons);

    connect(okButton, &QPushButton::clicked, this, &RegistrationDialog::ok);
    connect(cancelButton, &QPushButton::clicked, this, &QDialog::reject);
    name_->setFocus();
    // Slightly right of and below the centre: with 1000 free pixels of height and a dialog of 200,
    // the top is at 432 rather than 400.
    placeDialog(*this, DialogPlace::OnScreen, parent, 0.54);
}

std::string RegistrationDialog::username() const { return toGame(name_->text()).substr(0, 80); }

void RegistrationDialog::ok() {
    // The fields are read before the run starts, and the lambda holds its own copies.
    const exchange::Registration result =
        TransferRunner(ex_).run([user = username(), password = toGame(password_->text()),
                                 email = toGame(email_->text())](const exchange::Exchange& ex, ProgressSink&) {
            return exchange::registerUser(ex, user, password, email);
        });
    // A user who was not stored could not log in next time: only a stored one goes on.
    if (result == exchange::Registration::Registered) accept();
}

std::optional<LoginSession> runLogin(const exchange::Exchange& ex, const QString& proposedName, QWidget* parent) {
    // The dialog object outlives exec, so its name, offline choice and game master flag can still
    // be read after it has closed.
    LoginDialog login(ex, proposedName, parent);
    login.exec();
    switch (login.outcome()) {
        case LoginDialog::Outcome::LoggedIn: return LoginSession{login.username(), login.offline(), login.gameMaster()};
        case LoginDialog::Outcome::Cancelled: return std::nullopt;
        // Leaves the switch for the registration below; the other two outcomes return at once.
        case LoginDialog::Outcome::Register: break;
    }
    // A registered user goes on online, never as the game master.
    RegistrationDialog registration(ex, parent);
    // Giving up the registration ends the whole login with no session; the login dialog is not
    // shown again.
    if (registration.exec() != QDialog::Accepted) return std::nullopt;
    // The name is the one typed in the registration, not the one in the login dialog.
    return LoginSession{registration.username(), false, false};
}

}  // namespace torvinel::client
