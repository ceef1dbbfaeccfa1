// The main window's move entry and its companions (111, 158, 624, 625, 417), and the order
// check that warns before the move is sent.
#include "client/main_window.h"

#include <QClipboard>
#include <QGuiApplication>

#include "client/panels.h"
#include "desktop/game_text.h"
#include "moveentry/dialogs/alliance_dialog.h"
#include "moveentry/dialogs/message_dialog.h"
#include "moveentry/dialogs/move_entry_dialog.h"
#include "moveentry/dialogs/show_moves_dialog.h"
#include "moveentry/messages.h"
#include "state/move_files.h"

namespace torvinel::client {

moveentry::EntryContext MainWindow::entryContext() const {
    moveentry::EntryContext c;
    c.state = &session_.state();
    c.game = session_.gameName();
    c.folder = session_.gameDir();
    c.position = session_.position();
    c.displayedRound = session_.state().round;
    c.latestRound = session_.latestRound();
    c.showNewMove = settings_.showNeuerZug != 0;
    return c;
}

void MainWindow::openMoveEntry() {
    // The game master's view of the round files has no move of its own.
    if (!session_.hasGame() || session_.position() == 0) return;
    if (!moveEntry_) {
        moveEntry_ = new moveentry::MoveEntryDialog(presenter_, this);
        connect(moveEntry_, &moveentry::MoveEntryDialog::command, this, [this](int command) {
            // The map shows the new move from its own copy of the file: read it again first.
            if (command == number(Command::RedrawMap)) map_->reloadNewMove(DataFolder(session_.gameDir()));
            dispatch(command);
        });
    }
    const QWidget* map = map_->viewport();
    moveEntry_->open(entryContext(), QRect(map->mapToGlobal(QPoint(0, 0)), map->size()));
}

void MainWindow::fieldDoubleClicked(int column, int row) {
    if (!session_.hasGame()) return;
    if ((!moveEntry_ || !moveEntry_->isVisible()) && session_.atCurrentRound()) dispatch(number(Command::MoveEntry));
    if (moveEntry_) moveEntry_->fieldDoubleClicked(column, row);
}

void MainWindow::showMoves() {
    if (!session_.hasGame()) return;
    moveentry::ShowMovesDialog dialog(DataFolder(session_.gameDir()),
                                      moveFileName(session_.state().round, session_.position()), this);
    dialog.exec();
}

void MainWindow::openMessages() {
    if (!session_.hasGame() || session_.position() == 0) return;
    moveentry::MessageDialog dialog(presenter_, session_.state(), session_.position(), session_.gameDir(),
                                    moveFileName(session_.latestRound(), session_.position()), this);
    if (dialog.exec() == QDialog::Accepted) dispatch(number(Command::SendMove));
}

void MainWindow::openAlliances() {
    if (!session_.hasGame() || session_.position() == 0) return;
    moveentry::AllianceDialog dialog(presenter_, session_.state(), session_.allies(), session_.gameDir(),
                                     moveFileName(session_.latestRound(), session_.position()), this);
    // Lines written are sent even when the window was closed without "OK".
    if (dialog.exec() == QDialog::Accepted || dialog.wrote()) dispatch(number(Command::SendMove));
}

void MainWindow::copyMove() {
    if (!session_.hasGame() || session_.position() == 0) return;
    const moveentry::ClipboardText copy =
        moveentry::clipboardText(session_.gameName(), session_.state().player(0).playerName.view(), session_.position(),
                                 session_.latestRound(), DataFolder(session_.gameDir()));
    if (!copy.refusal.empty()) {
        presenter_.show(BoxKind::Warning, QString(), fromGame(copy.refusal));
        return;
    }
    QGuiApplication::clipboard()->setText(fromGame(copy.text));
    presenter_.show(BoxKind::Information, QString(), QStringLiteral("Dein Zug wurde in die Zwischenablage kopiert"));
}

void MainWindow::checkBeforeSending() {
    // The check reads the player's view of the latest round; an older round on display has
    // other clans. It only warns: the move is sent in any case.
    if (session_.position() == 0 || session_.state().round != session_.latestRound()) return;
    const auto findings = checkMoveFile(session_.state(), session_.position(), DataFolder(session_.gameDir()),
                                        moveFileName(session_.latestRound(), session_.position()));
    if (!findings || findings->empty()) return;
    presenter_.show(BoxKind::Warning, QString(),
                    QStringLiteral("Die Prüfung des Zuges fand Folgendes; er wird trotzdem gesendet:\n") +
                        moveentry::findingsText(*findings));
}

}  // namespace torvinel::client
