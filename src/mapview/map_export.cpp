#include "mapview/map_export.h"

#include <QBuffer>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QSvgGenerator>
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <optional>
#include <string>

#include <CLI/CLI.hpp>
#include <fmt/format.h>

#include "client/game_text.h"
#include "client/shell.h"
#include "exchange/install_paths.h"
#include "state/data_folder.h"

namespace torvinel::mapview {
namespace fs = std::filesystem;
namespace {

// Engine notices (Windows-1252) as lines on stderr.
class StderrNotices : public NoticeSink {
public:
    void notice(NoticeKind, std::string_view text) override {
        std::cerr << "torvinel: " << client::fromGame(text).toStdString() << '\n';
    }
};

// Qt's own remarks (a runtime folder not set, a font substituted) are no concern of the
// picture: stderr carries the export's own lines only.
void quietQt(QtMsgType type, const QMessageLogContext&, const QString& message) {
    if (type == QtCriticalMsg || type == QtFatalMsg) std::cerr << "torvinel: " << message.toStdString() << '\n';
}

int fail(const std::string& text) {
    std::cerr << "torvinel: " << text << '\n';
    return 1;
}

}  // namespace

bool savePictureFile(const QString& target, const std::function<bool(QIODevice&)>& write, QString& reason) {
    // Encoded in memory first: what reaches the disk is then written and checked here, so
    // that a failure names the system's own reason ("No space left on device").
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    if (!write(buffer)) {
        reason = QStringLiteral("the picture could not be encoded");
        return false;
    }
    const QByteArray& bytes = buffer.data();
    const std::string_view content(bytes.constData(), static_cast<std::size_t>(bytes.size()));
    const QFileInfo info(target);
    // A link is written through, as an editor would: the file it names is replaced.
    const fs::path path = (info.isSymLink() ? info.symLinkTarget() : target).toLocal8Bit().toStdString();
    const QFileInfo resolved(QString::fromLocal8Bit(path.c_str()));
    const auto failed = [&reason] {
        reason = QString::fromLocal8Bit(std::strerror(errno));
        return false;
    };
    if (resolved.exists() && !resolved.isFile() && !resolved.isDir()) {
        // A device or FIFO cannot be replaced by a rename (and as root a rename would put a
        // plain file in place of the device): written directly, every write checked.
        const int fd = ::open(path.c_str(), O_WRONLY | O_CLOEXEC);
        if (fd < 0) return failed();
        return closeWritten(fd, writeAll(fd, content)) || failed();
    }
    fs::path temp;
    const fs::path dir = path.has_parent_path() ? path.parent_path() : fs::path(".");
    const int fd = createHiddenFile(dir, "tmp", path.filename().string(), temp);
    if (fd < 0) return failed();
    if (!closeWrittenOrRemove(fd, writeAll(fd, content), temp)) return failed();
    if (::rename(temp.c_str(), path.c_str()) != 0) {
        const int error = errno;
        ::unlink(temp.c_str());
        errno = error;
        return failed();
    }
    return true;
}

DrawOptions drawOptionsFor(const exchange::Settings& s, double zoom) {
    DrawOptions o;
    o.kind = s.typeOfGraphic == 2 ? 2 : 1;
    o.scaleX = o.scaleY = static_cast<float>(zoom);
    o.gridColor = s.gridColor;
    o.showSymbol = s.showSymbol != 0;
    o.showOwnPeople = s.showEigBew != 0;
    o.showForeignPeople = s.showFremBew != 0;
    o.showJohoos = s.showJohoos != 0;
    o.showClanMarks = s.showBetrFelder != 0;
    o.showStance = s.showBefehl != 0;
    o.showHeight = s.showHoehe != 0;
    o.showLastMove = s.showLetzterZug != 0;
    o.showNewMove = s.showNeuerZug != 0;
    return o;
}

bool wantsMapExport(int argc, char** argv) {
    for (int i = 1; i < argc; ++i)
        if (std::strcmp(argv[i], "--export-map") == 0 || std::strncmp(argv[i], "--export-map=", 13) == 0) return true;
    return false;
}

int runMapExport(int argc, char** argv) {
    std::string file, gameDir;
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
        ->check(CLI::Range(client::kZoomFloor, client::kZoomCap));
    cli.add_option("--step", step, "Show the people after movement step S, 1 to 24 (default 0: after the round)")
        ->type_name("S")
        ->check(CLI::Range(0, kMaxSteps));
    try {
        cli.parse(argc, argv);
    } catch (const CLI::CallForHelp& e) {
        return cli.exit(e);
    } catch (const CLI::ParseError& e) {
        return fail(e.what());
    }
    // NaN passes every range check (it compares false), and would end as "too large to draw".
    if (zoom && !std::isfinite(*zoom))
        return fail(fmt::format("--zoom: {} is not a number from {} to {}", *zoom, client::kZoomFloor, client::kZoomCap));
    const QString target = QString::fromLocal8Bit(file.c_str());
    const bool svg = target.endsWith(QStringLiteral(".svg"), Qt::CaseInsensitive);
    if (!svg && !target.endsWith(QStringLiteral(".png"), Qt::CaseInsensitive))
        return fail("the picture's name must end in .png or .svg: " + file);

    std::string error;
    const std::optional<client::FolderView> view = client::findFolderView(gameDir, round, player, error);
    if (!view) return fail(error);

    // The export needs no screen: Qt's offscreen platform unless one is asked for.
    if (!std::getenv("QT_QPA_PLATFORM")) ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
    qInstallMessageHandler(quietQt);
    int qtArgc = 1;
    QGuiApplication app(qtArgc, argv);

    exchange::Settings settings;
    exchange::readSettings(settings,
                           exchange::settingsFilePath(QCoreApplication::applicationDirPath().toStdString(), std::getenv));
    StderrNotices notices;
    const auto model = loadMapModel(DataFolder(gameDir), view->round, view->position, step, notices);
    if (!model) return 1;

    const DrawOptions options = drawOptionsFor(settings, zoom ? *zoom : client::zoomFromSettings(settings.graphicFactor));
    MapRenderer renderer;
    const QSize size = MapRenderer::drawingSize(*model, options);
    QString reason;
    const auto cannotWrite = [&] { return fail(file + " cannot be written: " + reason.toStdString()); };
    if (svg) {
        const bool written = savePictureFile(
            target,
            [&](QIODevice& out) {
                QSvgGenerator generator;
                generator.setOutputDevice(&out);
                generator.setSize(size);
                generator.setViewBox(QRect(QPoint(0, 0), size));
                generator.setTitle(QStringLiteral("Torvinel"));
                QPainter painter(&generator);
                painter.fillRect(QRect(QPoint(0, 0), size), Qt::white);
                renderer.drawMap(painter, *model, options);
                return painter.end();
            },
            reason);
        return written ? 0 : cannotWrite();
    }
    QImage picture(size, QImage::Format_RGB32);
    if (picture.isNull()) return fail("the map is too large to draw at this zoom");
    picture.fill(Qt::white);
    {
        QPainter painter(&picture);
        renderer.drawMap(painter, *model, options);
    }
    // A light compression: a map of the largest size is written in a fraction of the time.
    if (!savePictureFile(target, [&](QIODevice& out) { return picture.save(&out, "PNG", 80); }, reason))
        return cannotWrite();
    return 0;
}

}  // namespace torvinel::mapview
