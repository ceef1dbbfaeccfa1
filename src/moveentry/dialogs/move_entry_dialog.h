#pragma once
// "Züge erstellen" (template 21): the modeless dialog in which the player builds command
// lines from map clicks and buttons and appends them to the move file of the latest round.
// The dialog is tied to the game, round and position it was opened for: a line must never
// land in an evaluated round's file or in another game, where no evaluation would read it.

#include <QDialog>
#include <QString>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "evaluation/order_check.h"
#include "moveentry/command_line_builder.h"

class QLabel;
class QRect;
class QLineEdit;
class QListWidget;
class QPushButton;

namespace torvinel::client {
class Presenter;
}

namespace torvinel::moveentry {

// What the main window shows at the moment.
struct EntryContext {
    const GameState* state = nullptr;  // the displayed round as the player sees it
    std::string game;
    std::filesystem::path folder;
    int position = 0;
    int displayedRound = 0;
    int latestRound = 0;
    bool showNewMove = false;  // the control panel's "neuer Zug": the map shows the move
};

// The findings of the order check, one per line, for a box.
QString findingsText(const std::vector<OrderFinding>& findings);

class MoveEntryDialog : public QDialog {
    Q_OBJECT
public:
    enum class Mode { Ready, WaitingForStart, WaitingForCount, Building };

    MoveEntryDialog(client::Presenter& presenter, QWidget* parent = nullptr);

    // Opens (or raises) the dialog, tied to the latest round of the context's game and position.
    // It opens beside the part of the screen the map shows (global coordinates; empty: the
    // main window's).
    void open(const EntryContext& context, const QRect& mapOnScreen = QRect());
    // The main window's display changed: another round disables the entry, another game or
    // position closes the dialog without sending anything.
    void setContext(const EntryContext& context);

    // What a button of the dialog does (controls by number; 181 closes).
    void press(int control);
    // The move entry's share of the map's mouse (fields 1-based).
    void fieldPressed(int column, int row);
    void fieldDoubleClicked(int column, int row);
    void fieldRightPressed(int column, int row);

    // "Zug prüfen": the order check of the saved lines, shown beside them.
    void checkMove();

    Mode mode() const { return mode_; }
    // The entry works only while the round it is tied to is displayed.
    bool entryActive() const;
    int boundRound() const { return bound_ ? bound_->latestRound : -1; }
    std::string moveFile() const;
    const std::string& line() const;

signals:
    // A main window command: 151 (send the move), 601 (redraw the map).
    void command(int number);

protected:
    void closeEvent(QCloseEvent* event) override;
    void reject() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QPushButton* addButton(int control, const QString& text);
    void place(const QWidget& main, const QRect& mapOnScreen);
    void applyEnabling();
    void cancelLine();
    void finishLine();
    void acceptCount();
    void startAt(FieldXY field);
    void walkTo(FieldXY field);
    void step(char direction);
    void deleteSelected();
    void listMoveLines();
    void showLine();
    void showPeopleNote();
    void closeAndSend();
    bool onMap(int column, int row) const;
    bool zatSet() const;
    void warn(const QString& text);

    client::Presenter& presenter_;
    std::optional<EntryContext> bound_;  // game, folder, position and latestRound as opened
    const GameState* state_ = nullptr;   // the displayed round
    int displayedRound_ = -1;
    bool showNewMove_ = false;
    Mode mode_ = Mode::Ready;
    std::unique_ptr<CommandLineBuilder> builder_;
    FieldXY startField_;
    int fieldPeople_ = 0;        // the people of the clan the line starts with
    std::string acceptedCount_;  // "alle" or "%04d" once accepted

    std::map<int, QPushButton*> buttons_;
    QLineEdit* edit_ = nullptr;
    QLabel* prompt_ = nullptr;
    QLabel* lineText_ = nullptr;
    QLabel* estimate_ = nullptr;
    QLabel* peopleNote_ = nullptr;
    QListWidget* list_ = nullptr;
};

}  // namespace torvinel::moveentry
