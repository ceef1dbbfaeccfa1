#pragma once
// The login "Login" and the registration "neuen User eintragen": both check against the user
// list on the server; neither touches a loaded game.

#include <QCheckBox>
#include <QDialog>
#include <QLineEdit>
#include <optional>
#include <string>

#include "exchange/transfers.h"

namespace torvinel::client {

class LoginDialog : public QDialog {
    Q_OBJECT
public:
    // How the dialog ended: "Cancel" ends the program, "neu registrieren" opens the registration.
    enum class Outcome { Cancelled, LoggedIn, Register };

    LoginDialog(const exchange::Exchange& ex, const QString& username,
                QWidget* parent = nullptr);

    Outcome outcome() const { return outcome_; }
    // The name entered (Windows-1252); it becomes the setting Username once "OK" is pressed.
    std::string username() const;
    bool offline() const { return offline_; }
    bool gameMaster() const { return gameMaster_; }

    // "OK": offline anyone is let in; online the user list decides. A refusal keeps the dialog open.
    void ok();

private:
    const exchange::Exchange& ex_;
    QLineEdit* name_;
    QLineEdit* password_;
    QCheckBox* offlineBox_;
    Outcome outcome_ = Outcome::Cancelled;
    bool offline_ = false;
    bool gameMaster_ = false;
};

class RegistrationDialog : public QDialog {
    Q_OBJECT
public:
    RegistrationDialog(const exchange::Exchange& ex, QWidget* parent = nullptr);

    // The name registered (Windows-1252).
    std::string username() const;
    // "OK": closes only when the new user is stored on the server; every refusal and every
    // failed transfer keeps the dialog open.
    void ok();

private:
    const exchange::Exchange& ex_;
    QLineEdit* name_;
    QLineEdit* password_;
    QLineEdit* email_;
};

// Who is logged in after the start-up's login.
struct LoginSession {
    std::string username;  // Windows-1252; becomes the setting Username
    bool offline = false;
    bool gameMaster = false;
};

// The login as the start-up runs it, with the registration behind "neu registrieren"; none
// when the user cancelled either (the program then ends).
std::optional<LoginSession> runLogin(const exchange::Exchange& ex, const QString& proposedName,
                                     QWidget* parent = nullptr);

}  // namespace torvinel::client
