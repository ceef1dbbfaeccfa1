/*
 * Runs the map export from the command line and returns its exit status. Options, file ending and
 * game folder are checked first, so a refused call ends before Qt is started. Only then come the
 * application object, the settings, the map model for the round and position found, and the
 * drawing. Failures found here go through fail(), which writes one line to stderr and yields
 * status 1.
 */
#include "client/map_export_command.h"

#include <QGuiApplication>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <optional>
#include <string>

#include <CLI/CLI.hpp>
#include <fmt/format.h>

#include "client/shell.h"
#include "desktop/game_text.h"
#include "exchange/install_paths.h"
#include "mapview/map_export.h"
#include "mapview/map_model.h"

namespace torvinel::client {
namespace {

// Engine notices (Windows-1252) as lines on stderr.
class StderrNotices : public NoticeSink {
public:
    // The game's text passes through QString and leaves as UTF-8. The kind is dropped, so all
    // notices look alike on stderr.
    void notice(NoticeKind, std::string_view text) override {
        std::cerr << "torvinel: " << fromGame(text).toStdString() << '\n';
    }
};

// Qt's own remarks (a runtime folder not set, a font substituted) are no concern of the
// picture: stderr carries the export's own lines only.
void quietQt(QtMsgType type, const QMessageLogContext&, const QString& message) {
    // Qt ends the program itself once the handler returns from a fatal message, so the text has to
    // be written here.
    if (type == QtCriticalMsg || type == QtFatalMsg) std::cerr << "torvinel: " << message.toStdString() << '\n';
}

int fail(const std::string& text) {
    std::cerr << "torvinel: " << text << '\n';
    return 1;
}

}  // namespace

bool wantsMapExport(int argc, char** argv) {
    // Both spellings of the option count, with the file as the next argument or after "=". The 13
    // is the length of "--export-map=": "--export-map=a.png" matches, "--export-maps" does not.
    for (int i = 1; i < argc; ++i)
        if (std::strcmp(argv[i], "--export-map") == 0 || std::strncmp(argv[i], "--export-map=", 13) == 0) return true;
    return false;
}

int runMapExport(int argc, char** argv) {
    std::string file, gameDir;
    // Left empty when the option is not given, which findFolderView can tell from an explicit 0.
    std::optional<int> round, player;
    std::optional<double> zoom;
    int step = 0;
    CLI::App cli("Draws the island map of a game folder into a PNG or SVG file, without a window.", "torvinel");
    cli.add_option("--export-map", file, "The picture to write: FILE.png or FILE.svg")->required()->type_name("FILE");
    cli.add_option("--game", gameDir, "The game folder")->required()->type_name("GAME-DIR");
    cli.add_option("--round", round, "The round (default: the last round present)")
        ->type_name("N")
        ->check(CLI::Range(0, kMaxRound - 1));
    cli.add_option("--player", player,
                   "The position, 1 to 12, or 0 for the game master's map of the round file "
                   "(default: the highest position with result files, else 0)")
        ->type_name("P")
        ->check(CLI::Range(0, kMaxPlayers));
    cli.add_option("--zoom", zoom, "The zoom factor (default: the settings' GraphicFactor)")
        ->type_name("Z")
        ->check(CLI::Range(kZoomFloor, kZoomCap));
    cli.add_option("--step", step, "Show the people after movement step S, 1 to 24 (default 0: after the round)")
        ->type_name("S")
        ->check(CLI::Range(0, kMaxSteps));
    try {
        cli.parse(argc, argv);
    } catch (const CLI::CallForHelp& e) {
        // CallForHelp derives from ParseError, so it has to be caught first, or asking for help
        // would be reported as an error. exit() prints the help text and returns 0.
        return cli.exit(e);
    } catch (const CLI::ParseError& e) {
        return fail(e.what());
    }
    // NaN passes every range check (it compares false), and would end as "too large to draw".
    if (zoom && !std::isfinite(*zoom))
        return fail(fmt::format("--zoom: {} is not a number from {} to {}", *zoom, kZoomFloor, kZoomCap));
    const QString target = QString::fromLocal8Bit(file.c_str());
    // The ending is compared without regard to case, so "Karte.SVG" is accepted too.
    const bool svg = target.endsWith(QStringLiteral(".svg"), Qt::CaseInsensitive);
    if (!svg && !target.endsWith(QStringLiteral(".png"), Qt::CaseInsensitive))
        return fail("the picture's name must end in .png or .svg: " + file);

    std::string error;
    const std::optional<FolderView> view = findFolderView(gameDir, round, player, error);
    if (!view) return fail(error);

    // The export needs no screen: Qt's offscreen platform unless one is asked for.
    if (!std::getenv("QT_QPA_PLATFORM")) ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
    // Installed before the application object is made, because Qt may already speak while it
    // starts up.
    qInstallMessageHandler(quietQt);
    // Qt sees the program name alone and none of the export's options. QGuiApplication keeps a
    // reference to this count, so it must be a variable that outlives the application object.
    int qtArgc = 1;
    QGuiApplication app(qtArgc, argv);

    exchange::Settings settings;
    // applicationDirPath() needs the application object, so the settings cannot be read any
    // earlier.
    exchange::readSettings(settings,
                           exchange::settingsFilePath(QCoreApplication::applicationDirPath().toStdString(), std::getenv));
    StderrNotices notices;
    const auto model = mapview::loadMapModel(DataFolder(gameDir), view->round, view->position, step, notices);
    if (!model) return 1;

    // A zoom from the command line is used as it stands and wins over the settings; the stored
    // factor first goes through zoomFromSettings.
    const mapview::DrawOptions options = mapview::drawOptionsFor(settings, zoom ? *zoom : zoomFromSettings(settings.graphicFactor));
    QString reason;
    switch (mapview::writeMapPicture(target, *model, options, reason)) {
        case mapview::PictureOutcome::Written: return 0;
        case mapview::PictureOutcome::TooLarge: return fail("the map is too large to draw at this zoom");
        // Leaves the switch for the return below, the one place where the reason is reported.
        case mapview::PictureOutcome::CannotWrite: break;
    }
    return fail(file + " cannot be written: " + reason.toStdString());
}
}  // namespace torvinel::client
