// The main window's server work, all through the transfer runner: the commands 151-155 and
// the state of the own move, read in the background.
#include "client/main_window.h"

#include <QStatusBar>

#include "client/panels.h"
#include "desktop/game_text.h"
#include "exchange/exchange_commands.h"
#include "exchange/game_list.h"
#include "state/move_files.h"

namespace torvinel::client {

void MainWindow::refreshMoveState() {
    auto state = session_.moveState();
    if (const auto* text = std::get_if<std::string>(&state)) {
        setTextIfChanged(info_->value(333), fromGame(*text));
        return;
    }
    auto* query = std::get_if<GameSession::MoveStateQuery>(&state);
    if (!query) return;
    // Read in the background: the window does not wait for the server. An answer that comes
    // after the move changed (another game, a transfer) is not shown.
    TransferRunner::start<int>(
        this, server_, *exchange_,
        [game = query->game, file = query->file](const exchange::Exchange& ex) {
            return exchange::checkRemoteFile(ex, game, file);
        },
        [this, key = query->key, file = query->file](int code) {
            if (session_.wantsMoveState(key))
                setTextIfChanged(info_->value(333), fromGame(exchange::moveStateText(code, file)));
        });
}

TransferRunner MainWindow::transfers() {
    return TransferRunner(*exchange_, [bar = statusBar()](const QString& text) {
        if (text.isEmpty())
            bar->clearMessage();
        else
            bar->showMessage(text);
    });
}

void MainWindow::sendMove() {
    if (!session_.hasGame() || session_.offlineMode()) return;
    checkBeforeSending();
    const int code = runTransfer(
        [game = session_.gameName(), round = session_.latestRound(), position = session_.position()](
            const exchange::Exchange& ex, ProgressSink&) { return exchange::sendMove(ex, game, round, position); });
    if (!exchange::gameIsOver(session_.state()))
        setTextIfChanged(info_->value(333), fromGame(exchange::moveStateText(
                                                code, moveFileName(session_.latestRound(), session_.position()))));
}

void MainWindow::fetchResult() {
    if (!session_.hasGame() || session_.offlineMode()) return;
    const auto outcome =
        runTransfer([lists = nameLists(), game = session_.gameName(), round = session_.latestRound(),
                     position = session_.position()](const exchange::Exchange& ex, ProgressSink& progress) {
            exchange::EvaluationTools tools{lists, progress, std::nullopt, nullptr, nullptr};
            return exchange::fetchResult(ex, game, round, position, tools);
        });
    if (outcome == exchange::FetchOutcome::Downloaded || outcome == exchange::FetchOutcome::Evaluated) nextRound();
}

void MainWindow::fetchAllMoves() {
    if (!session_.hasGame() || session_.offlineMode()) return;
    // A copy of the state: the window's own may change while the transfer runs. It is large:
    // on the heap.
    runTransfer([state = std::make_shared<const GameState>(session_.state()), game = session_.gameName(),
                 round = session_.latestRound()](const exchange::Exchange& ex, ProgressSink&) {
        exchange::fetchAllMoves(ex, *state, game, round);
    });
}

void MainWindow::publishEvaluation() {
    if (!session_.hasGame() || session_.offlineMode()) return;
    const bool over = exchange::gameIsOver(session_.state());
    const int players = session_.state().playerCount;
    runTransfer([over, players, game = session_.gameName(), round = session_.latestRound(),
                 master = session_.gameMasterMode()](const exchange::Exchange& ex, ProgressSink&) {
        const bool uploaded = exchange::publishEvaluation(ex, game, round, players);
        // The game list on the server must show the new round, or players are still offered
        // to join a running game.
        if (uploaded && master && exchange::fetchGameList(ex)) {
            if (exchange::markEvaluated(ex.localGameList(), game, round, over, ex.notices)) exchange::putGameList(ex);
        }
    });
}

void MainWindow::fetchEvaluationInput() {
    if (!session_.hasGame() || session_.offlineMode()) return;
    const int players = session_.state().playerCount;
    runTransfer(
        [players, game = session_.gameName(), round = session_.latestRound()](
            const exchange::Exchange& ex, ProgressSink&) { exchange::fetchEvaluationInput(ex, game, round, players); });
}

}  // namespace torvinel::client
