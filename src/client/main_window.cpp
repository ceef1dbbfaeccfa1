#include "client/main_window.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QCloseEvent>
#include <QEvent>
#include <QFileDialog>
#include <QGuiApplication>
#include <QListWidget>
#include <QMenuBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QShortcut>
#include <QStatusBar>
#include <QEventLoop>
#include <system_error>
#include <fmt/printf.h>
#include <thread>

#include "client/about_dialog.h"
#include "client/dialogs/game_list_dialog.h"
#include "client/dialogs/join_dialog.h"
#include "client/dialogs/login_dialog.h"
#include "client/dialogs/new_game_dialog.h"
#include "client/dialogs/player_dialogs.h"
#include "client/command.h"
#include "client/evaluation_dialog.h"
#include "desktop/game_text.h"
#include "client/info_dialog.h"
#include "client/map_controller.h"
#include "client/panels.h"
#include "desktop/wait_cursor.h"
#include "exchange/exchange_commands.h"
#include "exchange/game_list.h"
#include "exchange/install_paths.h"
#include "exchange/zat.h"
#include "moveentry/dialogs/alliance_dialog.h"
#include "moveentry/dialogs/message_dialog.h"
#include "moveentry/messages.h"
#include "moveentry/dialogs/move_entry_dialog.h"
#include "moveentry/dialogs/show_moves_dialog.h"
#include "mapview/map_model.h"
#include "client/map_printing.h"
#include "client/printer_dialog.h"
#include "state/map_view.h"
#include "state/move_files.h"
#include "state/game_folder.h"
#include "state/round_file.h"
#include "state/text.h"

namespace torvinel::client {
namespace fs = std::filesystem;

namespace {

// The server of an installation that names none: every connection fails, as without a
// network. Offline sessions never ask it.
class NoServer : public exchange::Server {
    class Session : public exchange::ServerSession {
    public:
        using Status = exchange::ServerStatus;
        Status open() override { return Status::NoConnection; }
        Status checkDir(std::string_view) override { return Status::NoConnection; }
        Status makeDir(std::string_view) override { return Status::NoConnection; }
        Status lookup(std::string_view, std::string_view, long long&) override { return Status::NoConnection; }
        Status get(std::string_view, std::string_view, const fs::path&) override { return Status::NoConnection; }
        Status put(std::string_view, std::string_view, const fs::path&) override { return Status::NoConnection; }
        Status remove(std::string_view, std::string_view) override { return Status::NoConnection; }
        Status createDir(std::string_view, std::string_view) override { return Status::NoConnection; }
        Status removeDir(std::string_view, std::string_view) override { return Status::NoConnection; }
        Status list(std::string_view, std::vector<std::string>&) override { return Status::NoConnection; }
    };

public:
    std::unique_ptr<exchange::ServerSession> connect() override { return std::make_unique<Session>(); }
};

// What a transfer running on its own thread says goes to the window's thread: boxes and
// questions wait there for the user's answer, progress texts go to the status line.
class ForwardingSinks : public NoticeSink, public ProgressSink {
public:
    ForwardingSinks(Presenter& presenter, QStatusBar* bar) : presenter_(presenter), bar_(bar) {}
    void notice(NoticeKind kind, std::string_view text) override {
        const std::string copy(text);
        QMetaObject::invokeMethod(
            bar_, [this, kind, copy] { presenter_.notice(kind, copy); }, Qt::BlockingQueuedConnection);
    }
    bool ask(std::string_view text) {
        bool answer = false;
        const QString question = fromGame(text);
        QMetaObject::invokeMethod(
            bar_, [this, &answer, question] { answer = presenter_.ask(QString(), question); },
            Qt::BlockingQueuedConnection);
        return answer;
    }
    void progress(std::string_view text) override {
        QMetaObject::invokeMethod(
            bar_, [bar = bar_, t = fromGame(text)] { bar->showMessage(t); }, Qt::QueuedConnection);
    }
    // The client's own evaluation does not wait between its phases: the player waits for
    // the result, and the status line shows each phase.
    void pause(int) override {}

private:
    Presenter& presenter_;
    QStatusBar* bar_;
};

struct MenuItem {
    Command command;
    const char* text;
};
struct MenuPopup {
    const char* title;
    std::vector<MenuItem> items;
};

const std::vector<MenuPopup>& menuPopups() {
    static const std::vector<MenuPopup> popups = {
        {"   Spiele   ", {{Command::GameList, "Liste der Spiele"}}},
        {"   Züge   ",
         {{Command::MoveEntry, "Zug-Eingabe"},
          {Command::SendMove, "Aktuellen Zug senden"},
          {Command::FetchAllMoves, "Züge holen"}}},
        {"   Auswertungen   ",
         {{Command::FetchResult, "Auswertungsergebnis holen"},
          {Command::PublishEvaluation, "Auswertungsergebnisse senden"},
          {Command::Evaluate, "Neue Runde berechnen"},
          {Command::DeleteRound, "eine Runde löschen"},
          {Command::NewGame, "Neues Spiel starten"}}},
        {"   Drucken   ", {{Command::PrintMap, "Inselkarte"}}},
        {"   Optionen   ",
         {{Command::ChangePlayer, "Spieler wechseln"},
          {Command::DataPath, "Pfad zu den Daten"},
          {Command::ChoosePrinter, "Drucker wechseln"},
          {Command::About, "About..."}}},
        {"   Quit   ", {{Command::Quit, "Programm beenden"}}},
    };
    return popups;
}

constexpr int kInfoWidth = 300;
constexpr int kControlHeight = 340;

}  // namespace

MainWindow::MainWindow(Presenter& presenter, ShellSetup setup, QWidget* parent)
    : QMainWindow(parent), presenter_(presenter), setup_(std::move(setup)), state_(std::make_unique<GameState>()) {
    // The program's folder: its whole path, however long.
    std::error_code ec;
    programDir_ = setup_.programDir.empty() ? fs::current_path(ec) : setup_.programDir;
    if (setup_.readSettingsFile) exchange::readSettings(settings_, settingsFile());
    zoom_ = zoomFromSettings(settings_.graphicFactor);
    server_ = setup_.server ? setup_.server : std::make_shared<NoServer>();
    // The server's small files (the version file) are kept with the settings.
    exchange_ = std::make_unique<exchange::Exchange>(
        *server_, settingsFile().parent_path(), presenter_,
        [this](std::string_view text) { return presenter_.ask(QString(), fromGame(text)); });
    exchange_->games = gamesRootFor(programDir_, settings_);

    setWindowTitle(QStringLiteral("Torvinel Explorer"));
    QPalette p = palette();
    p.setColor(QPalette::Window, QColor(212, 208, 200));
    setPalette(p);
    setAutoFillBackground(true);
    if (QScreen* screen = QGuiApplication::primaryScreen()) setGeometry(mainWindowGeometry(screen->geometry()));

    buildMenu();
    statusBar()->setSizeGripEnabled(false);
    createPanels();
    auto* f4 = new QShortcut(QKeySequence(Qt::Key_F4), this);
    // The panel's own flag, not isVisible(): that is false as long as the window is hidden.
    connect(f4, &QShortcut::activated, this, [this] { tracking_->setHidden(!tracking_->isHidden()); });
    qApp->installEventFilter(this);
    applyGreying();
}

MainWindow::~MainWindow() {
    if (qApp) qApp->removeEventFilter(this);
}

fs::path MainWindow::settingsFile() const { return exchange::settingsFilePath(programDir_, std::getenv); }

DataFolder MainWindow::nameLists() const {
    std::error_code ec;
    return DataFolder(exchange::findNameListFolder(fs::current_path(ec), programDir_, std::getenv));
}

std::tm MainWindow::now() const { return setup_.clock ? setup_.clock() : exchange::localNow(); }

void MainWindow::setSession(const std::string& userName, bool gameMasterMode, bool offlineMode) {
    settings_.username = userName;
    gameMasterMode_ = gameMasterMode;
    offlineMode_ = offlineMode;
    applyGreying();
}

void MainWindow::buildMenu() {
    for (const MenuPopup& popup : menuPopups()) {
        QMenu* menu = menuBar()->addMenu(QString::fromUtf8(popup.title));
        bool first = true;
        for (const MenuItem& item : popup.items) {
            if (!first) menu->addSeparator();
            first = false;
            QAction* action = menu->addAction(QString::fromUtf8(item.text));
            action->setObjectName(QString::number(number(item.command)));
            connect(action, &QAction::triggered, this, [this, n = number(item.command)] { dispatch(n); });
        }
    }
}

QAction* MainWindow::menuAction(int command) const {
    return menuBar()->findChild<QAction*>(QString::number(command));
}

void MainWindow::createPanels() {
    if (client_) return;
    client_ = new QWidget(this);
    client_->setObjectName(QStringLiteral("client"));
    setCentralWidget(client_);
    info_ = new InfoPanel(client_);
    control_ = new ControlPanel(client_);
    map_ = new MapPanel(client_);
    map_->setSettings(&settings_);
    map_->setStatistics(&statistics_);
    tracking_ = new TrackingPanel(client_);
    fieldLines_ = new FieldLinesPanel(client_);
    tracking_->hide();
    fieldLines_->hide();
    mapController_ = new MapController(map_, info_, tracking_, fieldLines_, this);
    mapController_->setSources({[this]() -> const GameState* { return hasGame_ ? state_.get() : nullptr; },
                                [this] { return playerPosition_ == 0; }, &settings_});
    info_->resize(kInfoWidth, 400);
    control_->resize(kInfoWidth, kControlHeight);
    connect(control_, &ControlPanel::control, this, &MainWindow::controlUsed);
    // While the move entry is open, clicks on the map build its line.
    connect(map_, &MapPanel::fieldPressed, this, [this](int column, int row) {
        if (moveEntry_) moveEntry_->fieldPressed(column, row);
    });
    connect(map_, &MapPanel::fieldDoubleClicked, this, &MainWindow::fieldDoubleClicked);
    connect(map_, &MapPanel::fieldRightPressed, this, [this](int column, int row) {
        if (moveEntry_) moveEntry_->fieldRightPressed(column, row);
    });
    client_->installEventFilter(this);
    refreshPanels();
    layoutPanels();
}

void MainWindow::layoutPanels() {
    if (!client_) return;
    const PanelPlaces places = client::layoutPanels(client_->width(), client_->height(), info_->width(), control_->height());
    info_->setGeometry(places.info);
    control_->setGeometry(places.control);
    map_->setGeometry(places.map);
}

void MainWindow::resizeEvent(QResizeEvent* event) {
    QMainWindow::resizeEvent(event);
    layoutPanels();
}

bool MainWindow::eventFilter(QObject* watched, QEvent* event) {
    if (watched == client_ && event->type() == QEvent::Resize) layoutPanels();
    refreshStatus();
    return QMainWindow::eventFilter(watched, event);
}

void MainWindow::refreshStatus() {
    if (refreshing_ || !hasGame_ || !info_) return;
    // Runs for every event: the texts are worked out again only when the minute changed.
    const std::tm time = now();
    const long long minute = exchange::minuteOf(time);
    if (statusValid_ && minute == statusMinute_) return;
    refreshing_ = true;
    statusValid_ = true;
    statusMinute_ = minute;
    const exchange::ZatStatus status = exchange::zatStatus(latestZat_, time);
    setTextIfChanged(info_->value(332), fromGame(status.text));
    zatReached_ = status.reached;
    const bool fetchable = zatReached_ && !offlineMode_;
    if (QAction* a = menuAction(number(Command::FetchResult)); a && a->isEnabled() != fetchable) a->setEnabled(fetchable);
    setEnabledIfChanged(control_->button(416), fetchable);
    refreshing_ = false;
}

void MainWindow::applyGreying() {
    statusValid_ = false;
    const auto grey = [this](Command c, bool enabled) {
        if (QAction* a = menuAction(number(c))) a->setEnabled(enabled);
    };
    const bool master = playerPosition_ == 0;
    const bool lateForPlayer = !master && latestRound_ > 7;
    grey(Command::FetchAllMoves, master && !offlineMode_);
    grey(Command::PublishEvaluation, master && !offlineMode_);
    grey(Command::Evaluate, master && !lateForPlayer);
    grey(Command::DeleteRound, master);
    // A new game needs the server (and so does every transfer).
    grey(Command::NewGame, master && !lateForPlayer && !offlineMode_);
    grey(Command::SendMove, !offlineMode_);
    if (!hasGame_ || offlineMode_) grey(Command::FetchResult, false);
    if (!hasGame_) setEnabledIfChanged(control_->button(416), false);
}

void MainWindow::notFinished() {
    presenter_.show(BoxKind::Information, QString(), QStringLiteral("Diese Funktion ist leider noch nicht fertiggestellt !"));
}

void MainWindow::dispatch(int command) {
    if (busy_) return;
    switch (static_cast<Command>(command)) {
        case Command::Evaluate: evaluate(); break;
        case Command::NewGame:
            if (!offlineMode_) openNewGame();
            break;
        case Command::GameList: openGameList(); break;
        case Command::Info: showInfo(); break;
        case Command::ChangePlayer: openChangePlayer(); break;
        case Command::DataPath: openDataPath(); break;
        case Command::About: showAbout(); break;
        case Command::SendMove: sendMove(); break;
        case Command::FetchResult: fetchResult(); break;
        case Command::FetchAllMoves: fetchAllMoves(); break;
        case Command::PublishEvaluation: publishEvaluation(); break;
        case Command::FetchEvaluationInput: fetchEvaluationInput(); break;
        case Command::Register: openRegistration(); break;
        case Command::Quit: quit(); break;
        case Command::RedrawMap: map_->viewport()->update(); break;
        case Command::LayoutPanels: layoutPanels(); break;
        case Command::CreatePanels: createPanels(); break;
        case Command::Join: openJoin(); break;
        case Command::MoveEntry: openMoveEntry(); break;
        case Command::ShowMoves: showMoves(); break;
        case Command::Messages: openMessages(); break;
        case Command::Alliances: openAlliances(); break;
        case Command::PrintMap: printMap(); break;
        case Command::ChoosePrinter: choosePrinter(); break;
        default: notFinished(); break;
    }
}

bool MainWindow::startOnline() {
    const std::optional<LoginSession> session = runLogin(*exchange_, fromGame(settings_.username), this);
    // "Cancel" of the login or of the registration ends the program.
    if (!session) return false;
    setSession(session->username, session->gameMaster, session->offline);
    openGameList();
    return hasGame_;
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
        load.position = gameMasterMode_ ? 0 : found.position;
        load.round = load.latestRound = found.round;
        load.title = TitleForm::GameList;
        return loadGame(load);
    };
    GameListDialog dialog(*exchange_, presenter_, offlineMode_, gameMasterMode_, std::move(actions), this);
    dialog.exec();
    // Without a game there is nothing to show: "Schließen" ends the program as 161 does.
    if (!hasGame_) dispatch(number(Command::Quit));
}

void MainWindow::openNewGame() {
    if (offlineMode_) return;
    NewGameDialog dialog(*exchange_, presenter_, [this] { return now(); }, nameLists(), seedFromClock,
                         this);
    dialog.exec();
    if (hasGame_) setTitle(TitleForm::StartUp, state_->round);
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
    if (!hasGame_) return;
    ChangePlayerDialog dialog(
        presenter_, playerPosition_, setup_.serverConfig.masterPassword,
        [this](int p) { return ownsPosition(*state_, p, settings_.username, gameMasterMode_); }, this);
    if (dialog.exec() != QDialog::Accepted) return;
    changePlayer(dialog.position());
}

bool MainWindow::changePlayer(int position) {
    // The new position's own rounds: the last one with its file, the displayed one if it has it.
    const int latest = lastRoundOfRun(DataFolder(gameDir_), position == 0 ? std::nullopt : std::optional<int>(position));
    GameToLoad load;
    load.gameName = gameName_;
    load.folder = gameDir_;
    load.position = position;
    load.latestRound = latest;
    load.round = std::min(state_->round, latest);
    load.title = TitleForm::StartUp;
    // Loaded all at once with its move files and title, or not at all.
    if (latest >= 0 && loadGame(load)) return true;
    presenter_.show(BoxKind::Warning, QString(),
                    fromGame(fmt::sprintf("Partie '%s' : Runde %d für Spieler %d konnte nicht geladen werden !"_cp,
                                          gameName_, std::max(load.round, 0), position)));
    return false;
}

void MainWindow::controlUsed(int control) {
    if (busy_) return;
    if (control >= 111 && control <= 124) {
        settings_.typeOfGraphic = control - 110;
        updateStatistics();
        dispatch(number(Command::RedrawMap));
        return;
    }
    switch (control) {
        case 157:
        case 158:
            (control == 157 ? settings_.showLetzterZug : settings_.showNeuerZug) = control_->check(control)->isChecked();
            dispatch(number(Command::RedrawMap));
            break;
        case 401: setZoom(zoomOut(zoom_)); break;
        case 402: setZoom(zoomIn(zoom_)); break;
        case 403: previousRound(); break;
        case 404: nextRound(); break;
        case 411: dispatch(number(Command::Info)); break;
        case 412: dispatch(number(Command::ShowMoves)); break;
        case 413: requireCurrentRound(number(Command::MoveEntry)); break;
        case 414: requireCurrentRound(number(Command::Messages)); break;
        case 415: requireCurrentRound(number(Command::Alliances)); break;
        case 416: dispatch(number(Command::FetchResult)); break;
        case 417: copyMove(); break;
        default: notFinished(); break;
    }
}

void MainWindow::requireCurrentRound(int command) {
    if (state_->round < latestRound_) {
        presenter_.show(BoxKind::Warning, QString(), QStringLiteral("Dies ist nicht die aktuelle Runde !"));
        return;
    }
    dispatch(command);
}

void MainWindow::setPrinters(std::unique_ptr<PrinterSource> printers) { printers_ = std::move(printers); }

PrinterSource& MainWindow::printers() {
    if (!printers_) printers_ = makeSystemPrinters();
    return *printers_;
}

void MainWindow::printMap() {
    if (!hasGame_) return;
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

void MainWindow::setZoom(double factor) {
    zoom_ = factor;
    settings_.graphicFactor = factor;
    setTextIfChanged(control_->zoomLabel(), zoomText(zoom_));
    map_->setMap(state_->mapWidth, state_->mapHeight, zoom_);
    dispatch(number(Command::RedrawMap));
}

void MainWindow::setTitle(TitleForm form, int round) {
    setWindowTitle(client::windowTitle(form, gameMasterMode_, gameName_, state_->player(0).playerName.view(),
                               playerPosition_, round));
}

std::unique_ptr<GameState> MainWindow::readRound(const DataFolder& folder, int round, int position, int latestRound,
                                                 std::string_view latestZat) {
    auto next = std::make_unique<GameState>();
    if (position == 0) {
        if (!readRoundFile(*next, round, folder, presenter_)) return nullptr;
    } else {
        // The round's own file must be readable; an earlier one missing only thins the map.
        const bool present = folder.openLines(resultFileName(round, position), 1).has_value();
        readAllies_ = AllyList{};
        // A missing file is reported by the reader itself.
        readResultFile(*next, readAllies_, round, position, latestRound, folder, presenter_, &cache_);
        if (!present) return nullptr;
        // The move entry's step estimate reads the round's symbols from the state; files
        // missing here were reported by the reader already.
        RecordingNotices quiet;
        loadMapView(*next, round, position, folder, quiet, &cache_);
    }
    next->round = round;
    // Only the latest round names the coming ZAT.
    if (round != latestRound && !latestZat.empty()) next->zatText = latestZat;
    loadOwnMoveFiles(*next, folder, round, position);
    return next;
}

bool MainWindow::loadGame(const GameToLoad& game) {
    WaitCursor wait;
    const DataFolder folder(game.folder);
    std::string zat;
    if (game.round != game.latestRound) {
        auto latest = readRound(folder, game.latestRound, game.position, game.latestRound, {});
        if (!latest) return false;
        zat = latest->zatText.str();
    }
    auto next = readRound(folder, game.round, game.position, game.latestRound, zat);
    if (!next) return false;
    if (game.round == game.latestRound) zat = next->zatText.str();

    state_ = std::move(next);
    allies_ = readAllies_;
    gameName_ = game.gameName.empty() ? state_->gameName.str() : game.gameName;
    gameDir_ = game.folder;
    playerPosition_ = game.position;
    latestRound_ = game.latestRound;
    latestZat_ = zat;
    hasGame_ = true;
    moveStateOf_.reset();
    refreshPanels();
    setTitle(game.title, game.round);
    applyGreying();
    return true;
}

bool MainWindow::startFromFlatLayout() {
    const std::optional<FlatResult> flat = findFlatLayoutResult(gamesRoot());
    if (!flat) return false;
    exchange_->legacyLayout = true;
    GameToLoad game;
    game.folder = gamesRoot();
    game.position = flat->position;
    game.round = game.latestRound = flat->round;
    return loadGame(game);
}

bool MainWindow::showRound(int round) {
    WaitCursor wait;
    auto next = readRound(DataFolder(gameDir_), round, playerPosition_, latestRound_, latestZat_);
    if (!next) {
        // The display stays as it was.
        setTextIfChanged(control_->roundLabel(), QString::number(state_->round));
        return false;
    }
    state_ = std::move(next);
    allies_ = readAllies_;
    if (round == latestRound_) latestZat_ = state_->zatText.str();
    refreshPanels();
    return true;
}

void MainWindow::previousRound() {
    if (!hasGame_) return;
    showRound(std::max(state_->round - 1, 0));
}

void MainWindow::nextRound() {
    if (!hasGame_) return;
    int round = state_->round + 1;
    if (round > latestRound_) {
        // The game master's view steps to a round whose round file is there, a player to
        // one whose result file is.
        const DataFolder folder(gameDir_);
        const bool present = round < kMaxRound && (playerPosition_ == 0 ? folder.exists(roundFileName(round))
                                                                         : folder.exists(resultFileName(round, playerPosition_)));
        if (present)
            latestRound_ = round;
        else
            round = latestRound_;
    }
    showRound(round);
    setTitle(TitleForm::NextRound, latestRound_);
}

void MainWindow::refreshPanels() {
    if (!info_) return;
    statusValid_ = false;
    info_->fill(*state_, playerPosition_ == 0);
    mapController_->listShowsAll();
    setTextIfChanged(info_->value(331), fromGame(latestZat_));
    refreshMoveState();
    setTextIfChanged(control_->zoomLabel(), zoomText(zoom_));
    setTextIfChanged(control_->roundLabel(), QString::number(state_->round));
    if (QRadioButton* radio = control_->radio(110 + settings_.typeOfGraphic)) radio->setChecked(true);
    control_->check(157)->setChecked(settings_.showLetzterZug != 0);
    control_->check(158)->setChecked(settings_.showNeuerZug != 0);
    map_->setMap(state_->mapWidth, state_->mapHeight, zoom_);
    if (moveEntry_) moveEntry_->setContext(entryContext());
    // The map of the round is read once here; painting reads no file. The round's reading
    // has reported every missing result file already.
    if (hasGame_)
        map_->setModel(mapview::buildMapModel(*state_, playerPosition_, DataFolder(gameDir_), 0, presenter_, &cache_,
                                              /*resultsReported=*/true));
    // The round's files may have changed (an evaluation, a transfer): the charts load anew.
    statistics_.invalidate();
    updateStatistics();
    refreshStatus();
}

void MainWindow::updateStatistics() {
    if (!hasGame_ || settings_.typeOfGraphic < 3 || settings_.typeOfGraphic > 14) return;
    statistics_.update({gameDir_, state_->round, playerPosition_}, presenter_, /*resultsReported=*/true);
}

void MainWindow::refreshMoveState() {
    QLabel* label = info_->value(333);
    if (!hasGame_) return;
    if (isFinishedZat(latestZat_)) {
        setTextIfChanged(label, QStringLiteral(" "));
        return;
    }
    const std::string file = moveFileName(latestRound_, playerPosition_);
    // Offline there is no server to ask: the move file's name stands for "not known".
    if (offlineMode_) {
        setTextIfChanged(label, fromGame(file));
        return;
    }
    // The state is that of the latest round's move, whichever round is shown: stepping
    // through the rounds asks the server no more (nor warns again of a dead one).
    MoveStateKey key{gameName_, latestRound_, playerPosition_};
    if (moveStateOf_ == key) return;
    moveStateOf_ = std::move(key);
    WaitCursor wait;
    const int code = exchange::checkRemoteFile(*exchange_, gameName_, file);
    setTextIfChanged(label, fromGame(exchange::moveStateText(code, file)));
}

void MainWindow::evaluate() {
    if (!hasGame_) return;
    if (exchange::gameIsOver(*state_)) {
        presenter_.show(BoxKind::Warning, QString(), QStringLiteral("Das Spiel ist bereits beendet !"));
        return;
    }
    EvaluationDialog::Request request;
    request.folder = gameDir_;
    request.round = latestRound_;
    request.lists = nameLists().dir();
    request.seed = evaluationSeed_;
    request.paced = evaluationPaced_;
    EvaluationDialog dialog(request, presenter_, this);
    dialog.exec();
    // Only an evaluation that put its files into place moves the game on.
    if (!dialog.succeeded()) return;
    setWindowTitle(evaluationTitle(gameMasterMode_, state_->player(0).playerName.view(), latestRound_ + 1));
    applyGreying();
    nextRound();
    if (state_->round > 0) {
        const bool over = exchange::gameIsOver(*state_);
        exchange::setGameStatus(gamesRoot(), gameName_, over ? "finished" : "running");
    }
}

void MainWindow::showInfo() {
    if (!hasGame_) return;
    InfoDialog dialog(*state_, playerPosition_ == 0, DataFolder(gameDir_), playerPosition_, presenter_, this);
    dialog.exec();
}

void MainWindow::showAbout() {
    AboutDialog dialog(this);
    dialog.exec();
}

void MainWindow::runTransfer(const std::function<void(const exchange::Exchange&, ProgressSink&)>& work) {
    WaitCursor wait;
    ForwardingSinks sinks(presenter_, statusBar());
    exchange::Exchange ex(*server_, exchange_->workDir, sinks,
                          [&sinks](std::string_view text) { return sinks.ask(text); });
    ex.games = exchange_->games;
    ex.legacyLayout = exchange_->legacyLayout;
    // The window keeps painting while the transfer runs; its controls wait for the end.
    QEventLoop loop;
    busy_ = true;
    std::thread worker([&] {
        work(ex, sinks);
        QMetaObject::invokeMethod(&loop, &QEventLoop::quit, Qt::QueuedConnection);
    });
    loop.exec(QEventLoop::ExcludeUserInputEvents);
    worker.join();
    busy_ = false;
    // A transfer may have changed the move on the server.
    moveStateOf_.reset();
    statusBar()->clearMessage();
}

void MainWindow::closeEvent(QCloseEvent* event) {
    // The transfer's thread works with the window's session until it ends.
    if (busy_) {
        event->ignore();
        return;
    }
    QMainWindow::closeEvent(event);
}

void MainWindow::sendMove() {
    if (!hasGame_ || offlineMode_) return;
    checkBeforeSending();
    int code = exchange::kRemoteNoConnection;
    runTransfer([&](const exchange::Exchange& ex, ProgressSink&) {
        code = exchange::sendMove(ex, gameName_, latestRound_, playerPosition_);
    });
    if (!exchange::gameIsOver(*state_))
        setTextIfChanged(info_->value(333),
                         fromGame(exchange::moveStateText(code, moveFileName(latestRound_, playerPosition_))));
}

void MainWindow::fetchResult() {
    if (!hasGame_ || offlineMode_) return;
    auto outcome = exchange::FetchOutcome::Failed;
    runTransfer([&](const exchange::Exchange& ex, ProgressSink& progress) {
        const DataFolder lists = nameLists();
        exchange::EvaluationTools tools{lists, progress, std::nullopt, nullptr, nullptr};
        outcome = exchange::fetchResult(ex, gameName_, latestRound_, playerPosition_, tools);
    });
    if (outcome == exchange::FetchOutcome::Downloaded || outcome == exchange::FetchOutcome::Evaluated) nextRound();
}

void MainWindow::fetchAllMoves() {
    if (!hasGame_ || offlineMode_) return;
    runTransfer([&](const exchange::Exchange& ex, ProgressSink&) {
        exchange::fetchAllMoves(ex, *state_, gameName_, latestRound_);
    });
}

void MainWindow::publishEvaluation() {
    if (!hasGame_ || offlineMode_) return;
    const bool over = exchange::gameIsOver(*state_);
    const int players = state_->playerCount;
    runTransfer([&](const exchange::Exchange& ex, ProgressSink&) {
        const bool uploaded = exchange::publishEvaluation(ex, gameName_, latestRound_, players);
        // The game list on the server must show the new round, or players are still offered
        // to join a running game.
        if (uploaded && gameMasterMode_ && exchange::fetchGameList(ex)) {
            if (exchange::markEvaluated(ex.localGameList(), gameName_, latestRound_, over, ex.notices))
                exchange::putGameList(ex);
        }
    });
}

void MainWindow::fetchEvaluationInput() {
    if (!hasGame_ || offlineMode_) return;
    const int players = state_->playerCount;
    runTransfer([&](const exchange::Exchange& ex, ProgressSink&) {
        exchange::fetchEvaluationInput(ex, gameName_, latestRound_, players);
    });
}

void MainWindow::quit() {
    settings_.graphicFactor = zoom_;
    exchange::writeSettings(settings_, settingsFile());
    close();
}

}  // namespace torvinel::client

namespace torvinel::client {

moveentry::EntryContext MainWindow::entryContext() const {
    moveentry::EntryContext c;
    c.state = state_.get();
    c.game = gameName_;
    c.folder = gameDir_;
    c.position = playerPosition_;
    c.displayedRound = state_->round;
    c.latestRound = latestRound_;
    c.showNewMove = settings_.showNeuerZug != 0;
    return c;
}

void MainWindow::openMoveEntry() {
    // The game master's view of the round files has no move of its own.
    if (!hasGame_ || playerPosition_ == 0) return;
    if (!moveEntry_) {
        moveEntry_ = new moveentry::MoveEntryDialog(presenter_, this);
        connect(moveEntry_, &moveentry::MoveEntryDialog::command, this, [this](int command) {
            // The map shows the new move from its own copy of the file: read it again first.
            if (command == number(Command::RedrawMap)) map_->reloadNewMove(DataFolder(gameDir_));
            dispatch(command);
        });
    }
    moveEntry_->open(entryContext());
}

void MainWindow::fieldDoubleClicked(int column, int row) {
    if (!hasGame_) return;
    const bool current = state_->round == latestRound_ && !isFinishedZat(latestZat_);
    if ((!moveEntry_ || !moveEntry_->isVisible()) && current) dispatch(number(Command::MoveEntry));
    if (moveEntry_) moveEntry_->fieldDoubleClicked(column, row);
}

void MainWindow::showMoves() {
    if (!hasGame_) return;
    moveentry::ShowMovesDialog dialog(DataFolder(gameDir_), moveFileName(state_->round, playerPosition_), this);
    dialog.exec();
}

void MainWindow::openMessages() {
    if (!hasGame_ || playerPosition_ == 0) return;
    moveentry::MessageDialog dialog(presenter_, *state_, playerPosition_, gameDir_,
                                    moveFileName(latestRound_, playerPosition_), this);
    if (dialog.exec() == QDialog::Accepted) dispatch(number(Command::SendMove));
}

void MainWindow::openAlliances() {
    if (!hasGame_ || playerPosition_ == 0) return;
    moveentry::AllianceDialog dialog(presenter_, *state_, allies_, gameDir_, moveFileName(latestRound_, playerPosition_),
                                     this);
    // Lines written are sent even when the window was closed without "OK".
    if (dialog.exec() == QDialog::Accepted || dialog.wrote()) dispatch(number(Command::SendMove));
}

void MainWindow::copyMove() {
    if (!hasGame_ || playerPosition_ == 0) return;
    const moveentry::ClipboardText copy = moveentry::clipboardText(
        gameName_, state_->player(0).playerName.view(), playerPosition_, latestRound_, DataFolder(gameDir_));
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
    if (playerPosition_ == 0 || state_->round != latestRound_) return;
    const auto findings =
        checkMoveFile(*state_, playerPosition_, DataFolder(gameDir_), moveFileName(latestRound_, playerPosition_));
    if (!findings || findings->empty()) return;
    presenter_.show(BoxKind::Warning, QString(),
                    QStringLiteral("Die Prüfung des Zuges fand Folgendes; er wird trotzdem gesendet:\n") +
                        moveentry::findingsText(*findings));
}

}  // namespace torvinel::client
