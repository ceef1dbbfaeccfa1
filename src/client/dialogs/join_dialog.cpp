/*
 * Asks for a leader name and joins the game with it. The constructor builds the form around the
 * fixed game name; ok runs the join through a TransferRunner and turns its outcome into staying
 * open, accepting with a position, or rejecting.
 */
#include "client/dialogs/join_dialog.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QVBoxLayout>

#include "client/dialogs/dialog_parts.h"
#include "desktop/game_text.h"
#include "desktop/transfer_runner.h"
#include "exchange/games.h"

namespace torvinel::client {

JoinDialog::JoinDialog(const exchange::Exchange& ex, std::string game, std::string userName, DataFolder lists,
                       QWidget* parent)
    : QDialog(parent), ex_(ex), game_(std::move(game)), userName_(std::move(userName)), lists_(std::move(lists)) {
    setWindowTitle(QStringLiteral("an einem Spiel teilnehmen"));
    auto* name = numberedEdit(this, 201);
    name->setText(fromGame(game_));
    name->setReadOnly(true);
    // The only field to fill in, hence the focus below; the game's name is shown read-only.
    leader_ = numberedEdit(this, 202, 80);
    auto* yes = numberedButton(this, 181, QStringLiteral("Ja !"));
    yes->setDefault(true);
    auto* no = numberedButton(this, 182, QStringLiteral("Nein, doch nicht"));

    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("Name des Spiels :"), name);
    form->addRow(QString::fromUtf8("Name deines Anführers :"), leader_);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(yes);
    buttons->addWidget(no);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addLayout(buttons);

    connect(yes, &QPushButton::clicked, this, &JoinDialog::ok);
    connect(no, &QPushButton::clicked, this, &QDialog::reject);
    leader_->setFocus();
    placeDialog(*this, DialogPlace::OverMainSize, parent);
}

void JoinDialog::ok() {
    const auto [outcome, position] = TransferRunner(ex_).run(
        [game = game_, leader = toGame(leader_->text()), user = userName_, lists = lists_](
            const exchange::Exchange& ex, ProgressSink& progress) {
            int joined = 0;
            const exchange::DialogOutcome outcome = exchange::joinGame(ex, game, leader, user, lists, progress, &joined);
            return std::pair(outcome, joined);
        });
    // The dialog and the text typed stay, so the user can correct the name and press the button
    // again.
    if (outcome == exchange::DialogOutcome::Refused) return;
    if (outcome == exchange::DialogOutcome::Done) {
        // Set only for a join that was done, and before accept, so the caller can read it once the
        // dialog closes; after reject it is still 0.
        position_ = position;
        accept();
    } else {
        reject();
    }
}

}  // namespace torvinel::client
