// The dialogs of games and users as the main window runs them, on a folder server: the
// start-up's login and game list, joining and loading, and that creating or joining another
// game, a failed load and a refused change of player leave the loaded game as it was.
#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QLineEdit>
#include <QListWidget>
#include <QTimer>

#include <gtest/gtest.h>

#include "desktop/command.h"
#include "client/main_window.h"
#include "desktop_support.h"
#include "exchange/games.h"
#include "exchange/settings.h"
#include "state/text.h"

namespace torvinel::client {
namespace {

namespace fs = std::filesystem;
using test::ScratchDir;

QString u(const char* utf8) { return QString::fromUtf8(utf8); }

// Works in the modal dialog that is open once the event loop runs again.
void inNextModal(std::function<void(QDialog&)> work) {
    test::inNextModalWidget([work = std::move(work)](QWidget* widget) {
        auto* modal = qobject_cast<QDialog*>(widget);
        ASSERT_NE(modal, nullptr);
        work(*modal);
    });
}
void type(QDialog& d, int number, const QString& text) {
    auto* edit = d.findChild<QLineEdit*>(QString::number(number));
    ASSERT_NE(edit, nullptr) << number;
    edit->setText(text);
}
void click(QDialog& d, int number) {
    auto* button = d.findChild<QAbstractButton*>(QString::number(number));
    ASSERT_NE(button, nullptr) << number;
    button->click();
}
// Selects the game list's line of a game.
void selectGame(QDialog& list, const QString& name) {
    auto* box = list.findChild<QListWidget*>(QStringLiteral("136"));
    ASSERT_NE(box, nullptr);
    for (int i = 0; i < box->count(); ++i)
        if (box->item(i)->text().startsWith(name + QLatin1Char('\t'))) return box->setCurrentRow(i);
    FAIL() << name.toStdString();
}

class GameDialogsWindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        fs::create_directories(dir / "server/html/Torvinel/Games");
        fs::create_directories(dir / "prog/Games");
        dir.write("server/html/Torvinel/UserList2.txt", "erika\r\ngeheim\r\ne@x\r\n----------\r\n");
        for (const char* game : {"Nebelsee", "Zweite", "Kaputt"}) publish(game);
    }
    void publish(const char* name) {
        RecordingNotices notices;
        exchange::Exchange ex(*server, dir / "gm", notices);
        exchange::NewGameRequest r;
        r.name = name;
        r.startDate = "01.03.2026";
        r.startTime = "19:00";
        r.width = 26;
        r.height = 20;
        r.players = 4;
        r.seed = 5;
        RecordingProgress progress;
        ASSERT_EQ(exchange::createAndPublishGame(ex, r, DataFolder(dir / "prog"), progress), exchange::DialogOutcome::Done);
    }
    ShellSetup setup() {
        ShellSetup s;
        s.programDir = dir / "prog";
        s.server = server;
        s.serverConfig.masterPassword = "chef";
        s.clock = [] {
            std::tm t{};
            t.tm_mday = 20;
            t.tm_mon = 1;
            t.tm_year = 126;
            return t;
        };
        return s;
    }
    struct Loaded {
        std::string name;
        fs::path folder;
        int position, round, latest;
        QString title;
        bool operator==(const Loaded&) const = default;
    };
    static Loaded loaded(const MainWindow& w) {
        return {w.gameName(), w.gameDir(), w.playerPosition(), w.displayedRound(), w.latestRound(), w.windowTitle()};
    }

    ScratchDir dir;
    std::shared_ptr<test::CountingServer> server = std::make_shared<test::CountingServer>(dir / "server");
    RecordingPresenter presenter;
};

// The login, then the list: joins game with leader and loads it.
void loginJoinAndLoad(const char* game, const char* leader) {
    inNextModal([game, leader](QDialog& login) {
        type(login, 201, u("erika"));
        type(login, 202, u("GEHEIM"));
        // The game list follows the login.
        inNextModal([game, leader](QDialog& list) {
            selectGame(list, u(game));
            inNextModal([leader](QDialog& join) {
                type(join, 202, u(leader));
                click(join, 181);
            });
            click(list, 401);
            selectGame(list, u(game));
            click(list, 403);
        });
        click(login, 181);
    });
}

TEST_F(GameDialogsWindowTest, ANewPlayerLogsInJoinsAndLoadsAGame) {
    MainWindow w(presenter, setup());
    loginJoinAndLoad("Nebelsee", "Erika die Kühne");
    ASSERT_TRUE(w.startOnline());
    EXPECT_EQ(w.userName(), "erika");
    EXPECT_FALSE(w.gameMasterMode());
    EXPECT_EQ(w.gameName(), "Nebelsee");
    EXPECT_EQ(w.playerPosition(), 1);
    EXPECT_EQ(w.windowTitle(), u("Torvinel \"Nebelsee\" - (Erika die Kühne, Position 1) - Runde 0"));
    EXPECT_TRUE(fs::exists(dir / "prog/Games/Nebelsee/res00_01.dat"));
    EXPECT_FALSE(fs::exists(dir / "prog/Games/ListOfGames.txt"));
}

TEST_F(GameDialogsWindowTest, CancelOfTheLoginAndClosingTheListWithoutAGameEndTheProgram) {
    {
        MainWindow w(presenter, setup());
        inNextModal([](QDialog& login) { click(login, 182); });
        EXPECT_FALSE(w.startOnline());
        EXPECT_FALSE(fs::exists(dir / "prog/user.cfg"));
    }
    MainWindow w(presenter, setup());
    inNextModal([](QDialog& login) {
        type(login, 201, u("erika"));
        type(login, 202, u("geheim"));
        inNextModal([](QDialog& list) { click(list, 181); });
        click(login, 181);
    });
    EXPECT_FALSE(w.startOnline());
    EXPECT_FALSE(w.hasGame());
    // "Schließen" without a game ends the program as "Programm beenden" does.
    exchange::Settings stored;
    ASSERT_TRUE(exchange::readSettings(stored, dir / "prog/user.cfg"));
    EXPECT_EQ(stored.username, "erika");
}

TEST_F(GameDialogsWindowTest, OtherGamesAndRefusalsLeaveTheLoadedGameAsItWas) {
    MainWindow w(presenter, setup());
    loginJoinAndLoad("Nebelsee", "Erika die Kühne");
    ASSERT_TRUE(w.startOnline());
    const Loaded before = loaded(w);

    // A new game, then one refused for its name.
    inNextModal([](QDialog& d) {
        type(d, 201, u("Dritte"));
        click(d, 181);
    });
    w.dispatch(number(Command::NewGame));
    inNextModal([](QDialog& d) {
        type(d, 201, u("Nebelsee"));
        click(d, 181);
        click(d, 182);
    });
    w.dispatch(number(Command::NewGame));
    EXPECT_EQ(presenter.boxes.back().text, u("Dieser Spielname existiert schon !"));
    EXPECT_TRUE(fs::exists(dir / "server/html/Torvinel/Games/Dritte/runde000.dat"));

    // Joining another game, and a game whose file cannot be read.
    // A game whose result file is no file: the list stays open, nothing of it is taken.
    fs::create_directories(dir / "prog/Games/Kaputt/res00_01.dat");
    inNextModal([](QDialog& list) {
        selectGame(list, u("Zweite"));
        inNextModal([](QDialog& join) {
            type(join, 202, u("Erika die Zweite"));
            click(join, 181);
        });
        click(list, 401);
        selectGame(list, u("Kaputt"));
        click(list, 403);
        click(list, 181);
    });
    w.dispatch(number(Command::GameList));
    EXPECT_EQ(presenter.boxes.back().text, u("Spiel ist noch nicht gestartet !"));
    EXPECT_TRUE(fs::exists(dir / "prog/Games/Zweite/res00_01.dat"));
    // With a game loaded "Schließen" only closes the list: the program goes on.
    EXPECT_TRUE(w.hasGame());
    EXPECT_FALSE(fs::exists(dir / "prog/user.cfg"));

    // Another realm's position and a wrong master password are refused.
    inNextModal([](QDialog& d) {
        type(d, 201, u("2"));
        click(d, 181);
        click(d, 182);
    });
    w.dispatch(number(Command::ChangePlayer));
    EXPECT_EQ(presenter.boxes.back().text, u("Diese Spieler-Nummer gehört nicht dir !"));
    inNextModal([](QDialog& d) {
        click(d, 151);
        type(d, 202, u("falsch"));
        click(d, 181);
        click(d, 182);
    });
    w.dispatch(number(Command::ChangePlayer));
    EXPECT_EQ(presenter.boxes.back().text, u("Falsches Passwort !"));

    Loaded after = loaded(w);
    // The new game leaves the title in its start-up form.
    EXPECT_EQ(after.title, u("Torvinel Version 6.22 Rev.5 - \"Nebelsee\" - Erika die Kühne (Position 1) - Runde 0"));
    after.title = before.title;
    EXPECT_EQ(after, before);
}

TEST_F(GameDialogsWindowTest, ChangingToAnOwnPositionReloadsItsMoveAndTitle) {
    MainWindow w(presenter, setup());
    loginJoinAndLoad("Nebelsee", "Erika die Kühne");
    ASSERT_TRUE(w.startOnline());
    // The same user takes a second realm of the game and loads it (the highest position).
    w.setSelectedGame("Nebelsee");
    inNextModal([](QDialog& join) {
        type(join, 202, u("Erika die Zweite"));
        click(join, 181);
    });
    w.dispatch(number(Command::Join));
    inNextModal([](QDialog& list) {
        selectGame(list, u("Nebelsee"));
        click(list, 403);
    });
    w.dispatch(number(Command::GameList));
    ASSERT_EQ(w.playerPosition(), 2);
    dir.write("prog/Games/Nebelsee/zug00_01.txt", "ab001,0040,n\r\n");

    inNextModal([](QDialog& d) {
        type(d, 201, u("1"));
        click(d, 181);
    });
    w.dispatch(number(Command::ChangePlayer));
    EXPECT_EQ(w.playerPosition(), 1);
    EXPECT_EQ(w.windowTitle(), u("Torvinel Version 6.22 Rev.5 - \"Nebelsee\" - Erika die Kühne (Position 1) - Runde 0"));
    // The new position's own move, not the old one's.
    EXPECT_EQ(w.state().moveLines[0][0].str(), "ab001,0040,n");
}

TEST_F(GameDialogsWindowTest, TheDataPathTakesASeparatorAndWaitsForTheNextStart) {
    MainWindow w(presenter, setup());
    const fs::path root = w.gamesRoot();
    inNextModal([](QDialog& d) {
        type(d, 201, u("/srv/t"));
        click(d, 181);
    });
    w.dispatch(number(Command::DataPath));
    EXPECT_EQ(w.settings().dataPath, "/srv/t/");
    EXPECT_EQ(w.gamesRoot(), root);
}

TEST_F(GameDialogsWindowTest, RegistrationLogsTheNewUserIn) {
    MainWindow w(presenter, setup());
    inNextModal([](QDialog& login) {
        inNextModal([](QDialog& registration) {
            type(registration, 201, u("Moritz"));
            type(registration, 202, u("abcd"));
            type(registration, 203, u("m@x"));
            click(registration, 181);
            inNextModal([](QDialog& list) { click(list, 181); });
        });
        click(login, 401);
    });
    EXPECT_FALSE(w.startOnline());  // the list was closed without a game
    EXPECT_EQ(w.userName(), "Moritz");
    EXPECT_FALSE(w.gameMasterMode());
}

}  // namespace
}  // namespace torvinel::client
