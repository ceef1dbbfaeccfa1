/*
 * Lets the player edit the list of allies, with known realms on the left and current allies on the
 * right. Each button click takes the selected name, converts it back to the game's text form and
 * hands it to enterAlly or removeAlly together with the shared list, the folder and the move file.
 * The returned AllyChange decides whether a warning appears and whether wrote_ is set, and the
 * right list is then rebuilt from allies_. Changes are made at each click, so OK merely closes the
 * dialog.
 */
#include "moveentry/dialogs/alliance_dialog.h"

#include <QGridLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QStringList>
#include <algorithm>

#include "desktop/game_text.h"
#include "desktop/presenter.h"
#include "moveentry/dialogs/realm_note.h"
#include "moveentry/messages.h"

namespace torvinel::moveentry {

using client::fromGame;
using client::toGame;

// The presenter and the ally list are held by reference and must outlive the dialog, and edits
// reach the caller's list directly. The state is read only during construction, so realms met
// later do not appear in an open dialog.
AllianceDialog::AllianceDialog(client::Presenter& presenter, const GameState& state, AllyList& allies,
                               std::filesystem::path folder, std::string moveFile, QWidget* parent)
    : QDialog(parent), presenter_(presenter), allies_(allies), folder_(std::move(folder)),
      moveFile_(std::move(moveFile)) {
    setObjectName(QStringLiteral("58"));
    setWindowTitle(QStringLiteral("Liste der Verbündeten editieren"));
    auto* grid = new QGridLayout(this);
    players_ = new QListWidget(this);
    players_->setObjectName(QStringLiteral("136"));
    // The player's view names its own realm in slot 0 and the realms it met in 1..n.
    QStringList names;
    for (int p = 0; p <= state.playerLimit(); ++p) {
        // Slots without a name are skipped, and a name that occurs twice is listed once, since
        // entries are later identified by their text alone.
        const QString name = fromGame(state.player(p).playerName.view());
        if (!name.isEmpty() && !names.contains(name)) names << name;
    }
    players_->addItems(names);
    // Before the first meeting the list holds the own realm alone.
    QLabel* noneMet =
        noRealmMetNote(this, state, QStringLiteral("Verbündete kannst du eintragen, sobald es einem begegnet ist."));
    alliesList_ = new QListWidget(this);
    alliesList_->setObjectName(QStringLiteral("137"));
    auto* add = new QPushButton(QStringLiteral("eintragen --->"), this);
    add->setObjectName(QStringLiteral("401"));
    auto* drop = new QPushButton(QStringLiteral("löschen"), this);
    drop->setObjectName(QStringLiteral("402"));
    auto* ok = new QPushButton(QStringLiteral("OK"), this);
    ok->setObjectName(QStringLiteral("181"));
    connect(add, &QPushButton::clicked, this, &AllianceDialog::enter);
    connect(drop, &QPushButton::clicked, this, &AllianceDialog::remove);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    grid->addWidget(players_, 0, 0, 3, 1);
    grid->addWidget(add, 0, 1);
    grid->addWidget(alliesList_, 0, 2, 3, 1);
    grid->addWidget(drop, 1, 1);
    grid->addWidget(ok, 3, 1);
    grid->addWidget(noneMet, 4, 0, 1, 3);
    // Must come after alliesList_ is created, because filling starts by clearing that widget.
    fillAllies();
}

void AllianceDialog::fillAllies() {
    alliesList_->clear();
    // The count is clamped before it is used as an index, so a negative one shows an empty list
    // and one above kMaxAllies stops at the end of the table.
    for (int k = 0; k < std::clamp(allies_.count, 0, kMaxAllies); ++k) alliesList_->addItem(fromGame(allies_.names[k].view()));
}

void AllianceDialog::enter() {
    QListWidgetItem* item = players_->currentItem();
    // Qt tracks the current item separately from the selection, so an item can be current without
    // being highlighted; both are required before a name is used.
    if (!item || !item->isSelected()) {
        presenter_.show(client::BoxKind::Warning, QString(), QStringLiteral("Wähle einen Mitspieler aus der Liste !"));
        return;
    }
    const AllyChange change = enterAlly(allies_, toGame(item->text()), DataFolder(folder_), moveFile_);
    if (change == AllyChange::Failed)
        presenter_.show(client::BoxKind::Warning, QString(),
                        QStringLiteral("Datei mit den Zügen kann nicht geöffnet werden !"));
    // Set on success and not reset here, so one written change is remembered even if a later one
    // fails.
    if (change == AllyChange::Written) wrote_ = true;
    fillAllies();
}

void AllianceDialog::remove() {
    QListWidgetItem* item = alliesList_->currentItem();
    if (!item || !item->isSelected()) {
        presenter_.show(client::BoxKind::Warning, QString(),
                        QStringLiteral("Wähle einen Verbündeten aus der Liste !"));
        return;
    }
    const AllyChange change = removeAlly(allies_, toGame(item->text()), DataFolder(folder_), moveFile_);
    if (change == AllyChange::Failed)
        presenter_.show(client::BoxKind::Warning, QString(),
                        QStringLiteral("Datei mit den Zügen kann nicht geöffnet werden !"));
    if (change == AllyChange::Written) wrote_ = true;
    // Refilling clears the widget and with it the selection, so a second removal needs a new
    // choice first.
    fillAllies();
}

}  // namespace torvinel::moveentry
