#include "mapview/map_export.h"

#include <QBuffer>
#include <QFileInfo>
#include <QImage>
#include <QPainter>
#include <QSvgGenerator>
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <string_view>

#include "state/data_folder.h"

namespace torvinel::mapview {
namespace fs = std::filesystem;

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
    // Any value other than 2 falls back to kind 1, so a damaged settings file still gives a
    // drawable map.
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

PictureOutcome writeMapPicture(const QString& target, const MapModel& model, const DrawOptions& options,
                               QString& reason) {
    const bool svg = target.endsWith(QStringLiteral(".svg"), Qt::CaseInsensitive);
    MapRenderer renderer;
    const QSize size = MapRenderer::drawingSize(model, options);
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
                renderer.drawMap(painter, model, options);
                return painter.end();
            },
            reason);
        return written ? PictureOutcome::Written : PictureOutcome::CannotWrite;
    }
    QImage picture(size, QImage::Format_RGB32);
    if (picture.isNull()) return PictureOutcome::TooLarge;
    picture.fill(Qt::white);
    {
        QPainter painter(&picture);
        renderer.drawMap(painter, model, options);
    }
    // A light compression: a map of the largest size is written in a fraction of the time.
    if (!savePictureFile(target, [&](QIODevice& out) { return picture.save(&out, "PNG", 80); }, reason))
        return PictureOutcome::CannotWrite;
    return PictureOutcome::Written;
}

}  // namespace torvinel::mapview
