// The real torvinel program on its command line: a game folder opened directly, the
// screenshot without a display, and the one-line errors.
#include <QApplication>
#include <QFontInfo>
#include <QImage>
#include <QProcess>
#include <QProcessEnvironment>

#include <gtest/gtest.h>

#include "client/desktop_app.h"
#include "desktop_support.h"

namespace torvinel::client {
namespace {

using test::ScratchDir;
namespace fs = std::filesystem;

using test::ProgramRun;
constexpr auto runDesktop = test::runDesktopProgram;

TEST(DesktopProgramTest, ScreenshotOfAGameFolderWithoutADisplay) {
    ScratchDir dir;
    test::makeGame(dir / "game", 1);
    const QString png = QString::fromStdString((dir / "shot.png").string());
    const QString game = QString::fromStdString((dir / "game").string());
    for (const QStringList& extra : {QStringList{}, QStringList{QStringLiteral("--round"), QStringLiteral("0")},
                                     QStringList{QStringLiteral("--player"), QStringLiteral("0")}}) {
        fs::remove(dir / "shot.png");
        ProgramRun run = runDesktop(QStringList{game, QStringLiteral("--screenshot"), png} + extra);
        ASSERT_EQ(run.status, 0) << run.err.toStdString();
        QImage image(png);
        ASSERT_FALSE(image.isNull());
        EXPECT_GT(image.width(), 300);
        EXPECT_GT(image.height(), 300);
    }
}

// A minimal system may answer "sans-serif" with a monospace font; the dialogs are laid out for
// a proportional one, which the program asks for then. A proportional platform font stays.
TEST(DesktopProgramTest, AFixedPitchPlatformFontGivesWayToAProportionalSansSerif) {
    const QFont before = QApplication::font();
    for (const char* family : {"DejaVu Sans Mono", "DejaVu Serif"}) {
        QFont platform(QString::fromLatin1(family), 9);
        QApplication::setFont(platform);
        useProportionalFont();
        const QFontInfo used(QApplication::font());
        EXPECT_FALSE(used.fixedPitch()) << family << " became " << used.family().toStdString();
        EXPECT_EQ(used.pointSize(), 9) << family;
        if (!QFontInfo(platform).fixedPitch()) EXPECT_EQ(QApplication::font(), platform) << family;
    }
    QApplication::setFont(before);
}

TEST(DesktopProgramTest, AWrongFolderIsOneLineOnStderr) {
    ScratchDir dir;
    fs::create_directory(dir / "empty");
    const struct {
        QStringList args;
        const char* says;
    } cases[] = {
        {{QString::fromStdString((dir / "missing").string())}, "no game folder"},
        {{QString::fromStdString((dir / "empty").string())}, "no result file and no round file"},
        {{QString::fromStdString((dir / "empty").string()), QStringLiteral("--round"), QStringLiteral("1000")}, "--round"},
    };
    for (const auto& c : cases) {
        ProgramRun run = runDesktop(c.args);
        EXPECT_EQ(run.status, 1) << c.says;
        EXPECT_TRUE(run.err.contains(QString::fromUtf8(c.says))) << run.err.toStdString();
        EXPECT_EQ(run.err.count(QLatin1Char('\n')), 1) << run.err.toStdString();
    }
}

}  // namespace
}  // namespace torvinel::client
