#pragma once
// The game list "Spiele": every game of the server (offline: every local game folder), with
// "teilnehmen", "Spiel laden" and "neues Spiel". The dialog changes no loaded game itself:
// joining and creating run on their own, and a game is loaded through the caller's load step,
// which either applies it whole or changes nothing.

#include <QDialog>
#include <QListWidget>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <functional>
#include <string>
#include <vector>

#include "desktop/presenter.h"
#include "exchange/game_list.h"
#include "exchange/games.h"
#include "exchange/transfers.h"

namespace torvinel::client {

// Draws a line's tab-separated parts at fixed tab stops given in dialog units (a quarter of
// the font's average character width each).
class TabStopDelegate : public QStyledItemDelegate {
public:
    TabStopDelegate(std::vector<int> dialogUnits, QObject* parent = nullptr)
        : QStyledItemDelegate(parent), stops_(std::move(dialogUnits)) {}

    // The average character width that dialog units are quarters of: the mean width of the 52
    // letters, rounded, as dialog layouts have always measured it. The font's own average
    // (which counts narrow digits and marks too) is smaller, and texts measured against it
    // ran into the next column.
    static int averageCharWidth(const QFont& font);

    // The pixel offsets of the stops for a font.
    std::vector<int> pixelStops(const QFont& font) const;
    // Where each part of text starts, in pixels from the line's left edge: the next stop right
    // of the part before (a part that reaches past the last stop is followed by one blank).
    std::vector<int> partOffsets(const QString& text, const QFont& font) const;

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

private:
    std::vector<int> stops_;
};

// What the list asks its owner to do.
struct GameListActions {
    std::function<void(const std::string& game)> join;  // command 626 for the selected game
    std::function<void()> newGame;                      // command 119
    // Loads the game at the position and round found; false when it could not be read (the
    // loaded game, if any, is then unchanged).
    std::function<bool(const std::string& game, const exchange::LoadedGame& found)> load;
};

class GameListDialog : public QDialog {
    Q_OBJECT
public:
    GameListDialog(const exchange::Exchange& ex, Presenter& presenter, bool offline, bool gameMaster,
                   GameListActions actions, QWidget* parent = nullptr);

    // Fetches (offline: builds) the list again and shows it; nothing is selected afterwards.
    void refresh();
    // The rows shown, in order.
    const std::vector<exchange::GameListRow>& rows() const { return rows_; }
    // The game selected (Windows-1252), empty when none.
    const std::string& selectedGame() const { return selected_; }

    void join();
    void load();
    void newGame();

private:
    void select(int row);
    void fitLines();

    const exchange::Exchange& ex_;
    Presenter& presenter_;
    bool offline_;
    bool gameMaster_;
    GameListActions actions_;
    QListWidget* list_;
    QPushButton* joinButton_;
    QPushButton* loadButton_;
    QPushButton* newButton_;
    std::vector<exchange::GameListRow> rows_;
    std::string selected_;
};

}  // namespace torvinel::client
