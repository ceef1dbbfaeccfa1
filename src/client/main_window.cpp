/*
 * Shows one loaded game and turns menu items, controls and dialog requests into actions. A static
 * table of numbered commands supplies the menu, the panel's captions and the handlers; menu and
 * dialogs enter through dispatch(), the control panel through controlUsed(), and both drop the
 * request while a transfer runs. Handlers change session_ or settings_, after which
 * refreshPanels() carries the session's state into the panels, the map and the charts. The
 * application-wide event filter drives refreshStatus(), which keeps the countdown and the fetch
 * command current without a timer. applyGreying() sets the other enabled states and needs the
 * panels to exist.
 */
#include "client/main_window.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QEvent>
#include <QGuiApplication>
#include <QMenuBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QShortcut>
#include <QStatusBar>
#include <system_error>

#include "desktop/command.h"
#include "desktop/game_text.h"
#include "client/map_controller.h"
#include "client/panels.h"
#include "client/map_printing.h"
#include "desktop/transfer_runner.h"
#include "desktop/wait_cursor.h"
#include "exchange/install_paths.h"
#include "exchange/zat.h"
#include "moveentry/dialogs/move_entry_dialog.h"
#include "mapview/map_model.h"
#include "state/game_folder.h"
#include "state/text.h"

namespace torvinel::client {
namespace fs = std::filesystem;

namespace {

// The server of an installation that names none: every connection fails, as without a
// network. Offline sessions never ask it.
class NoServer : public exchange::Server {
public:
    // Returns a failing session so that the Exchange, which takes its server by reference, can be
    // built even when no server is configured.
    std::unique_ptr<exchange::ServerSession> connect() override {
        return exchange::makeFailingSession(exchange::ServerStatus::NoConnection);
    }
};

// Starting sizes only: layoutPanels() reads the info panel's width and the control panel's height
// back from the widgets and computes the places from them.
constexpr int kInfoWidth = 300;
constexpr int kControlHeight = 340;

}  // namespace

// The order matters: the settings are read before the zoom and the games root are derived from
// them, and server_ is set before exchange_ receives a reference to it. server_ is also declared
// before exchange_, so it is destroyed after it.
MainWindow::MainWindow(Presenter& presenter, ShellSetup setup, QWidget* parent)
    : QMainWindow(parent), presenter_(presenter), setup_(std::move(setup)), session_(presenter_) {
    // The program's folder: its whole path, however long.
    std::error_code ec;
    // The error_code overload yields an empty path instead of throwing when the working directory
    // cannot be determined.
    programDir_ = setup_.programDir.empty() ? fs::current_path(ec) : setup_.programDir;
    if (setup_.readSettingsFile) exchange::readSettings(settings_, settingsFile());
    zoom_ = zoomFromSettings(settings_.graphicFactor);
    server_ = setup_.server ? setup_.server : std::make_shared<NoServer>();
    // The server's small files (the version file) are kept with the settings.
    exchange_ = std::make_unique<exchange::Exchange>(
        *server_, settingsFile().parent_path(), presenter_,
        [this](std::string_view text) { return presenter_.ask(QString(), fromGame(text)); });
    // Worked out once from the settings as read. Changing settings_.dataPath later does not move
    // the root of the running program.
    exchange_->games = gamesRootFor(programDir_, settings_);

    setWindowTitle(QStringLiteral("Torvinel Explorer"));
    QPalette p = palette();
    p.setColor(QPalette::Window, QColor(212, 208, 200));
    setPalette(p);
    setAutoFillBackground(true);
    // Without a primary screen the window keeps Qt's default geometry.
    if (QScreen* screen = QGuiApplication::primaryScreen()) setGeometry(mainWindowGeometry(screen->geometry()));

    buildMenu();
    statusBar()->setSizeGripEnabled(false);
    // Has to precede applyGreying(), which uses control_ without testing it.
    createPanels();
    auto* f4 = new QShortcut(QKeySequence(Qt::Key_F4), this);
    // The panel's own flag, not isVisible(): that is false as long as the window is hidden.
    connect(f4, &QShortcut::activated, this, [this] { tracking_->setHidden(!tracking_->isHidden()); });
    // Installed on the application, the filter sees the events of other objects too; this traffic
    // is what makes refreshStatus() notice a new minute.
    qApp->installEventFilter(this);
    applyGreying();
}

// The filter is taken off before the members are destroyed, because eventFilter() reads session_
// and info_. qApp is null if the application object has already gone.
MainWindow::~MainWindow() {
    if (qApp) qApp->removeEventFilter(this);
}

fs::path MainWindow::settingsFile() const { return exchange::settingsFilePath(programDir_, std::getenv); }

// Searches anew on each call, so a change of the working directory takes effect.
DataFolder MainWindow::nameLists() const {
    std::error_code ec;
    return DataFolder(exchange::findNameListFolder(fs::current_path(ec), programDir_, std::getenv));
}

std::tm MainWindow::now() const { return setup_.clock ? setup_.clock() : exchange::localNow(); }

// The mode feeds the session's enabling rules, hence the new greying. The loaded game is left
// alone, and the user name reaches the settings file only through quit().
void MainWindow::setSession(const std::string& userName, bool gameMasterMode, bool offlineMode) {
    settings_.username = userName;
    session_.setMode(gameMasterMode, offlineMode);
    applyGreying();
}

// Entries of one popup must stand next to each other, because buildMenu() opens a new popup
// whenever the title changes. Numbers must be unique: command() returns the first match, and
// menuAction() finds the item by its number.
const std::vector<MainWindow::CommandEntry>& MainWindow::commands() {
    using W = MainWindow;
    // Stands for "no rule": applyGreying() passes over such entries and leaves their state
    // untouched.
    constexpr auto always = std::nullopt;
    // The menu's popups in order, each item followed by a separator but the last; then the
    // commands without a menu item, then the controls of the control panel.
    static const std::vector<CommandEntry> table = {
        {121, "   Spiele   ", "Liste der Spiele", [](W& w) { w.openGameList(); }, always},
        {111, "   Züge   ", "Zug-Eingabe", [](W& w) { w.openMoveEntry(); }, always},
        {151, "   Züge   ", "Aktuellen Zug senden", [](W& w) { w.sendMove(); }, Command::SendMove},
        {153, "   Züge   ", "Züge holen", [](W& w) { w.fetchAllMoves(); }, Command::FetchAllMoves},
        {152, "   Auswertungen   ", "Auswertungsergebnis holen", [](W& w) { w.fetchResult(); }, Command::FetchResult},
        {154, "   Auswertungen   ", "Auswertungsergebnisse senden", [](W& w) { w.publishEvaluation(); },
         Command::PublishEvaluation},
        {115, "   Auswertungen   ", "Neue Runde berechnen", [](W& w) { w.evaluate(); }, Command::Evaluate},
        {116, "   Auswertungen   ", "eine Runde löschen", [](W& w) { w.notFinished(); }, Command::DeleteRound},
        {119, "   Auswertungen   ", "Neues Spiel starten",
         [](W& w) {
             // Tested here as well as by greying, since dispatch() does not look at enabledAs and
             // the game list dispatches this command itself.
             if (!w.offlineMode()) w.openNewGame();
         },
         Command::NewGame},
        {131, "   Drucken   ", "Inselkarte", [](W& w) { w.printMap(); }, always},
        {141, "   Optionen   ", "Spieler wechseln", [](W& w) { w.openChangePlayer(); }, always},
        {142, "   Optionen   ", "Pfad zu den Daten", [](W& w) { w.openDataPath(); }, always},
        {144, "   Optionen   ", "Drucker wechseln", [](W& w) { w.choosePrinter(); }, always},
        {146, "   Optionen   ", "About...", [](W& w) { w.showAbout(); }, always},
        {161, "   Quit   ", "Programm beenden", [](W& w) { w.quit(); }, always},

        {129, nullptr, nullptr, [](W& w) { w.showInfo(); }, always},
        {155, nullptr, nullptr, [](W& w) { w.fetchEvaluationInput(); }, always},
        {157, nullptr, nullptr, [](W& w) { w.openRegistration(); }, always},
        {158, nullptr, nullptr, [](W& w) { w.showMoves(); }, always},
        {601, nullptr, nullptr, [](W& w) { w.map_->viewport()->update(); }, always},
        {621, nullptr, nullptr, [](W& w) { w.layoutPanels(); }, always},
        {622, nullptr, nullptr, [](W& w) { w.createPanels(); }, always},
        {624, nullptr, nullptr, [](W& w) { w.openMessages(); }, always},
        {625, nullptr, nullptr, [](W& w) { w.openAlliances(); }, always},
        {626, nullptr, nullptr, [](W& w) { w.openJoin(); }, always},

        {401, nullptr, "<", [](W& w) { w.setZoom(zoomOut(w.zoom_)); }, always},
        {402, nullptr, ">", [](W& w) { w.setZoom(zoomIn(w.zoom_)); }, always},
        {403, nullptr, "<<", [](W& w) { w.previousRound(); }, always},
        {404, nullptr, ">>", [](W& w) { w.nextRound(); }, always},
        {411, nullptr, "Info", [](W& w) { w.dispatch(number(Command::Info)); }, always},
        {412, nullptr, "Zug anzeigen", [](W& w) { w.dispatch(number(Command::ShowMoves)); }, always},
        {413, nullptr, "Zugeingabe", [](W& w) { w.requireCurrentRound(number(Command::MoveEntry)); }, always},
        {414, nullptr, "Tweet", [](W& w) { w.requireCurrentRound(number(Command::Messages)); }, always},
        {415, nullptr, "Verbündete", [](W& w) { w.requireCurrentRound(number(Command::Alliances)); }, always},
        {416, nullptr, "Auswertung holen", [](W& w) { w.dispatch(number(Command::FetchResult)); },
         Command::FetchResult},
        {417, nullptr, "Zug kopieren", [](W& w) { w.copyMove(); }, always},
    };
    return table;
}

// Gives null for a number without an entry. The table is static, so the pointer stays valid.
const MainWindow::CommandEntry* MainWindow::command(int number) {
    for (const CommandEntry& entry : commands())
        if (entry.number == number) return &entry;
    return nullptr;
}

// Walks the table once. For example, 111, 151 and 153 share a title and become one popup with two
// separators; 152 brings a new title and so opens the next popup.
void MainWindow::buildMenu() {
    QMenu* menu = nullptr;
    const char* title = nullptr;
    for (const CommandEntry& entry : commands()) {
        if (!entry.menu) continue;
        // Compares the characters, not the pointers, as equal string literals need not share an
        // address.
        if (!title || std::string_view(title) != entry.menu) {
            title = entry.menu;
            menu = menuBar()->addMenu(QString::fromUtf8(title));
        } else {
            menu->addSeparator();
        }
        QAction* action = menu->addAction(QString::fromUtf8(entry.text));
        // The object name is the key by which menuAction() finds the item again.
        action->setObjectName(QString::number(entry.number));
        connect(action, &QAction::triggered, this, [this, n = entry.number] { dispatch(n); });
    }
}

// The search descends from the menu bar into its popups. The result is null for a command without
// a menu item, so callers test it.
QAction* MainWindow::menuAction(int command) const {
    return menuBar()->findChild<QAction*>(QString::number(command));
}

// Builds the panels once; a later call, such as by command 622, returns at the first line.
void MainWindow::createPanels() {
    if (client_) return;
    client_ = new QWidget(this);
    client_->setObjectName(QStringLiteral("client"));
    setCentralWidget(client_);
    info_ = new InfoPanel(client_);
    // Captions come from the command table, so a button and its handler share one entry; an
    // unknown number gets an empty caption.
    control_ = new ControlPanel(client_, [](int number) {
        const CommandEntry* entry = command(number);
        return entry ? entry->text : "";
    });
    map_ = new MapPanel(client_);
    map_->setSettings(&settings_);
    map_->setStatistics(&statistics_);
    tracking_ = new TrackingPanel(client_);
    fieldLines_ = new FieldLinesPanel(client_);
    tracking_->hide();
    fieldLines_->hide();
    mapController_ = new MapController(map_, info_, tracking_, fieldLines_, this);
    // Functions rather than values are handed over, so the controller gets the session's current
    // state after a game or round change, and null while no game is loaded. Position 0 is the game
    // master's view.
    mapController_->setSources(
        {[this]() -> const GameState* { return session_.hasGame() ? &session_.state() : nullptr; },
         [this] { return session_.position() == 0; }, &settings_});
    // The sizes must be set before layoutPanels() below, which takes them as input.
    info_->resize(kInfoWidth, 400);
    control_->resize(kInfoWidth, kControlHeight);
    connect(control_, &ControlPanel::control, this, &MainWindow::controlUsed);
    // While the move entry is open, clicks on the map build its line.
    connect(map_, &MapPanel::fieldPressed, this, [this](int column, int row) {
        // moveEntry_ is a QPointer and turns null when the dialog is destroyed; clicks then do
        // nothing here.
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
    // The qualified name selects the free function, which the member of the same name would
    // otherwise hide.
    const PanelPlaces places =
        client::layoutPanels(client_->width(), client_->height(), info_->width(), control_->height());
    info_->setGeometry(places.info);
    control_->setGeometry(places.control);
    map_->setGeometry(places.map);
}

void MainWindow::resizeEvent(QResizeEvent* event) {
    QMainWindow::resizeEvent(event);
    layoutPanels();
}

bool MainWindow::eventFilter(QObject* watched, QEvent* event) {
    // The client area can change size while the window keeps its own, and resizeEvent() does not
    // run then.
    if (watched == client_ && event->type() == QEvent::Resize) layoutPanels();
    refreshStatus();
    return QMainWindow::eventFilter(watched, event);
}

void MainWindow::refreshStatus() {
    // The setters below can trigger events that come back through eventFilter(); refreshing_ stops
    // that recursion.
    if (refreshing_ || !session_.hasGame() || !info_) return;
    // Runs for every event: the texts are worked out again only when the minute changed.
    const std::tm time = now();
    const long long minute = exchange::minuteOf(time);
    // Events within one minute end here, unless refreshPanels() or applyGreying() has cleared
    // statusValid_ to force a new reading.
    if (statusValid_ && minute == statusMinute_) return;
    refreshing_ = true;
    statusValid_ = true;
    statusMinute_ = minute;
    setTextIfChanged(info_->value(332), fromGame(session_.zatStatus(time).text));
    const bool fetchable = session_.enabled(Command::FetchResult);
    if (QAction* a = menuAction(number(Command::FetchResult)); a && a->isEnabled() != fetchable)
        a->setEnabled(fetchable);
    setEnabledIfChanged(control_->button(416), fetchable);
    refreshing_ = false;
}

void MainWindow::applyGreying() {
    // For an online game the loop skips the FetchResult entries. Clearing the flag lets the next
    // refreshStatus() set them even within the same minute.
    statusValid_ = false;
    for (const CommandEntry& entry : commands()) {
        if (!entry.enabledAs) continue;
        // The countdown enables fetching once the ZAT is reached.
        if (*entry.enabledAs == Command::FetchResult && session_.hasGame() && !session_.offlineMode()) continue;
        const bool enabled = session_.enabled(*entry.enabledAs);
        if (isControlNumber(entry.number))
            setEnabledIfChanged(control_->button(entry.number), enabled);
        else if (QAction* a = menuAction(entry.number))
            a->setEnabled(enabled);
    }
}

void MainWindow::notFinished() {
    presenter_.show(BoxKind::Information, QString(),
                    QStringLiteral("Diese Funktion ist leider noch nicht fertiggestellt !"));
}

// A call during a transfer is dropped without a message. Greying is not checked, so dialogs can
// reach a command whose menu item is disabled. Control numbers are refused: 411, say, has to come
// through controlUsed(), whose handler then dispatches Command::Info.
void MainWindow::dispatch(int number) {
    if (transferRunning()) return;
    const CommandEntry* entry = command(number);
    // The controls' numbers are no commands of the menu and the dialogs.
    if (!entry || isControlNumber(number))
        notFinished();
    else
        entry->handler(*this);
}

// The panel's radio buttons and check boxes reuse numbers of menu commands: 111 is a view kind
// here but the move entry in dispatch(). They are therefore handled before the table is consulted.
void MainWindow::controlUsed(int control) {
    if (transferRunning()) return;
    if (control >= 111 && control <= 124) {
        // Maps controls 111 to 124 onto view kinds 1 to 14; control 113 gives kind 3, the first
        // one with charts.
        settings_.typeOfGraphic = control - 110;
        // Comes before the redraw, so that the map paints with the charts of the new kind already
        // loaded.
        updateStatistics();
        dispatch(number(Command::RedrawMap));
        return;
    }
    if (control == 157 || control == 158) {
        (control == 157 ? settings_.showLetzterZug : settings_.showNeuerZug) = control_->check(control)->isChecked();
        dispatch(number(Command::RedrawMap));
        return;
    }
    // The range test keeps a panel number such as 121 from starting the menu command of that
    // number.
    const CommandEntry* entry = isControlNumber(control) ? command(control) : nullptr;
    if (entry)
        entry->handler(*this);
    else
        notFinished();
}

// With round 5 shown and 7 the latest, the warning appears and nothing is dispatched; with 7
// shown, the command runs.
void MainWindow::requireCurrentRound(int command) {
    if (session_.state().round < session_.latestRound()) {
        presenter_.show(BoxKind::Warning, QString(), QStringLiteral("Dies ist nicht die aktuelle Runde !"));
        return;
    }
    dispatch(command);
}

void MainWindow::setZoom(double factor) {
    zoom_ = factor;
    settings_.graphicFactor = factor;
    setTextIfChanged(control_->zoomLabel(), zoomText(zoom_));
    map_->setMap(session_.state().mapWidth, session_.state().mapHeight, zoom_);
    dispatch(number(Command::RedrawMap));
}

// Reads name, position and mode from session_, so it has to be called after the session has
// changed.
void MainWindow::setTitle(TitleForm form, int round) {
    setWindowTitle(client::windowTitle(form, session_.gameMasterMode(), session_.gameName(),
                                       session_.state().player(0).playerName.view(), session_.position(), round));
}


bool MainWindow::loadGame(const GameToLoad& game) {
    {
        WaitCursor wait;
        // Nothing visible has been touched yet, so a failed load leaves panels, title and greying
        // as they were.
        if (!session_.loadGame(game)) return false;
    }
    refreshPanels();
    setTitle(game.title, game.round);
    applyGreying();
    return true;
}

bool MainWindow::startFromFlatLayout() {
    const std::optional<FlatResult> flat = findFlatLayoutResult(gamesRoot());
    if (!flat) return false;
    // Set before loading. The games root itself then serves as the game's folder, and the single
    // round found counts as both shown and latest.
    exchange_->legacyLayout = true;
    GameToLoad game;
    game.folder = gamesRoot();
    game.position = flat->position;
    game.round = game.latestRound = flat->round;
    return loadGame(game);
}

void MainWindow::roundShown(bool shown) {
    if (shown)
        refreshPanels();
    else
        // The display stays as it was.
        setTextIfChanged(control_->roundLabel(), QString::number(session_.displayedRound()));
}

void MainWindow::previousRound() {
    if (!session_.hasGame()) return;
    WaitCursor wait;
    roundShown(session_.previousRound());
}

void MainWindow::nextRound() {
    if (!session_.hasGame()) return;
    {
        WaitCursor wait;
        roundShown(session_.nextRound());
    }
    // The title receives the latest round, not the shown one: stepping from 3 to 4 with 7 the
    // latest passes 7. After evaluate() this also replaces the evaluation's title.
    setTitle(TitleForm::NextRound, session_.latestRound());
}

// Brings every view in line with the session after a load or a round change. It also runs once
// before any game exists, so the parts that need round files test hasGame().
void MainWindow::refreshPanels() {
    if (!info_) return;
    statusValid_ = false;
    info_->fill(session_.state(), session_.position() == 0);
    mapController_->listShowsAll();
    setTextIfChanged(info_->value(331), fromGame(session_.latestZat()));
    refreshMoveState();
    setTextIfChanged(control_->zoomLabel(), zoomText(zoom_));
    setTextIfChanged(control_->roundLabel(), QString::number(session_.state().round));
    // The reverse of controlUsed(): kind 3 checks radio 113. A kind without a button leaves the
    // selection alone.
    if (QRadioButton* radio = control_->radio(110 + settings_.typeOfGraphic)) radio->setChecked(true);
    control_->check(157)->setChecked(settings_.showLetzterZug != 0);
    control_->check(158)->setChecked(settings_.showNeuerZug != 0);
    map_->setMap(session_.state().mapWidth, session_.state().mapHeight, zoom_);
    // An open move entry must follow to the new round or position, or it would go on working with
    // the former context.
    if (moveEntry_) moveEntry_->setContext(entryContext());
    // The map of the round is read once here; painting reads no file. The round's reading
    // has reported every missing result file already.
    if (session_.hasGame())
        map_->setModel(mapview::buildMapModel(session_.state(), session_.position(), DataFolder(session_.gameDir()), 0,
                                              presenter_, &session_.cache(),
                                              /*resultsReported=*/true));
    // The round's files may have changed (an evaluation, a transfer): the charts load anew.
    statistics_.invalidate();
    // Runs after the invalidation, so the charts are read again even if round and position are
    // unchanged.
    updateStatistics();
    refreshStatus();
}

void MainWindow::updateStatistics() {
    // View kinds 1 and 2 have no charts; they are loaded once a kind from 3 to 14 is chosen.
    if (!session_.hasGame() || settings_.typeOfGraphic < 3 || settings_.typeOfGraphic > 14) return;
    statistics_.update({session_.gameDir(), session_.state().round, session_.position()}, presenter_,
                       /*resultsReported=*/true);
}

void MainWindow::closeEvent(QCloseEvent* event) {
    // The window waits for the transfer's end.
    if (transferRunning()) {
        // The request is discarded, not postponed: the window has to be closed again after the
        // transfer.
        event->ignore();
        return;
    }
    QMainWindow::closeEvent(event);
}

// Stores the settings before closing. Closing by the window frame passes only through closeEvent()
// and writes nothing.
void MainWindow::quit() {
    settings_.graphicFactor = zoom_;
    exchange::writeSettings(settings_, settingsFile());
    close();
}

}  // namespace torvinel::client
