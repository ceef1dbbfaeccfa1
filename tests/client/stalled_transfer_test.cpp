// A server that stalls: every download trickles at one byte a second, so each transfer
// waits for the low-speed limit. While the login, the game list, a join, a new game and
// "Auswertung holen" wait, the window keeps painting and its timers fire, and Escape ends
// the wait with one message.
#include <QElapsedTimer>
#include <QEvent>
#include <QLineEdit>
#include <QTest>
#include <QTimer>
#include <cstdio>

#include <gtest/gtest.h>

#include "client/dialogs/game_list_dialog.h"
#include "client/dialogs/join_dialog.h"
#include "client/dialogs/login_dialog.h"
#include "client/dialogs/new_game_dialog.h"
#include "client/main_window.h"
#include "desktop/transfer_runner.h"
#include "desktop_support.h"
#include "exchange/ftp_fixture.h"
#include "exchange/game_list.h"
#include "state/game_folder.h"
#include "state/round_file.h"

namespace torvinel::client {
namespace {

namespace fs = std::filesystem;
using test::ScratchDir;

QString u(const char* utf8) { return QString::fromUtf8(utf8); }

void type(QWidget& w, int number, const QString& text) {
    auto* edit = w.findChild<QLineEdit*>(QString::number(number));
    ASSERT_NE(edit, nullptr) << number;
    edit->setText(text);
}

// Watches a wait: a timer that fires every 10 ms and asks the window to repaint, the paint
// events that arrive, and Escape once the wait has shown both.
class WaitWatch : public QObject {
public:
    explicit WaitWatch(QWidget& window) : window_(window) {
        window_.installEventFilter(this);
        timer_.setInterval(10);
        connect(&timer_, &QTimer::timeout, this, [this] { tick(); });
        timer_.start();
    }
    int ticks = 0;   // timer events while a transfer waited
    int paints = 0;  // paint events of the window while a transfer waited
    qint64 waitedMs = -1;     // from the first tick of the wait to Escape
    qint64 afterEscapeMs = -1;  // from Escape to the end of the wait

    // Called once the wait is over.
    void ended() {
        if (waitedMs >= 0 && afterEscapeMs < 0) afterEscapeMs = clock_.elapsed();
    }

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Paint && transferRunning()) ++paints;
        return false;
    }

private:
    void tick() {
        if (!transferRunning()) return;
        if (ticks++ == 0) clock_.start();
        window_.update();
        if (waitedMs < 0 && ticks >= 10 && paints >= 2) {
            waitedMs = clock_.elapsed();
            clock_.restart();
            QWidget* target = QApplication::activeModalWidget() ? QApplication::activeModalWidget() : &window_;
            QTest::keyClick(target, Qt::Key_Escape);
        }
    }

    QWidget& window_;
    QTimer timer_;
    QElapsedTimer clock_;
};

class StalledTransferTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        work_ = new ScratchDir;
        test::makeGame(*work_ / "game", 2);
    }
    static void TearDownTestSuite() {
        delete work_;
        work_ = nullptr;
    }

    void SetUp() override {
        const fs::path games = dir / "server/html/Torvinel/Games";
        fs::create_directories(games);
        dir.write("server/html/Torvinel/UserList2.txt", "erika\r\ngeheim\r\ne@x\r\n----------\r\n");
        dir.write("server/html/Torvinel/Games/ListOfGames.txt",
                  exchange::gameListEntryText("Nebelsee", "24.12.2026", "19:00", 1440, 26, 20, 3));
        // The server holds round 2; the player has round 1 only.
        fs::copy(*work_ / "game", games / "Nebelsee");
        fs::create_directories(dir / "prog/Games");
        fs::copy(*work_ / "game", dir / "prog/Games/Nebelsee");
        for (const auto& entry : fs::directory_iterator(dir / "prog/Games/Nebelsee"))
            if (entry.path().filename().string().find("02") != std::string::npos) fs::remove(entry.path());
        ftp = std::make_unique<torvinel::test::FtpServerProcess>(
            dir / "server", scratch.path(), torvinel::test::FtpServerProcess::Options{.trickle = 1});
        exchange::ServerConfig config = ftp->config();
        config.timeoutSeconds = 60;
        config.cancelled = transferCancelRequested;
        ShellSetup s;
        s.programDir = dir / "prog";
        s.server = exchange::makeFtpServer(config);
        s.serverConfig = config;
        window = std::make_unique<MainWindow>(presenter, s);
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    }

    // What the wait ended with: the cancel's message is the only box the transfer left.
    void expectCancelled(WaitWatch& watch, const char* what) {
        watch.ended();
        std::printf("%s: waited %lld ms with %d timer ticks and %d paints; Escape ended it after %lld ms\n", what,
                    static_cast<long long>(watch.waitedMs), watch.ticks, watch.paints,
                    static_cast<long long>(watch.afterEscapeMs));
        EXPECT_GE(watch.ticks, 10);
        EXPECT_GE(watch.paints, 2);
        EXPECT_GE(watch.waitedMs, 0);
        ASSERT_FALSE(presenter.boxes.empty());
        EXPECT_EQ(presenter.boxes.back().kind, BoxKind::Warning);
        EXPECT_EQ(presenter.boxes.back().text, u("Die Übertragung wurde abgebrochen !"));
        EXPECT_FALSE(transferRunning());
    }

    DataFolder lists() { return DataFolder(dir / "prog"); }

    static inline ScratchDir* work_ = nullptr;
    ScratchDir dir;
    ScratchDir scratch;
    std::unique_ptr<torvinel::test::FtpServerProcess> ftp;
    RecordingPresenter presenter;
    std::unique_ptr<MainWindow> window;
};

TEST_F(StalledTransferTest, TheLoginWaitsPaintingAndEscapeEndsIt) {
    LoginDialog login(window->exchange(), u("erika"), window.get());
    login.show();
    type(login, 202, u("geheim"));
    WaitWatch watch(*window);
    login.ok();
    expectCancelled(watch, "login");
    EXPECT_NE(login.outcome(), LoginDialog::Outcome::LoggedIn);
}

TEST_F(StalledTransferTest, TheGameListWaitsPaintingAndEscapeEndsIt) {
    WaitWatch watch(*window);
    GameListDialog list(window->exchange(), presenter, false, false, {}, window.get());
    expectCancelled(watch, "game list");
    EXPECT_TRUE(list.rows().empty());
    // The cancel's message stands alone: no second box that the list cannot be opened.
    EXPECT_EQ(presenter.boxes.size(), 1u);
}

TEST_F(StalledTransferTest, AJoinWaitsPaintingAndEscapeEndsIt) {
    JoinDialog join(window->exchange(), "Nebelsee", "erika", lists(), window.get());
    join.show();
    type(join, 202, u("Erika die Kühne"));
    WaitWatch watch(*window);
    join.ok();
    expectCancelled(watch, "join");
    EXPECT_NE(join.result(), QDialog::Accepted);
}

TEST_F(StalledTransferTest, ANewGameWaitsPaintingAndEscapeEndsIt) {
    NewGameDialog dialog(window->exchange(), presenter, nullptr, lists(), [] { return 7u; }, window.get());
    dialog.show();
    type(dialog, 201, u("Zweite"));
    WaitWatch watch(*window);
    dialog.ok();
    expectCancelled(watch, "new game");
    EXPECT_NE(dialog.result(), QDialog::Accepted);
    EXPECT_FALSE(fs::exists(dir / "server/html/Torvinel/Games/Zweite"));
}

TEST_F(StalledTransferTest, FetchingTheResultWaitsPaintingAndEscapeEndsIt) {
    window->setSession("erika", false, false);
    GameToLoad game;
    game.folder = dir / "prog/Games/Nebelsee";
    game.gameName = "Nebelsee";
    game.position = 1;
    game.round = game.latestRound = 1;
    ASSERT_TRUE(window->loadGame(game));
    // The move's state comes in the background first; its answer is no part of this wait.
    QTRY_VERIFY(window->infoPanel() != nullptr && !transferRunning());
    presenter.boxes.clear();
    WaitWatch watch(*window);
    window->dispatch(152);
    expectCancelled(watch, "Auswertung holen");
    // The question, then the cancel's message: nothing between them.
    ASSERT_EQ(presenter.boxes.size(), 2u);
    EXPECT_EQ(presenter.boxes[0].kind, BoxKind::Question);
    EXPECT_EQ(window->displayedRound(), 1);
    EXPECT_FALSE(fs::exists(dir / "prog/Games/Nebelsee" / resultFileName(2, 1)));
}

}  // namespace
}  // namespace torvinel::client
