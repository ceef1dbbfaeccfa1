// The real torvinel program on its command line: a game folder opened directly, the
// screenshot without a display, and the one-line errors.
#include <QApplication>
#include <QFontInfo>
#include <QImage>
#include <sys/resource.h>

#include <csignal>

#include <gtest/gtest.h>

#include "client/desktop_app.h"
#include "desktop_support.h"

namespace torvinel::client {
namespace {

using test::ScratchDir;
namespace fs = std::filesystem;

using test::ProgramRun;
// Starts the built desktop program as a child process without a display and judges it by its exit
// status, its stderr and the picture it leaves on disk. The first test makes a real game and asks
// for screenshots of it; the second passes bad arguments and expects a short refusal.
constexpr auto runDesktop = test::runDesktopProgram;

// The real program as runDesktopProgram starts it, under `ulimit -f` of `bytes`.
ProgramRun runUnderFileSizeLimit(const QStringList& args, rlim_t bytes) {
    // The default action of SIGXFSZ, as a shell would leave it: the program must ignore it.
    return test::runDesktopProgramWith(args, [bytes] {
        std::signal(SIGXFSZ, SIG_DFL);
        const rlimit limit{bytes, bytes};
        ::setrlimit(RLIMIT_FSIZE, &limit);
    });
}

TEST(DesktopProgramTest, ScreenshotOfAGameFolderWithoutADisplay) {
    ScratchDir dir;
    // One evaluation, so the game has a round 0 as well as a newer round 1.
    test::makeGame(dir / "game", 1);
    const QString png = QString::fromStdString((dir / "shot.png").string());
    const QString game = QString::fromStdString((dir / "game").string());
    for (const QStringList& extra : {QStringList{}, QStringList{QStringLiteral("--round"), QStringLiteral("0")},
                                     QStringList{QStringLiteral("--player"), QStringLiteral("0")}}) {
        // Without this a picture left by the previous pass would hide a run that wrote none.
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
        if (!QFontInfo(platform).fixedPitch()) {
            EXPECT_EQ(QApplication::font(), platform) << family;
        }
    }
    QApplication::setFont(before);
}

TEST(DesktopProgramTest, AWrongFolderIsOneLineOnStderr) {
    ScratchDir dir;
    fs::create_directory(dir / "empty");
    // In the last case the folder is empty too, yet the message must be about "--round": the bad
    // number is reported before the missing files.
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
        // A crash or a timeout gives -1 here, so it cannot pass for an orderly refusal.
        EXPECT_EQ(run.status, 1) << c.says;
        EXPECT_TRUE(run.err.contains(QString::fromUtf8(c.says))) << run.err.toStdString();
        // One line break in all of stderr, so a further warning line from Qt would fail the test
        // as well.
        EXPECT_EQ(run.err.count(QLatin1Char('\n')), 1) << run.err.toStdString();
    }
}

// A picture that cannot be written whole (a full disk, a file size limit) is one line naming
// the file and the reason, exit 1, and whatever stood at the path before stays as it was.
TEST(DesktopProgramTest, APictureThatCannotBeWrittenLeavesTheEarlierFile) {
    ScratchDir dir;
    test::makeGame(dir / "game", 1);
    const QString game = QString::fromStdString((dir / "game").string());
    const struct {
        const char* name;
        bool screenshot;
    } outputs[] = {{"map.png", false}, {"map.svg", false}, {"shot.png", true}};
    const std::string earlier = "an earlier picture";
    for (const auto& output : outputs) {
        for (const bool full : {true, false}) {
            SCOPED_TRACE(std::string(output.name) + (full ? " on /dev/full" : " under ulimit -f"));
            const fs::path target = dir / output.name;
            fs::remove(target);
            if (full)
                fs::create_symlink("/dev/full", target);
            else
                torvinel::test::writeFile(target, earlier);
            const QString file = QString::fromStdString(target.string());
            const QStringList args = output.screenshot
                                         ? QStringList{game, QStringLiteral("--screenshot"), file}
                                         : QStringList{QStringLiteral("--export-map"), file, QStringLiteral("--game"), game};
            ProgramRun run = full ? runDesktop(args) : runUnderFileSizeLimit(args, 4096);
            EXPECT_EQ(run.status, 1) << run.err.toStdString();
            // One line of the program's own (Qt may remark on the platform in a screenshot run).
            EXPECT_EQ(run.err.count(QStringLiteral("torvinel: ")), 1) << run.err.toStdString();
            EXPECT_TRUE(run.err.contains(file)) << run.err.toStdString();
            EXPECT_TRUE(run.err.contains(full ? QStringLiteral("No space left on device") : QStringLiteral("File too large")))
                << run.err.toStdString();
            if (full) {
                EXPECT_TRUE(fs::is_symlink(target));
                EXPECT_TRUE(fs::is_character_file(target));
            } else {
                EXPECT_EQ(torvinel::test::readFile(target), earlier);
            }
            // Nothing half-written is left beside it.
            for (const auto& entry : fs::directory_iterator(dir.path())) {
                const std::string name = entry.path().filename().string();
                EXPECT_FALSE(name != output.name && name.ends_with(output.name)) << name;
            }
            fs::remove(target);
        }
    }
}

}  // namespace
}  // namespace torvinel::client
