#pragma once
// Small games for the desktop tests, made by the real torvinel-gm, and a server that counts
// how often it is asked.

#include <QAbstractButton>
#include <QApplication>
#include <QProcess>
#include <QTimer>
#include <atomic>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "desktop/game_session.h"
#include "desktop/transfer_runner.h"
#include "exchange/server.h"
#include "support/test_support.h"

namespace torvinel::client::test {

namespace fs = std::filesystem;
using torvinel::test::GmRun;
using torvinel::test::ScratchDir;

// A game of `players` computer realms on a 26 × 20 island in folder `dir`, evaluated
// `rounds` times with fixed seeds; the ZAT of round 0 is `start`.
inline void makeGame(const fs::path& dir, int rounds, int players = 3, const std::string& start = "24.12.2026 19:00") {
    const fs::path work = dir.parent_path();
    GmRun run = torvinel::test::runGm({"new-game", dir.string(), "--name", "Nebelsee", "--players",
                                       std::to_string(players), "--width", "26", "--height", "20", "--interval",
                                       "1440", "--start", start, "--victory", "3", "--seed", "3"},
                                      work, work);
    ASSERT_EQ(run.status, 0) << run.err;
    for (int r = 0; r < rounds; ++r) {
        run = torvinel::test::runGm({"evaluate", dir.string(), "--seed", std::to_string(11 + r)}, work, work);
        ASSERT_EQ(run.status, 0) << run.err;
    }
}

// A game to load: position (0: the game master's view), the round shown and the latest.
inline GameToLoad gameToLoad(const fs::path& folder, int position, int round, int latest) {
    GameToLoad g;
    g.folder = folder;
    g.position = position;
    g.round = round;
    g.latestRound = latest;
    return g;
}

// Every file of a folder with its bytes.
inline std::map<std::string, std::string> folderContents(const fs::path& dir) {
    std::map<std::string, std::string> files;
    for (const auto& entry : fs::directory_iterator(dir))
        if (entry.is_regular_file()) files[entry.path().filename().string()] = torvinel::test::readFile(entry.path());
    return files;
}

// A suite on one game of three computer realms played for two rounds, made once for the
// suite: tests read it or work on a copy.
class PlayedGameSuite : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        work_ = new ScratchDir;
        makeGame(*work_ / "game", 2);
    }
    static void TearDownTestSuite() {
        delete work_;
        work_ = nullptr;
    }
    static fs::path playedGame() { return *work_ / "game"; }

private:
    static inline ScratchDir* work_ = nullptr;
};

// A folder server that counts its connections.
class CountingServer : public exchange::Server {
public:
    explicit CountingServer(const fs::path& root) : inner_(exchange::makeFolderServer(root)) {}
    std::unique_ptr<exchange::ServerSession> connect() override {
        ++connections;
        return inner_->connect();
    }
    std::atomic<int> connections{0};

private:
    std::unique_ptr<exchange::Server> inner_;
};

// Runs work on the next modal dialog that waits for the person: once the event loop runs
// again with a modal dialog open and no transfer running (a dialog may fetch before it
// opens, and the person's input waits while a transfer runs).
inline void inNextModalWidget(std::function<void(QWidget*)> work, int tries = 20000) {
    QTimer::singleShot(0, [work = std::move(work), tries]() mutable {
        QWidget* modal = QApplication::activeModalWidget();
        if ((transferRunning() || !modal) && tries > 0) return inNextModalWidget(std::move(work), tries - 1);
        work(modal);
    });
}

// Clicks a button of the modal dialog that is open once the event loop runs again.
inline void clickInNextModal(const QString& buttonName) {
    inNextModalWidget([buttonName](QWidget* modal) {
        ASSERT_NE(modal, nullptr);
        auto* button = modal->findChild<QAbstractButton*>(buttonName);
        ASSERT_NE(button, nullptr);
        button->click();
    });
}


// What a run of the real desktop program gave: its exit status (-1: it did not end normally
// within a minute) and its stderr.
struct ProgramRun {
    int status = -1;
    QString err;
};

// The real program with no display and no platform asked for: it must find its own way.
// `inChild` runs in the started process before the program (limits, signal dispositions).
inline ProgramRun runDesktopProgramWith(const QStringList& args, const std::function<void()>& inChild) {
    QProcess process;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove(QStringLiteral("DISPLAY"));
    env.remove(QStringLiteral("WAYLAND_DISPLAY"));
    env.remove(QStringLiteral("QT_QPA_PLATFORM"));
    process.setProcessEnvironment(env);
    if (inChild) process.setChildProcessModifier(inChild);
    process.start(QStringLiteral(TORVINEL_DESKTOP_PROGRAM), args);
    if (!process.waitForFinished(60000)) {
        process.kill();
        process.waitForFinished();
        return {};
    }
    return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
            QString::fromLocal8Bit(process.readAllStandardError())};
}

inline ProgramRun runDesktopProgram(const QStringList& args) { return runDesktopProgramWith(args, {}); }

}  // namespace torvinel::client::test
