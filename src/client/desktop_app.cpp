#include "desktop/transfer_runner.h"
#include "client/desktop_app.h"

#include <QApplication>
#include <QFontInfo>
#include <QLayout>
#include <QLibraryInfo>
#include <QLocale>
#include <QPixmap>
#include <QScreen>
#include <QTimer>
#include <QTranslator>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <optional>
#include <string>

#include <CLI/CLI.hpp>

#include "client/main_window.h"
#include "client/map_export_command.h"
#include "client/message_box_presenter.h"
#include "client/panels.h"
#include "client/shell.h"
#include "exchange/install_paths.h"
#include "exchange/server_config.h"
#include "mapview/map_export.h"

namespace torvinel::client {
namespace fs = std::filesystem;

namespace {

struct Options {
    std::string gameDir;
    std::optional<int> round;
    std::optional<int> player;
    std::string screenshot;
};

// A screenshot run shows no box: what a box would say goes to stderr, and a question is
// answered no, so that nothing changes.
class StderrPresenter : public Presenter {
public:
    void show(BoxKind, const QString& title, const QString& text) override {
        std::cerr << "torvinel: " << (title.isEmpty() ? "" : title.toStdString() + ": ") << text.toStdString() << '\n';
    }
    // Returning false answers no to the caller; the question itself is still printed through
    // show().
    bool ask(const QString& title, const QString& text) override {
        show(BoxKind::Question, title, text);
        return false;
    }
};

// A variable that is set but empty counts as no display, hence the test of the first character
// after the null test.
bool hasDisplay() {
    const char* x = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    return (x && *x) || (wayland && *wayland);
}

int screenshot(MainWindow& window, const std::string& file) {
    window.show();
    QCoreApplication::processEvents();
    const QPixmap picture = window.grab();
    QString reason = QStringLiteral("the window could not be painted");
    if (picture.isNull() || !mapview::savePictureFile(
                                QString::fromStdString(file),
                                [&](QIODevice& out) { return picture.save(&out, "PNG"); }, reason)) {
        std::cerr << "torvinel: the screenshot could not be written to " << file << ": " << reason.toStdString() << '\n';
        return 1;
    }
    return 0;
}

}  // namespace

void useProportionalFont() {
    QFont font = QApplication::font();
    if (!QFontInfo(font).fixedPitch()) return;
    // DejaVu Sans comes with the package; the others are common stand-ins for it.
    font.setFamilies({QStringLiteral("DejaVu Sans"), QStringLiteral("Liberation Sans"), QStringLiteral("Noto Sans")});
    font.setStyleHint(QFont::SansSerif);
    font.setFixedPitch(false);
    QApplication::setFont(font);
}

QRect fittedGeometry(MainWindow& window, const QMargins& frame, const QRect& area) {
    const QWidget* client = window.centralWidget();
    const InfoPanel* info = window.infoPanel();
    const ControlPanel* control = window.controlPanel();
    // Before the window is first shown its panels have not been placed yet.
    if (QLayout* layout = window.layout()) layout->activate();
    int needed = window.height();
    // The menu and the status line, the totals with the list's few lines, the control panel.
    if (client && info && control)
        needed = window.height() - client->height() + info->minimumSizeHint().height() + control->height();
    return client::fitOnScreen(window.geometry(), needed, frame, area);
}

void fitOnScreen(MainWindow& window, const QRect& area) {
    const QRect frame = window.frameGeometry();
    const QRect inner = window.geometry();
    const QMargins margins(inner.left() - frame.left(), inner.top() - frame.top(), frame.right() - inner.right(),
                           frame.bottom() - inner.bottom());
    const QRect fitted = fittedGeometry(window, margins, area);
    if (fitted == inner) return;
    window.setGeometry(fitted);
}

bool useGermanTexts() {
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    auto* translator = new QTranslator(QCoreApplication::instance());
    if (!translator->load(QLocale(QLocale::German, QLocale::Germany), QStringLiteral("qtbase"), QStringLiteral("_"),
                          QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        delete translator;
        return false;
    }
    return QCoreApplication::installTranslator(translator);
}

int runDesktop(int argc, char** argv) {
    // A file size limit makes a picture's write fail with a message instead of killing us.
    std::signal(SIGXFSZ, SIG_IGN);
    // The map export is a command line of its own, with no window.
    if (wantsMapExport(argc, argv)) return runMapExport(argc, argv);
    Options options;
    CLI::App cli("Torvinel, the desktop program. Without a game folder it starts with the login and the game list.",
                 "torvinel");
    cli.add_option("game-dir", options.gameDir,
                   "A local game folder to open directly, offline: no login, no game list");
    cli.add_option("--round", options.round, "The round to show (default: the last round present)")
        ->type_name("N")
        ->check(CLI::Range(0, kMaxRound - 1));
    cli.add_option("--player", options.player,
                   "The position to show, 1 to 12, or 0 for the game master's view of the round files "
                   "(default: the highest position with result files, else 0)")
        ->type_name("P")
        ->check(CLI::Range(0, kMaxPlayers));
    cli.add_option("--screenshot", options.screenshot, "Paint the main window once into FILE.png and exit")
        ->type_name("FILE.png");
    try {
        cli.parse(argc, argv);
    } catch (const CLI::CallForHelp& e) {
        return cli.exit(e);
    } catch (const CLI::ParseError& e) {
        std::cerr << "torvinel: " << e.what() << '\n';
        return 1;
    }
    if ((options.round || options.player) && options.gameDir.empty()) {
        std::cerr << "torvinel: --round and --player need a game folder\n";
        return 1;
    }

    // A screenshot needs no screen: without a display Qt's offscreen platform paints it.
    if (!options.screenshot.empty() && !hasDisplay() && !std::getenv("QT_QPA_PLATFORM"))
        ::setenv("QT_QPA_PLATFORM", "offscreen", 1);

    // A game folder given on the command line is checked before any window exists, so
    // that a wrong folder is one line on stderr.
    std::optional<FolderView> view;
    if (!options.gameDir.empty()) {
        std::string error;
        view = findFolderView(options.gameDir, options.round, options.player, error);
        if (!view) {
            std::cerr << "torvinel: " << error << '\n';
            return 1;
        }
    }

    int qtArgc = 1;
    QApplication app(qtArgc, argv);
    useProportionalFont();
    useGermanTexts();
    const fs::path programDir = QCoreApplication::applicationDirPath().toStdString();

    ShellSetup setup;
    setup.programDir = programDir;
    if (options.gameDir.empty()) {
        std::string error;
        const fs::path ini = exchange::serverIniPath(programDir, std::getenv);
        if (auto warning = exchange::serverIniWarning(ini)) std::cerr << "torvinel: warning: " << *warning << '\n';
        if (auto config = exchange::loadServerConfig(ini, std::getenv, std::nullopt,
                                                     error)) {
            setup.serverConfig = *config;
            // Escape during a transfer ends its wait.
            setup.serverConfig.cancelled = transferCancelRequested;
            setup.server = exchange::makeServer(setup.serverConfig);
        }
    }

    StderrPresenter quiet;
    MessageBoxPresenter boxes;
    Presenter& presenter = options.screenshot.empty() ? static_cast<Presenter&>(boxes) : quiet;
    MainWindow window(presenter, setup);
    boxes.setParent(&window);

    if (view) {
        window.setSession(window.userName(), view->position == 0, /*offlineMode=*/true);
        GameToLoad game;
        std::error_code ec;
        game.folder = fs::absolute(options.gameDir, ec);
        game.position = view->position;
        game.round = view->round;
        game.latestRound = view->latestRound;
        if (!window.loadGame(game)) {
            std::cerr << "torvinel: round " << view->round << " of " << options.gameDir << " cannot be read\n";
            return 1;
        }
    } else if (!window.startFromFlatLayout() && !window.startOnline() && options.screenshot.empty()) {
        // The login or the game list was left without a game.
        return 0;
    }

    const auto fit = [&window] {
        if (const QScreen* screen = window.screen()) fitOnScreen(window, screen->availableGeometry());
    };
    fit();
    if (!options.screenshot.empty()) return screenshot(window, options.screenshot);
    window.show();
    // Again once a window manager has put its frame around the window.
    QTimer::singleShot(300, &window, fit);
    return app.exec();
}

}  // namespace torvinel::client
