#pragma once
// The main window "Torvinel Explorer": menu, the five panels and the command dispatch; it
// shows the session of the loaded game and runs its server work through the transfer runner.

#include <QMainWindow>
#include <QPointer>
#include <cstdint>
#include <ctime>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "desktop/game_session.h"
#include "desktop/presenter.h"
#include "desktop/transfer_runner.h"
#include "client/shell.h"
#include "exchange/server.h"
#include "exchange/settings.h"
#include "exchange/transfers.h"
#include "moveentry/dialogs/move_entry_dialog.h"
#include "mapview/statistics_values.h"
#include "state/data_folder.h"
#include "state/game_state.h"
#include "state/result_reader.h"

class QAction;

namespace torvinel::client {

class PrinterSource;

class InfoPanel;
class ControlPanel;
class MapPanel;
class TrackingPanel;
class FieldLinesPanel;
class MapController;

// What the window is handed: where it lives, which server it talks to, which clock it reads.
struct ShellSetup {
    // The program's folder: the settings file, the user list and the name lists lie here.
    // Empty: the working directory.
    std::filesystem::path programDir;
    // The server of the installation; null when none is configured (then only offline play).
    std::shared_ptr<exchange::Server> server;
    exchange::ServerConfig serverConfig;
    // The local time; null: the machine's clock.
    std::function<std::tm()> clock;
    // Read the settings file at construction (a test may hand in its own settings instead).
    bool readSettingsFile = true;
};

class MainWindow : public QMainWindow {
    Q_OBJECT
public:
    explicit MainWindow(Presenter& presenter, ShellSetup setup = {}, QWidget* parent = nullptr);
    ~MainWindow() override;

    // Every command, from the menu, a control or a dialog, goes through here.
    void dispatch(int command);

    // Switches to another game, all at once: state, folder, rounds, position, move files,
    // panels and title change only after its file was read. False (and nothing changed)
    // when it could not be read.
    bool loadGame(const GameToLoad& game);
    bool hasGame() const { return session_.hasGame(); }

    // The session, fixed by the login (or by opening a game folder directly).
    void setSession(const std::string& userName, bool gameMasterMode, bool offlineMode);
    const std::string& userName() const { return settings_.username; }
    bool gameMasterMode() const { return session_.gameMasterMode(); }
    bool offlineMode() const { return session_.offlineMode(); }
    bool legacyLayout() const { return exchange_->legacyLayout; }

    // The loaded game.
    const GameSession& session() const { return session_; }
    const GameState& state() const { return session_.state(); }
    const std::string& gameName() const { return session_.gameName(); }
    const std::filesystem::path& gameDir() const { return session_.gameDir(); }
    int playerPosition() const { return session_.position(); }
    int displayedRound() const { return session_.displayedRound(); }
    int latestRound() const { return session_.latestRound(); }
    bool zatReached() const { return session_.zatReached(); }

    // What the dialogs work with.
    Presenter& presenter() { return presenter_; }
    exchange::Exchange& exchange() { return *exchange_; }
    exchange::Settings& settings() { return settings_; }
    const exchange::ServerConfig& serverConfig() const { return setup_.serverConfig; }
    const std::filesystem::path& programDir() const { return programDir_; }
    std::filesystem::path settingsFile() const;
    // The name lists: the working directory, beside the program, the installed data folders.
    DataFolder nameLists() const;
    const std::filesystem::path& gamesRoot() const { return exchange_->games; }
    std::tm now() const;

    // The start-up without a game folder: a result file found directly in the games root
    // (the flat layout) is loaded; otherwise false, and the login and the game list follow.
    bool startFromFlatLayout();
    // The start-up's login and game list; true when a game was loaded there.
    bool startOnline();

    // The panels and the menu, for the dialogs and for tests.
    InfoPanel* infoPanel() const { return info_; }
    ControlPanel* controlPanel() const { return control_; }
    MapPanel* mapPanel() const { return map_; }
    TrackingPanel* trackingPanel() const { return tracking_; }
    FieldLinesPanel* fieldLinesPanel() const { return fieldLines_; }
    MapController* mapController() const { return mapController_; }
    QAction* menuAction(int command) const;
    double zoom() const { return zoom_; }

    // Runs before every event the application dispatches: the remaining time, and 152 and
    // 416 enabled only when the ZAT is reached and the session is online.
    void refreshStatus();

    // The evaluation of 115: a fixed seed (tests, to compare with the command line) and
    // whether it waits between its phases as the game's pace asks.
    void setEvaluationSeed(std::optional<std::uint32_t> seed) { evaluationSeed_ = seed; }
    void setEvaluationPaced(bool paced) { evaluationPaced_ = paced; }

    // The dialogs of games and users (121, 119, 141, 142, 157, 626).
    void openGameList();
    void openNewGame();
    void openChangePlayer();
    void openDataPath();
    void openRegistration();
    void openJoin();

    // Shows another position of the loaded game (its last round present, or the displayed
    // one if earlier), with its move files and title; false, with the warning, and nothing
    // changed when its file cannot be read.
    bool changePlayer(int position);
    // The game "teilnehmen" was pressed for (Windows-1252), while 626 runs.
    void setSelectedGame(std::string game) { selectedGame_ = std::move(game); }
    // The printers of 131 and 144 (tests hand in a fake); the machine's printers otherwise.
    void setPrinters(std::unique_ptr<PrinterSource> printers);
    PrinterSource& printers();

    // The move entry (111) while it exists, and the allies as the dialogs change them.
    moveentry::MoveEntryDialog* moveEntry() const { return moveEntry_; }
    const AllyList& allies() const { return session_.allies(); }

    // Sets the title in one of its forms for the loaded game.
    void setTitle(TitleForm form, int round);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    // One line of the table of commands: the menu's items, the commands without one, and the
    // control panel's buttons (4xx), each with its number, its text, what it does and the
    // session's rule that enables it.
    struct CommandEntry {
        int number;
        const char* menu;  // the popup of the menu item; null: no menu item
        const char* text;  // the menu item's or the button's text
        void (*handler)(MainWindow&);
        std::optional<Command> enabledAs;  // none: always enabled
    };
    static const std::vector<CommandEntry>& commands();
    static const CommandEntry* command(int number);
    // The control panel's buttons are numbered 400 to 499; the menu's commands otherwise.
    static bool isControlNumber(int number) { return number >= 400 && number < 500; }

    void buildMenu();
    void createPanels();
    void layoutPanels();
    void applyGreying();
    void notFinished();
    void controlUsed(int control);
    void previousRound();
    void nextRound();
    // After the session changed the round: the panels follow, or the round shown stays.
    void roundShown(bool shown);
    void refreshPanels();
    // Loads the charts of the chosen view kind 3-14 for the shown round, once per change.
    void updateStatistics();
    void refreshMoveState();
    void setZoom(double factor);
    void requireCurrentRound(int command);
    void evaluate();
    void showInfo();
    void showAbout();
    void sendMove();
    void fetchResult();
    void fetchAllMoves();
    void publishEvaluation();
    void fetchEvaluationInput();
    void quit();
    // The move entry and its companions (111, 158, 624, 625, 417), and the order check that
    // warns before the move is sent.
    moveentry::EntryContext entryContext() const;
    void openMoveEntry();
    void showMoves();
    void openMessages();
    void openAlliances();
    void copyMove();
    void fieldDoubleClicked(int column, int row);
    void checkBeforeSending();
    void printMap();
    void choosePrinter();
    // The runner of the window's server work: progress in the status line.
    TransferRunner transfers();
    // Runs a piece of server work through it; the move's state is asked for again afterwards,
    // as the transfer may have changed it.
    template <class Work>
    auto runTransfer(Work work) {
        struct Forget {
            GameSession& session;
            ~Forget() { session.forgetMoveState(); }
        } forget{session_};
        return transfers().run(std::move(work));
    }

    Presenter& presenter_;
    ShellSetup setup_;
    std::filesystem::path programDir_;
    exchange::Settings settings_;
    std::shared_ptr<exchange::Server> server_;
    std::unique_ptr<exchange::Exchange> exchange_;

    GameSession session_;
    QPointer<moveentry::MoveEntryDialog> moveEntry_;
    // The charts of the view kinds 3-14, loaded when such a kind is chosen or the round changes.
    mapview::StatisticsView statistics_;
    std::string selectedGame_;
    double zoom_ = 1.0;

    std::optional<std::uint32_t> evaluationSeed_;
    bool evaluationPaced_ = true;
    bool refreshing_ = false;
    bool statusValid_ = false;
    long long statusMinute_ = 0;

    std::unique_ptr<PrinterSource> printers_;

    InfoPanel* info_ = nullptr;
    ControlPanel* control_ = nullptr;
    MapPanel* map_ = nullptr;
    TrackingPanel* tracking_ = nullptr;
    FieldLinesPanel* fieldLines_ = nullptr;
    MapController* mapController_ = nullptr;
    QWidget* client_ = nullptr;
};

}  // namespace torvinel::client
