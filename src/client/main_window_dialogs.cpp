// The main window's openers of the other dialogs: the games and users, the evaluation, the
// info and About boxes, printing.
#include "client/main_window.h"

#include <QFileDialog>
#include <algorithm>
#include <fmt/printf.h>

#include "client/about_dialog.h"
#include "client/dialogs/game_list_dialog.h"
#include "client/dialogs/join_dialog.h"
#include "client/dialogs/login_dialog.h"
#include "client/dialogs/new_game_dialog.h"
#include "client/dialogs/player_dialogs.h"
#include "client/evaluation_dialog.h"
#include "client/info_dialog.h"
#include "client/map_printing.h"
#include "client/panels.h"
#include "client/printer_dialog.h"
#include "desktop/game_text.h"
#include "exchange/exchange_commands.h"
#include "exchange/game_list.h"
#include "state/text.h"

namespace torvinel::client {

bool MainWindow::startOnline() {
    const std::optional<LoginSession> session = runLogin(*exchange_, fromGame(settings_.username), this);
    // "Cancel" of the login or of the registration ends the program.
    if (!session) return false;
    setSession(session->username, session->gameMaster, session->offline);
    openGameList();
    return session_.hasGame();
}

void MainWindow::openGameList() {
    GameListActions actions;
    actions.join = [this](const std::string& game) {
        selectedGame_ = game;
        dispatch(number(Command::Join));
        selectedGame_.clear();
    };
    actions.newGame = [this] { dispatch(number(Command::NewGame)); };
    actions.load = [this](const std::string& game, const exchange::LoadedGame& found) {
        GameToLoad load;
        load.gameName = game;
        load.folder = exchange_->localGameDir(game);
        // The game master holds the round files of every position.
        load.position = session_.gameMasterMode() ? 0 : found.position;
        load.round = load.latestRound = found.round;
        load.title = TitleForm::GameList;
        return loadGame(load);
    };
    GameListDialog dialog(*exchange_, presenter_, session_.offlineMode(), session_.gameMasterMode(), std::move(actions),
                          this);
    dialog.exec();
    // Without a game there is nothing to show: "Schließen" ends the program as 161 does.
    if (!session_.hasGame()) dispatch(number(Command::Quit));
}

void MainWindow::openNewGame() {
    if (session_.offlineMode()) return;
    NewGameDialog dialog(*exchange_, presenter_, [this] { return now(); }, nameLists(), seedFromClock,
                         this);
    dialog.exec();
    if (session_.hasGame()) setTitle(TitleForm::StartUp, session_.state().round);
}

void MainWindow::openJoin() {
    if (selectedGame_.empty()) return;
    JoinDialog dialog(*exchange_, selectedGame_, settings_.username, nameLists(), this);
    dialog.exec();
}

void MainWindow::openRegistration() {
    RegistrationDialog dialog(*exchange_, this);
    // A registered user goes on online, never as the game master.
    if (dialog.exec() == QDialog::Accepted) setSession(dialog.username(), false, false);
}

void MainWindow::openDataPath() {
    DataPathDialog dialog(settings_.dataPath, this);
    // Takes effect at the next start; stored only by "Programm beenden".
    if (dialog.exec() == QDialog::Accepted) settings_.dataPath = dialog.dataPath();
}

void MainWindow::openChangePlayer() {
    if (!session_.hasGame()) return;
    ChangePlayerDialog dialog(
        presenter_, session_.position(), setup_.serverConfig.masterPassword,
        [this](int p) { return ownsPosition(session_.state(), p, settings_.username, session_.gameMasterMode()); },
        this);
    if (dialog.exec() != QDialog::Accepted) return;
    changePlayer(dialog.position());
}

bool MainWindow::changePlayer(int position) {
    // Loaded all at once with its move files and title, or not at all.
    const std::optional<GameToLoad> load = session_.positionToLoad(position);
    if (load && loadGame(*load)) return true;
    presenter_.show(BoxKind::Warning, QString(),
                    fromGame(fmt::sprintf("Partie '%s' : Runde %d für Spieler %d konnte nicht geladen werden !"_cp,
                                          session_.gameName(), std::max(load ? load->round : 0, 0), position)));
    return false;
}

void MainWindow::evaluate() {
    if (!session_.hasGame()) return;
    if (exchange::gameIsOver(session_.state())) {
        presenter_.show(BoxKind::Warning, QString(), QStringLiteral("Das Spiel ist bereits beendet !"));
        return;
    }
    EvaluationDialog::Request request;
    request.folder = session_.gameDir();
    request.round = session_.latestRound();
    request.lists = nameLists().dir();
    request.seed = evaluationSeed_;
    request.paced = evaluationPaced_;
    EvaluationDialog dialog(request, presenter_, this);
    dialog.exec();
    // Only an evaluation that put its files into place moves the game on.
    if (!dialog.succeeded()) return;
    setWindowTitle(evaluationTitle(session_.gameMasterMode(), session_.state().player(0).playerName.view(),
                                   session_.latestRound() + 1));
    applyGreying();
    nextRound();
    if (session_.state().round > 0) {
        const bool over = exchange::gameIsOver(session_.state());
        exchange::setGameStatus(gamesRoot(), session_.gameName(), over ? "finished" : "running");
    }
}

void MainWindow::showInfo() {
    if (!session_.hasGame()) return;
    InfoDialog dialog(session_.state(), session_.position() == 0, DataFolder(session_.gameDir()), session_.position(),
                      presenter_, this);
    dialog.exec();
}

void MainWindow::showAbout() {
    AboutDialog dialog(this);
    dialog.exec();
}

void MainWindow::setPrinters(std::unique_ptr<PrinterSource> printers) { printers_ = std::move(printers); }

PrinterSource& MainWindow::printers() {
    if (!printers_) printers_ = makeSystemPrinters();
    return *printers_;
}

void MainWindow::printMap() {
    if (!session_.hasGame()) return;
    // The print has its own origin (1, 1) and zoom 2.0; the screen's stay as they are.
    printIslandMap(presenter_, printers(), map_->renderer(), map_->model(), map_->drawOptions(), [this] {
        return QFileDialog::getSaveFileName(this, QStringLiteral("Als PDF speichern"), QStringLiteral("Inselkarte.pdf"),
                                            QStringLiteral("PDF (*.pdf)"));
    });
}

void MainWindow::choosePrinter() {
    PrinterDialog dialog(printers(), this);
    dialog.exec();
}

}  // namespace torvinel::client
