// The main window on small games made by torvinel-gm: menu and greying, the countdown under
// an injected clock, round and zoom navigation, the panels, offline mode, the settings and
// the game master's evaluation.
#include "client/main_window.h"

#include <QAction>
#include <QCheckBox>
#include <QLabel>
#include <QListWidget>
#include <QMenuBar>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QTest>

#include <gtest/gtest.h>

#include "desktop/command.h"
#include "client/desktop_app.h"
#include "client/evaluation_dialog.h"
#include "desktop/game_text.h"
#include "client/info_dialog.h"
#include "client/panels.h"
#include "desktop_support.h"
#include "exchange/game_list.h"
#include "state/move_files.h"
#include "state/game_folder.h"
#include "state/round_file.h"
#include "state/text.h"

namespace torvinel::client {
namespace {

using test::ScratchDir;
namespace fs = std::filesystem;

// Takes day, month and year as they are written in a date. A tm counts months from 0 and years
// from 1900, so at(1, 12, 2026, 12, 0) stores month 11 and year 126. The seconds stay 0, and
// nothing is normalised, so the values must form a real date.
std::tm at(int day, int month, int year, int hour, int minute) {
    std::tm t{};
    t.tm_mday = day;
    t.tm_mon = month - 1;
    t.tm_year = year - 1900;
    t.tm_hour = hour;
    t.tm_min = minute;
    return t;
}

// One game of three computer realms played for two rounds, made once; tests that change a
// game work on a copy.
class GameWindowTest : public test::PlayedGameSuite {
protected:
    // A copy of the game in this test's own folder.
    fs::path copyGame(const std::string& name = "copy") {
        const fs::path to = dir_ / name;
        // fs::copy without options fails on a file that is already there, so two copies in one
        // test need different names.
        fs::copy(playedGame(), to);
        return to;
    }

    ShellSetup setup(std::shared_ptr<exchange::Server> server = nullptr) {
        ShellSetup s;
        s.programDir = dir_.path();
        s.server = std::move(server);
        // The clock reads now_ at each call, so a test can move the time of a window that already
        // exists. It captures the fixture, which therefore has to outlive the windows; as locals
        // of the test body they are gone before it.
        s.clock = [this] { return now_; };
        return s;
    }

    GameToLoad game(const fs::path& folder, int position, int round, int latest) {
        return test::gameToLoad(folder, position, round, latest);
    }

    QString label(MainWindow& w, int control) { return w.infoPanel()->value(control)->text(); }
    void click(MainWindow& w, int control, int times = 1) {
        // The clicks go through the button itself, so a disabled button ignores them. A test that
        // has to reach a command in spite of that calls dispatch instead.
        for (int i = 0; i < times; ++i) QTest::mouseClick(w.controlPanel()->button(control), Qt::LeftButton);
    }

    ScratchDir dir_;
    RecordingPresenter presenter_;
    std::tm now_ = at(1, 12, 2026, 12, 0);
};

TEST_F(GameWindowTest, MenuHasEveryItemWithItsNumberAndSeparators) {
    MainWindow w(presenter_, setup());
    EXPECT_EQ(w.windowTitle(), QStringLiteral("Torvinel Explorer"));
    EXPECT_EQ(w.geometry(), mainWindowGeometry(QGuiApplication::primaryScreen()->geometry()));
    // The number of an item is the command that dispatch takes and also the object name of its
    // action. The order of the menus and items counts, and so do the spaces around the menu
    // titles.
    const std::vector<std::pair<QString, std::vector<std::pair<int, QString>>>> expected = {
        {QStringLiteral("   Spiele   "), {{121, QStringLiteral("Liste der Spiele")}}},
        {QString::fromUtf8("   Züge   "),
         {{111, QStringLiteral("Zug-Eingabe")}, {151, QStringLiteral("Aktuellen Zug senden")}, {153, QString::fromUtf8("Züge holen")}}},
        {QStringLiteral("   Auswertungen   "),
         {{152, QStringLiteral("Auswertungsergebnis holen")},
          {154, QStringLiteral("Auswertungsergebnisse senden")},
          {115, QStringLiteral("Neue Runde berechnen")},
          {116, QString::fromUtf8("eine Runde löschen")},
          {119, QStringLiteral("Neues Spiel starten")}}},
        {QStringLiteral("   Drucken   "), {{131, QStringLiteral("Inselkarte")}}},
        {QStringLiteral("   Optionen   "),
         {{141, QStringLiteral("Spieler wechseln")},
          {142, QStringLiteral("Pfad zu den Daten")},
          {144, QStringLiteral("Drucker wechseln")},
          {146, QStringLiteral("About...")}}},
        {QStringLiteral("   Quit   "), {{161, QStringLiteral("Programm beenden")}}},
    };
    const QList<QAction*> popups = w.menuBar()->actions();
    ASSERT_EQ(popups.size(), static_cast<qsizetype>(expected.size()));
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(popups[i]->text(), expected[i].first);
        const QList<QAction*> items = popups[i]->menu()->actions();
        // Items with a separator between each two.
        ASSERT_EQ(items.size(), static_cast<qsizetype>(2 * expected[i].second.size() - 1)) << i;
        // With n items the menu holds 2n - 1 actions: item k lies at 2k and the separator before
        // it at 2k - 1. The five items of Auswertungen make 9 actions, with separators at 1, 3, 5
        // and 7.
        for (std::size_t k = 0; k < expected[i].second.size(); ++k) {
            EXPECT_EQ(items[2 * k]->objectName(), QString::number(expected[i].second[k].first));
            EXPECT_EQ(items[2 * k]->text(), expected[i].second[k].second);
            if (k > 0) {
                EXPECT_TRUE(items[2 * k - 1]->isSeparator());
            }
        }
    }
}

TEST_F(GameWindowTest, UnknownAndUnfinishedCommandsSayTheyAreNotFinished) {
    MainWindow w(presenter_, setup());
    // The move entry's commands are finished; without a game they do nothing.
    for (int command : {111, 158, 624, 625}) w.dispatch(command);
    EXPECT_TRUE(presenter_.boxes.empty());
    // 116 has a menu item and 9999 has none, yet without a game both end in the same box, one for
    // each dispatch.
    for (int command : {116, 9999}) w.dispatch(command);
    ASSERT_EQ(presenter_.boxes.size(), 2u);
    for (const auto& box : presenter_.boxes) {
        EXPECT_EQ(box.kind, BoxKind::Information);
        EXPECT_TRUE(box.title.isEmpty());
        EXPECT_EQ(box.text, QStringLiteral("Diese Funktion ist leider noch nicht fertiggestellt !"));
    }
}

TEST_F(GameWindowTest, GreyingForPlayersTheGameMasterAndOffline) {
    ScratchDir serverRoot;
    auto server = std::make_shared<test::CountingServer>(serverRoot.path());
    // The same five commands are checked for the game master and for the player, both online, so
    // the role alone makes the difference.
    const int masterOnly[] = {153, 154, 115, 116, 119};
    {
        MainWindow w(presenter_, setup(server));
        w.setSession("GameMaster", true, false);
        ASSERT_TRUE(w.loadGame(game(playedGame(), 0, 2, 2)));
        for (int c : masterOnly) EXPECT_TRUE(w.menuAction(c)->isEnabled()) << c;
    }
    {
        MainWindow w(presenter_, setup(server));
        w.setSession("Anna", false, false);
        ASSERT_TRUE(w.loadGame(game(playedGame(), 2, 2, 2)));
        for (int c : masterOnly) EXPECT_FALSE(w.menuAction(c)->isEnabled()) << c;
        EXPECT_TRUE(w.menuAction(151)->isEnabled());
    }
    {
        // Offline: no new game, nothing sent or fetched, even once the ZAT is reached.
        MainWindow w(presenter_, setup(server));
        w.setSession("GameMaster", true, true);
        ASSERT_TRUE(w.loadGame(game(playedGame(), 0, 2, 2)));
        // The time moves after the load, and refreshStatus takes it up. With the ZAT still ahead,
        // 152 and the button 416 would be off anyway, and the checks would not show that offline
        // mode is what holds them back.
        now_ = at(1, 1, 2030, 0, 0);
        w.refreshStatus();
        EXPECT_TRUE(w.zatReached());
        for (int c : {119, 151, 152, 153, 154}) EXPECT_FALSE(w.menuAction(c)->isEnabled()) << c;
        EXPECT_FALSE(w.controlPanel()->button(416)->isEnabled());
        // The evaluation works on the game's own folder and needs no server, so it stays open to
        // the game master offline.
        EXPECT_TRUE(w.menuAction(115)->isEnabled());
    }
}

TEST_F(GameWindowTest, CountdownUnderTheInjectedClock) {
    const fs::path folder = copyGame();
    const std::string roundFile = (folder / roundFileName(2)).string();
    const std::string original = torvinel::test::readFile(roundFile);
    std::string zat;
    {
        // This window only serves to read the ZAT of the played game as text. The text is then
        // searched for in the round file and replaced, so the test does not depend on the date the
        // game was made with.
        MainWindow w(presenter_, setup());
        ASSERT_TRUE(w.loadGame(game(folder, 0, 2, 2)));
        zat = w.state().zatText.str();
    }
    // The text has the form dd.mm.yyyy hh:mm:ss. The texts of the cases below have the same 19
    // characters, so replacing it leaves the rest of the round file at its old place.
    ASSERT_EQ(zat.size(), 19u) << zat;
    // When the date differs, the text gives days and hours and leaves the minutes out: from 23:30
    // to 01:10 the clock hours differ by 2, so it says 0 days and 2 hours for 1 hour and 40
    // minutes. On the same day it gives hours and minutes: 17:30 to 19:00 is 1 and 30. The exact
    // moment of the ZAT already counts as reached.
    struct Case {
        const char* zat;
        std::tm now;
        const char* text;
        bool reached;
    } cases[] = {
        {"--.--.---- --:--:--", at(1, 3, 2025, 12, 0), "(Spiel ist beendet)", false},
        {"02.03.2025 01:10:00", at(1, 3, 2025, 23, 30), "(noch 0 Tage und 2 Stunden)", false},
        {"02.07.2025 14:00:00", at(30, 6, 2025, 12, 0), "(noch 2 Tage und 2 Stunden)", false},
        {"10.03.2025 17:45:00", at(10, 3, 2025, 17, 45), "(ZAT ist erreicht)", true},
        {"10.03.2025 19:00:00", at(10, 3, 2025, 17, 30), "(noch 1 Stunden und 30 Minuten)", false},
    };
    ScratchDir serverRoot;
    auto server = std::make_shared<test::CountingServer>(serverRoot.path());
    for (const Case& c : cases) {
        // Each case starts from the original text. The file on disk holds the ZAT of the case
        // before, in which the search for the original ZAT would find nothing.
        std::string content = original;
        content.replace(content.find(zat), zat.size(), c.zat);
        torvinel::test::writeFile(roundFile, content);
        now_ = c.now;
        MainWindow w(presenter_, setup(server));
        w.setSession("GameMaster", true, false);
        ASSERT_TRUE(w.loadGame(game(folder, 0, 2, 2)));
        w.refreshStatus();
        EXPECT_EQ(label(w, 332), QString::fromUtf8(c.text)) << c.zat;
        EXPECT_EQ(w.zatReached(), c.reached) << c.zat;
        EXPECT_EQ(w.controlPanel()->button(416)->isEnabled(), c.reached) << c.zat;
        EXPECT_EQ(w.menuAction(152)->isEnabled(), c.reached) << c.zat;
        if (std::string_view(c.zat).starts_with("--")) {
            // A finished game: no state of the move, and no evaluation.
            EXPECT_EQ(label(w, 333), QStringLiteral(" "));
            // The presenter is shared by all the windows of the test, so boxes from before are
            // dropped to count those of this command alone.
            presenter_.boxes.clear();
            w.dispatch(115);
            ASSERT_EQ(presenter_.boxes.size(), 1u);
            EXPECT_EQ(presenter_.boxes[0].kind, BoxKind::Warning);
            EXPECT_EQ(presenter_.boxes[0].text, QStringLiteral("Das Spiel ist bereits beendet !"));
        }
    }
}

TEST_F(GameWindowTest, RoundNavigationOfAPlayer) {
    const fs::path folder = copyGame();
    MainWindow w(presenter_, setup());
    w.setSession("Anna", false, true);
    ASSERT_TRUE(w.loadGame(game(folder, 2, 0, 2)));
    QLabel* round = w.controlPanel()->roundLabel();
    // "<<" at 0 stays at 0 and loads it again.
    click(w, 403);
    EXPECT_EQ(w.displayedRound(), 0);
    EXPECT_EQ(round->text(), QStringLiteral("0"));
    // ">>" up to the latest round, and not beyond it without a newer result file.
    click(w, 404, 3);
    // The three clicks lead to 1, to 2, and then nowhere: the folder has no result of round 3, so
    // the last one leaves both the displayed and the latest round at 2.
    EXPECT_EQ(w.displayedRound(), 2);
    EXPECT_EQ(w.latestRound(), 2);
    EXPECT_EQ(round->text(), QStringLiteral("2"));
    const std::string player = w.state().player(0).playerName.str();
    EXPECT_EQ(w.windowTitle(), windowTitle(TitleForm::NextRound, false, w.gameName(), player, 2, 2));
    // An older round refuses the move entry.
    click(w, 403);
    // The step back shows round 1 while the latest round is 2. The button stays clickable and the
    // refusal comes as a box.
    click(w, 413);
    ASSERT_EQ(presenter_.boxes.size(), 1u);
    EXPECT_EQ(presenter_.boxes[0].kind, BoxKind::Warning);
    EXPECT_TRUE(presenter_.boxes[0].title.isEmpty());
    EXPECT_EQ(presenter_.boxes[0].text, QStringLiteral("Dies ist nicht die aktuelle Runde !"));
    // A newer result file moves the latest round on.
    test::GmRun run = torvinel::test::runGm({"evaluate", folder.string(), "--seed", "5"}, dir_.path(), dir_.path());
    ASSERT_EQ(run.status, 0) << run.err;
    // From round 1 the first click leads to 2 and the second to 3. The result file written by the
    // evaluation raises the latest round from 2 to 3 without a new load.
    click(w, 404, 2);
    EXPECT_EQ(w.displayedRound(), 3);
    EXPECT_EQ(w.latestRound(), 3);
}

TEST_F(GameWindowTest, TheGameMasterStepsToANewRoundFile) {
    const fs::path folder = copyGame();
    MainWindow w(presenter_, setup());
    w.setSession("GameMaster", true, true);
    ASSERT_TRUE(w.loadGame(game(folder, 0, 2, 2)));
    // The evaluation runs outside the window, which still holds 2 as the latest round from its
    // load. The step forward has to find round 3 by itself.
    test::GmRun run = torvinel::test::runGm({"evaluate", folder.string(), "--seed", "5"}, dir_.path(), dir_.path());
    ASSERT_EQ(run.status, 0) << run.err;
    // The game master's own result file is no sign of a round: the round file is.
    fs::remove(folder / resultFileName(3, 0));
    click(w, 404);
    EXPECT_EQ(w.displayedRound(), 3);
    EXPECT_EQ(w.latestRound(), 3);
    EXPECT_EQ(w.windowTitle(), QStringLiteral("Torvinel Version 6.22 Rev.5 - \"Nebelsee\" - (Spielleiter) - Runde 3"));
}

TEST_F(GameWindowTest, ZoomButtonsStopAtTheFloorAndTheCap) {
    exchange::Settings settings;
    settings.graphicFactor = 1.5;
    // The settings have to be on disk before the window is built, because it takes its first zoom
    // from the file in its program folder.
    ASSERT_TRUE(exchange::writeSettings(settings, dir_ / exchange::kSettingsFileName));
    MainWindow w(presenter_, setup());
    QLabel* zoom = w.controlPanel()->zoomLabel();
    EXPECT_EQ(zoom->text(), QStringLiteral("1.5"));
    // If a click changes the zoom by 0.1, 11 clicks lead from 1.5 to 0.4 and 96 from there to
    // 10.0. The surplus of the 20 and the 120 clicks shows that both ends hold.
    click(w, 401, 20);
    EXPECT_EQ(zoom->text(), QStringLiteral("0.4"));
    EXPECT_DOUBLE_EQ(w.zoom(), 0.4);
    click(w, 402, 120);
    EXPECT_EQ(zoom->text(), QStringLiteral("10.0"));
    // The map panel's size follows: the whole drawing of 26 × 20 fields of 240 pixels with
    // the label column and row on either side and the margins of 0.1 and 0.2 fields.
    w.setSession("x", true, true);
    ASSERT_TRUE(w.loadGame(game(playedGame(), 0, 2, 2)));
    // Counted in tenths of a field, which are 24 pixels at zoom 10. The width is 26 + 2 + 0.1 =
    // 28.1 fields, so 281 × 24 = 6744 pixels; the height is 20 + 2 + 0.2 = 22.2 fields, so 222 ×
    // 24 = 5328. Each side has 2 pixels more.
    EXPECT_EQ(w.mapPanel()->mapPixels(), QSize(281 * 24 + 2, 222 * 24 + 2));
}

TEST_F(GameWindowTest, InfoPanelShowsTheOwnRealm) {
    MainWindow w(presenter_, setup());
    w.setSession("Anna", false, true);
    ASSERT_TRUE(w.loadGame(game(playedGame(), 2, 2, 2)));
    // In a player's state the own realm is at index 0, whatever the position; here the position is
    // 2. Its clans are counted from 0 as well.
    const PlayerState& own = w.state().player(0);
    int people = 0;
    for (int c = 0; c < own.clanCount; ++c) people += own.clans[c].people();
    EXPECT_GT(people, 0);
    EXPECT_EQ(label(w, 321), QString::number(people));
    EXPECT_EQ(label(w, 322), QString::number(own.score));
    EXPECT_EQ(label(w, 323), stockText(own.food, own.foodGain, own.foodUse));
    EXPECT_EQ(label(w, 331), QString::fromLatin1(w.state().zatText.str().c_str()));
    // Offline: the move file's name stands for its state.
    EXPECT_EQ(label(w, 333), QStringLiteral("zug02_02.txt"));
    // The list holds 100 rows beyond the messages, so its count must not be taken for the number
    // of messages.
    EXPECT_EQ(w.infoPanel()->messages()->count(), own.messages.count + 100);
    // The result file's messages from its first line on.
    ASSERT_GT(own.messages.count, 0);
    EXPECT_EQ(w.infoPanel()->messages()->item(0)->text(), fromGame(own.messages.entries[0].view()));

    // Numbers as the panel writes them; text from a file is never read as markup.
    auto state = torvinel::test::makeState();
    state->player(0).food = 1200;
    state->player(0).foodGain = 300;
    state->player(0).foodUse = 250;
    // Filled as the result file's reader fills it: from entry 0.
    state->player(0).messages.entries[0] = "<b>fett</b> <a href=x>y</a>";
    state->player(0).messages.count = 1;
    InfoPanel panel;
    panel.fill(*state, false);
    EXPECT_EQ(panel.value(323)->text(), QStringLiteral("1200  (+300 / -250)"));
    EXPECT_EQ(panel.messages()->item(0)->text(), QStringLiteral("<b>fett</b> <a href=x>y</a>"));
    // A QLabel guesses the format of its text by default and would render a name that looks like
    // HTML. Each label of the window therefore has to be set to plain text, and a new label
    // without it fails here.
    for (QLabel* l : w.findChildren<QLabel*>()) EXPECT_EQ(l->textFormat(), Qt::PlainText) << l->objectName().toStdString();
}

TEST_F(GameWindowTest, OfflineAsksTheServerNothing) {
    ScratchDir serverRoot;
    auto server = std::make_shared<test::CountingServer>(serverRoot.path());
    {
        MainWindow w(presenter_, setup(server));
        w.setSession("Anna", false, true);
        ASSERT_TRUE(w.loadGame(game(playedGame(), 2, 2, 2)));
        click(w, 403);
        click(w, 404);
        now_ = at(1, 1, 2030, 0, 0);
        w.refreshStatus();
        // dispatch goes past the greyed menu items, so this checks that the commands themselves
        // keep away from the server, not just that their items are disabled.
        for (int c : {151, 152, 153, 154, 155}) w.dispatch(c);
        click(w, 416);
        EXPECT_EQ(server->connections, 0);
    }
    // Online the state of the own move is asked for, in the background.
    MainWindow w(presenter_, setup(server));
    w.setSession("Anna", false, false);
    ASSERT_TRUE(w.loadGame(game(playedGame(), 2, 2, 2)));
    // loadGame returns before the question has reached the server. The macro runs the event loop
    // until the counter rises or its time is up; a plain check here could come too early.
    QTRY_VERIFY(server->connections > 0);
}

TEST_F(GameWindowTest, MovesAndEvaluationsGoToTheServerAndTheListFollows) {
    ScratchDir serverRoot;
    // A folder tree stands in for the web server. The game needs its own folder below Games and
    // its entry in the list before anything is sent.
    const fs::path serverGames = serverRoot / "html/Torvinel/Games";
    fs::create_directories(serverGames / "Nebelsee");
    torvinel::test::writeFile(serverGames / "ListOfGames.txt",
                              exchange::gameListEntryText("Nebelsee", "24.12.2026", "19:00", 1440, 26, 20, 3));
    auto server = std::make_shared<test::CountingServer>(serverRoot.path());
    fs::create_directories(dir_ / "Games");
    const fs::path local = dir_ / "Games" / "Nebelsee";
    fs::copy(playedGame(), local);

    // 151: the player's move of the latest round.
    {
        // The move has to lie in the local game folder before it can be sent. In these file names
        // the round comes first and the position second.
        torvinel::test::writeFile(local / moveFileName(2, 2), "bef:ab001,n\r\n");
        MainWindow w(presenter_, setup(server));
        w.setSession("Anna", false, false);
        ASSERT_TRUE(w.loadGame(game(local, 2, 2, 2)));
        w.dispatch(151);
        // The file is looked for directly after dispatch, without waiting: the transfer is
        // finished when the command returns, and the state of the move already follows it.
        EXPECT_TRUE(fs::exists(serverGames / "Nebelsee" / moveFileName(2, 2)));
        EXPECT_EQ(label(w, 333), QString::fromUtf8("Zug ist bereits übertragen"));
    }
    // 154: the game master's evaluation, and the round in the server's list.
    MainWindow w(presenter_, setup(server));
    w.setSession("GameMaster", true, false);
    ASSERT_TRUE(w.loadGame(game(local, 0, 2, 2)));
    w.dispatch(154);
    EXPECT_TRUE(fs::exists(serverGames / "Nebelsee" / roundFileName(2)));
    // The game master sends more than the round file: the players' result files go too, here that
    // of position 3.
    EXPECT_TRUE(fs::exists(serverGames / "Nebelsee" / resultFileName(2, 3)));
    const auto list = exchange::readGameList(serverGames / "ListOfGames.txt");
    // The optional is tested before it is used. A size of 1 shows that the entry of the game was
    // changed in place and no second one was added.
    ASSERT_TRUE(list && list->size() == 1u);
    EXPECT_EQ(list->front().actualRound, 2);
    EXPECT_EQ(list->front().status, std::optional<std::string>("running"));
}

// The move's state on the server is that of the latest round: stepping through the rounds
// asks a dead server no more, so it gives one warning, not one per step.
TEST_F(GameWindowTest, ADeadServerWarnsOnceOverTenRoundSteps) {
    ScratchDir gone;
    // The root of this server does not exist, so a connection fails, but the attempt is still
    // counted.
    auto server = std::make_shared<test::CountingServer>(gone / "no-server-here");
    MainWindow w(presenter_, setup(server));
    w.setSession("Anna", false, false);
    ASSERT_TRUE(w.loadGame(game(playedGame(), 2, 2, 2)));
    // Each pass goes from round 2 to 1 and back to 2, so five passes make the ten steps and end at
    // the latest round.
    for (int step = 0; step < 5; ++step) {
        click(w, 403);
        click(w, 404);
    }
    // Counted anew at each call, because QTRY_COMPARE evaluates its expression again and again
    // while the event loop runs. A number taken once would never change.
    const auto warnings = [this] {
        int count = 0;
        for (const auto& box : presenter_.boxes)
            if (box.kind == BoxKind::Warning && box.text == QStringLiteral("Keine Verbindung zum Webserver !")) ++count;
        return count;
    };
    // The state is read in the background: its one warning comes when the answer does.
    QTRY_COMPARE(warnings(), 1);
    // The one attempt is that of the load. It counts as asked although it failed, so the steps
    // make no new one.
    EXPECT_EQ(server->connections, 1);
}

// "Auswertung holen" (152) and "Alle Züge holen" (153) ask their question once, as a yes/no
// question, with no box before it; a no ends the command there.
TEST_F(GameWindowTest, FetchingAsksOneQuestionAndNoBoxBeforeIt) {
    ScratchDir serverRoot;
    fs::create_directories(serverRoot / "html/Torvinel/Games/Nebelsee");
    auto server = std::make_shared<test::CountingServer>(serverRoot.path());
    fs::create_directories(dir_ / "Games");
    const fs::path local = dir_ / "Games" / "Nebelsee";
    fs::copy(playedGame(), local);
    const struct {
        const char* user;
        bool master;
        int position;
        int command;
        const char* question;
    } cases[] = {
        {"Anna", false, 2, 152,
         "Die aktuelle Auswertung wird per FTP von der Torvinel-Webseite geholt.\nMöchtest du fortfahren ?"},
        {"GameMaster", true, 0, 153, "Die Züge werden per FTP von der Torvinel-Webseite geholt.\nMöchtest du fortfahren ?"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.command);
        MainWindow w(presenter_, setup(server));
        w.setSession(c.user, c.master, false);
        ASSERT_TRUE(w.loadGame(game(local, c.position, 2, 2)));
        // Cleared after the load, so that the count of 1 below covers the command alone.
        presenter_.boxes.clear();
        // The presenter answers the next question with no. The command has to stop there, so a
        // further box after the question would break the count as well.
        presenter_.answers = {false};
        w.dispatch(c.command);
        ASSERT_EQ(presenter_.boxes.size(), 1u);
        EXPECT_EQ(presenter_.boxes[0].kind, BoxKind::Question);
        EXPECT_EQ(presenter_.boxes[0].text, QString::fromUtf8(c.question));
    }
}

TEST_F(GameWindowTest, OnlyProgrammBeendenWritesTheSettings) {
    const fs::path file = dir_ / exchange::kSettingsFileName;
    {
        MainWindow w(presenter_, setup());
        w.show();
        w.close();
    }
    // The first window is closed and also destroyed by now, so neither of the two writes the file.
    EXPECT_FALSE(fs::exists(file));
    MainWindow w(presenter_, setup());
    w.show();
    // One click changes the zoom, so that the value read back below can be told from an untouched
    // setting.
    click(w, 402);
    w.dispatch(161);
    EXPECT_FALSE(w.isVisible());
    const std::string text = torvinel::test::readFile(file);
    // Counts the line ends of the written file. A setting that adds or drops a line changes this
    // number.
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 22) << text;
    exchange::Settings read;
    ASSERT_TRUE(exchange::readSettings(read, file));
    EXPECT_DOUBLE_EQ(read.graphicFactor, 1.1);
}

TEST_F(GameWindowTest, ADataPathHoldsEveryGameAndTheProgramPathHasNoLengthLimit) {
    // A program folder far beyond 80 characters.
    const fs::path program = dir_ / std::string(120, 'p');
    fs::create_directories(program);
    const fs::path data = dir_ / "daten";
    exchange::Settings settings;
    // The path is stored with a slash at its end; the games root still has to come out as the
    // Games folder directly below it.
    settings.dataPath = data.string() + "/";
    // The settings stay in the program folder even when the data path leads elsewhere, since that
    // path is itself read from them.
    ASSERT_TRUE(exchange::writeSettings(settings, program / exchange::kSettingsFileName));
    // Result files directly in the games root (the flat layout), of positions 2 and 3.
    fs::create_directories(data / "Games");
    for (const auto& entry : fs::directory_iterator(playedGame()))
        fs::copy(entry.path(), data / "Games" / entry.path().filename());
    // Position 3 loses its result of round 2, so its newest is that of round 1. The start has to
    // show round 1 for it, although position 2 still has a result of round 2 in the same folder.
    fs::remove(data / "Games" / resultFileName(2, 3));

    ShellSetup s = setup();
    s.programDir = program;
    MainWindow w(presenter_, s);
    EXPECT_EQ(w.gamesRoot(), data / "Games");
    EXPECT_EQ(w.exchange().gamesRoot(), data / "Games");
    // No loadGame comes before this: the start has to pick the position and the round from the
    // files it finds.
    ASSERT_TRUE(w.startFromFlatLayout());
    EXPECT_TRUE(w.legacyLayout());
    EXPECT_EQ(w.gameDir(), data / "Games");
    EXPECT_EQ(w.playerPosition(), 3);
    EXPECT_EQ(w.displayedRound(), 1);
    w.dispatch(161);
    EXPECT_TRUE(fs::exists(program / exchange::kSettingsFileName));
}

TEST_F(GameWindowTest, TheRoundButtonsLieWhereTheEndToEndTestClicks) {
    // desktop_e2e.sh clicks "<<" at x 83 and ">>" at x 264, 156 pixels above the bottom of
    // the window (1228 × 736 on its 1280 × 800 screen); desktop_e2e_move.sh "Zug kopieren"
    // at x 221, 84 pixels above it.
    MainWindow w(presenter_, setup());
    w.resize(1228, 736);
    w.show();
    QApplication::processEvents();
    // The heights below are counted from the bottom edge, so they hold only if the window really
    // got the height asked for and was not made larger by its contents.
    ASSERT_EQ(w.height(), 736);
    // childAt gives the innermost visible child at a point of the window, or null where there is
    // none; the window must be shown and laid out first. 736 - 156 is y 580, and 736 - 84 is y
    // 652. If a new layout breaks this test, the clicks of the two scripts have to move along.
    const QWidget* back = w.childAt(83, 736 - 156);
    const QWidget* forward = w.childAt(264, 736 - 156);
    ASSERT_NE(back, nullptr);
    ASSERT_NE(forward, nullptr);
    EXPECT_EQ(back->objectName(), QStringLiteral("403"));
    EXPECT_EQ(forward->objectName(), QStringLiteral("404"));
    const QWidget* copy = w.childAt(221, 736 - 84);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->objectName(), QStringLiteral("417"));
}

// On a laptop's 1366 x 768 the usual 92 % of the screen's height leave the message list no
// line: the window grows for a few lines where the screen has room, with or without a window
// manager's frame; on a 1280 x 1024 screen the list shows many more and the window keeps its
// usual size.
TEST_F(GameWindowTest, TheMessageListShowsLinesOnALaptopScreenAndTheWindowFitsIt) {
    struct Case {
        QRect screen;
        QMargins frame;  // a window manager's, or none
        int lines;       // at least
        bool usualSize;  // the window keeps 96 % x 92 %
    };
    // 92 % of 768 is about 706 pixels, which leaves some 62 to grow into, or 38 once the frame has
    // taken its 24. On the larger screen 92 % of 1024 is about 942, and 966 with the frame still
    // fits.
    const Case cases[] = {
        {QRect(0, 0, 1366, 768), QMargins(), InfoPanel::kMessageLinesShown, false},
        {QRect(0, 0, 1366, 768), QMargins(4, 20, 4, 4), InfoPanel::kMessageLinesShown, false},
        {QRect(0, 0, 1280, 1024), QMargins(), 18, true},
        {QRect(0, 0, 1280, 1024), QMargins(4, 20, 4, 4), 18, true},
    };
    for (const Case& c : cases) {
        const std::string name = std::to_string(c.screen.width()) + "x" + std::to_string(c.screen.height()) +
                                 (c.frame.isNull() ? "" : " framed");
        MainWindow w(presenter_, setup());
        ASSERT_TRUE(w.loadGame(game(playedGame(), 1, 2, 2)));
        const QRect start = mainWindowGeometry(c.screen);
        w.setGeometry(start);
        QApplication::processEvents();
        // The fitting looks at the window itself, so the usual geometry has to be set and the game
        // loaded before it. Its result is for the window without the frame.
        const QRect fitted = fittedGeometry(w, c.frame, c.screen);
        w.setGeometry(fitted);
        w.show();
        QApplication::processEvents();
        // Qt enlarges a window that is smaller than its contents allow. An unchanged size shows
        // that the fitted one left room for all the panels.
        EXPECT_EQ(w.size(), fitted.size()) << name;
        if (c.usualSize) {
            EXPECT_EQ(fitted, start) << name << " needs " << w.infoPanel()->minimumSizeHint().height() << " + "
                                     << w.controlPanel()->height() << " + " << w.height() - w.centralWidget()->height();
        }
        // With its frame on the screen.
        EXPECT_TRUE(c.screen.contains(fitted.marginsAdded(c.frame))) << name;
        QListWidget* list = w.infoPanel()->messages();
        ASSERT_GT(list->count(), 0);
        // The height of a line depends on the font, so it is measured on a real row. It must not
        // be 0, as it is the divisor below.
        const int row = list->visualItemRect(list->item(0)).height();
        ASSERT_GT(row, 0);
        // The whole-number division drops a line that is only partly visible, so only full lines
        // count.
        EXPECT_GE(list->viewport()->height() / row, c.lines) << name << ": viewport " << list->viewport()->height();
        // The list ends where the control panel begins.
        EXPECT_LE(w.infoPanel()->mapTo(&w, QPoint(0, w.infoPanel()->height())).y(),
                  w.controlPanel()->mapTo(&w, QPoint(0, 0)).y())
            << name;
    }
}

TEST_F(GameWindowTest, MapPanelScrollsOverTheMapOnly) {
    // The origin runs from the first to the last column and row, whatever the panel's size.
    MapPanel panel;
    panel.resize(400, 300);
    panel.show();
    panel.setMap(130, 100, 1.0);
    // Columns and rows count from 1, and the origin is clamped at both ends: 500 and 500 become
    // 130 and 100, while -5 and 0 below both become 1.
    panel.setViewOrigin(500, 500);
    EXPECT_EQ(panel.viewColumn(), 130);
    EXPECT_EQ(panel.viewRow(), 100);
    panel.setViewOrigin(-5, 0);
    EXPECT_EQ(panel.viewColumn(), 1);
    EXPECT_EQ(panel.viewRow(), 1);
    // A map that fits into the panel scrolls as far.
    panel.resize(2000, 2000);
    QApplication::processEvents();
    // At zoom 1 a field is 24 pixels wide, so this map needs 624 × 480 for its fields and lies
    // whole in the panel. The origin can still go to 26 and 20, so the scroll range must not be
    // taken from the free space.
    panel.setMap(26, 20, 1.0);
    panel.setViewOrigin(10, 10);
    EXPECT_EQ(panel.viewColumn(), 10);
    EXPECT_EQ(panel.viewRow(), 10);
    panel.setViewOrigin(27, 21);
    EXPECT_EQ(panel.viewColumn(), 26);
    EXPECT_EQ(panel.viewRow(), 20);
    // One page is the columns and rows the panel shows.
    panel.resize(24 * 10 + 30, 24 * 8 + 60);
    QApplication::processEvents();
    // The label column or row and the margin, 1.1 fields across and 1.2 down, are taken off before
    // the fraction is cut, so only whole fields count. A viewport 264 pixels wide is 11 fields: 11
    // - 1.1 = 9.9 gives a page of 9.
    EXPECT_EQ(panel.horizontalScrollBar()->pageStep(), static_cast<int>(panel.viewport()->width() / 24.0 - 1.1));
    EXPECT_EQ(panel.verticalScrollBar()->pageStep(), static_cast<int>(panel.viewport()->height() / 24.0 - 1.2));
}

TEST_F(GameWindowTest, AFailedLoadChangesNothing) {
    MainWindow w(presenter_, setup());
    w.setSession("Anna", false, true);
    // Round 1 of 2 is loaded so that the displayed and the latest round differ.
    ASSERT_TRUE(w.loadGame(game(playedGame(), 2, 1, 2)));
    const QString title = w.windowTitle();
    // The position and both rounds differ from those loaded before, so a value taken over ahead of
    // the failure would show in the checks below.
    EXPECT_FALSE(w.loadGame(game(dir_ / "nothing", 3, 0, 0)));
    EXPECT_EQ(w.windowTitle(), title);
    EXPECT_EQ(w.gameDir(), playedGame());
    EXPECT_EQ(w.playerPosition(), 2);
    EXPECT_EQ(w.displayedRound(), 1);
    EXPECT_EQ(w.latestRound(), 2);
}

TEST_F(GameWindowTest, EvaluationEqualsTheCommandLineAndFailsWithoutChange) {
    const fs::path mine = copyGame("mine");
    const fs::path reference = copyGame("reference");
    // The program evaluates one copy and the window the other, both with seed 7. The folders can
    // only be equal if the same seed goes into both runs.
    test::GmRun run = torvinel::test::runGm({"evaluate", reference.string(), "--seed", "7"}, dir_.path(), dir_.path());
    ASSERT_EQ(run.status, 0) << run.err;

    MainWindow w(presenter_, setup());
    w.setSession("GameMaster", true, true);
    w.setEvaluationSeed(7);
    w.setEvaluationPaced(false);
    ASSERT_TRUE(w.loadGame(game(mine, 0, 2, 2)));
    // Set up before dispatch, because the command opens a modal dialog and returns only after it
    // is closed. Without the click waiting in advance the test would hang there.
    test::clickInNextModal(QStringLiteral("1"));
    w.dispatch(115);
    // The text of the first box is read only when the expectation fails, that is when there is a
    // box, so the index is no risk on an empty list.
    EXPECT_TRUE(presenter_.boxes.empty()) << presenter_.boxes[0].text.toStdString();
    EXPECT_EQ(test::folderContents(mine), test::folderContents(reference));
    EXPECT_EQ(w.latestRound(), 3);
    EXPECT_EQ(w.displayedRound(), 3);

    // Without its round file the next evaluation fails, says why, and changes nothing.
    fs::remove(mine / roundFileName(3));
    // Taken after the round file was removed, so the comparison below sees only what the failed
    // evaluation itself would change.
    const auto before = test::folderContents(mine);
    const QString title = w.windowTitle();
    test::clickInNextModal(QStringLiteral("1"));
    w.dispatch(115);
    ASSERT_FALSE(presenter_.boxes.empty());
    // The engine's notice of the missing file, then why nothing was evaluated.
    for (const auto& box : presenter_.boxes) EXPECT_EQ(box.kind, BoxKind::Warning) << box.text.toStdString();
    EXPECT_EQ(test::folderContents(mine), before);
    EXPECT_EQ(w.latestRound(), 3);
    EXPECT_EQ(w.windowTitle(), title);
}

TEST_F(GameWindowTest, EvaluationDialogShowsProgressAndFertigOnlyOnSuccess) {
    const fs::path folder = copyGame();
    // Round 2 is the latest of the copy. The same request is used again below with only its round
    // changed.
    EvaluationDialog::Request request{folder, 2, dir_.path(), 7, false};
    {
        EvaluationDialog dialog(request, presenter_);
        for (int field = 211; field <= 216; ++field)
            EXPECT_EQ(dialog.findChild<QLabel*>(QString::number(field))->text(), QStringLiteral("-----"));
        dialog.start();
        // start returns while the evaluation is still going on; its progress reaches the dialog as
        // the macro runs the event loop. The minute is only an upper limit, as the wait ends with
        // the success.
        QTRY_VERIFY_WITH_TIMEOUT(dialog.succeeded(), 60000);
        EXPECT_EQ(dialog.lastFieldText(), QStringLiteral("fertig"));
        ASSERT_FALSE(dialog.progressTexts().isEmpty());
        EXPECT_TRUE(dialog.progressTexts().first().startsWith(QStringLiteral("Auswertung : ")));
        EXPECT_EQ(dialog.progressTexts().last(), QStringLiteral("Auswertung : beendet"));
    }
    // A failure is said in German, the last box after the engine's notices.
    struct Case {
        int round;
        const char* text;
    };
    // Evaluating round n makes the files of round n + 1. Round 1 is refused because the file of
    // round 2 is there, and round 7 fails because the folder has no such round.
    for (const Case& c : {Case{7, "Runde 7 konnte nicht ausgewertet werden ! Es wurde nichts geändert."},
                          Case{1, "Runde 1 ist schon ausgewertet: runde002.dat liegt schon vor."}}) {
        // Without this the wait below would end at once on a box of the case before.
        presenter_.boxes.clear();
        request.round = c.round;
        EvaluationDialog dialog(request, presenter_);
        dialog.start();
        QTRY_VERIFY_WITH_TIMEOUT(!presenter_.boxes.empty(), 60000);
        EXPECT_FALSE(dialog.succeeded());
        EXPECT_EQ(dialog.lastFieldText(), QStringLiteral("-----"));
        EXPECT_EQ(presenter_.boxes.back().text, QString::fromUtf8(c.text));
    }
    // A full disk or a locked folder is hard to bring about in a test, so the results are filled
    // in by hand and only the wording is checked. Evaluating round 4 writes files of round 5,
    // hence the 05 in the name. The file is named for NotWritten but not for Folder.
    FolderEvaluationResult full;
    full.failure = EvaluationFailure::NotWritten;
    full.file = "res05_02.dat";
    EXPECT_EQ(evaluationFailureText(full, 4), "Runde 4 konnte nicht ausgewertet werden: res05_02.dat kann nicht "
                                              "geschrieben werden (ist der Datenträger voll ?). Es wurde nichts "
                                              "geändert."_cp);
    full.failure = EvaluationFailure::Folder;
    EXPECT_EQ(evaluationFailureText(full, 4), "Runde 4 konnte nicht ausgewertet werden: der Ordner der Partie kann "
                                              "nicht gesperrt oder nicht beschrieben werden. Es wurde nichts "
                                              "geändert."_cp);
}

TEST_F(GameWindowTest, InfoDialogListsClansSettlementsAndArtefacts) {
    for (bool master : {false, true}) {
        MainWindow w(presenter_, setup());
        w.setSession("x", master, true);
        ASSERT_TRUE(w.loadGame(game(playedGame(), master ? 0 : 2, 2, 2)));
        const GameState& s = w.state();
        // The game master's clans and settlements start at index 1, a player's at 0, while the
        // rows of the lists start at 0. Row i therefore shows record i + first: with 5 settlements
        // the last row, 4, is record 5 for the game master and 4 for a player.
        const int first = master ? 1 : 0;
        InfoDialog dialog(s, master, DataFolder(playedGame()), master ? 0 : 2, presenter_);
        auto* clans = dialog.findChild<QListWidget*>(QStringLiteral("101"));
        auto* settlements = dialog.findChild<QListWidget*>(QStringLiteral("111"));
        ASSERT_EQ(clans->count(), s.player(0).clanCount);
        ASSERT_EQ(settlements->count(), s.settlementCount);
        EXPECT_EQ(dialog.findChild<QLabel*>(QStringLiteral("112"))->text(), QString::number(s.settlementCount));
        if (s.settlementCount > 0) {
            const SettlementRecord& last = s.settlement(s.settlementCount - 1 + first);
            EXPECT_EQ(settlements->item(s.settlementCount - 1)->text(),
                      QStringLiteral("%1 (%2)").arg(QString::fromLatin1(std::string(last.name()).c_str()),
                                                    QString::fromLatin1(std::string(last.position()).c_str())));
            // Choosing a row fills the detail fields beside the list, so the row has to be set
            // before the field is read. The blank after the number belongs to the expected text.
            settlements->setCurrentRow(0);
            EXPECT_EQ(dialog.findChild<QLabel*>(QStringLiteral("114"))->text(),
                      QStringLiteral("%1 ").arg(s.settlement(first).extent()));
        }
        if (clans->count() > 0) {
            clans->setCurrentRow(0);
            EXPECT_EQ(dialog.findChild<QLabel*>(QStringLiteral("104"))->text(),
                      QStringLiteral("%1 ").arg(s.player(0).clans[first].people()));
        }
    }
}

TEST_F(GameWindowTest, AboutBoxAndF4) {
    MainWindow w(presenter_, setup());
    QString version;
    // The timer is set before dispatch, because the box runs its own event loop and dispatch waits
    // for it; the function then runs while the box is open. It may write to version by reference,
    // since the test has not gone on by then. A failed ASSERT leaves only this function, not the
    // test.
    QTimer::singleShot(0, [&version] {
        QWidget* about = QApplication::activeModalWidget();
        ASSERT_NE(about, nullptr);
        version = about->findChild<QLabel*>(QStringLiteral("301"))->text();
        EXPECT_FALSE(about->findChild<QLabel*>(QStringLiteral("800"))->pixmap().isNull());
        // Closes the box; without this click dispatch would not return.
        about->findChild<QPushButton*>(QStringLiteral("1"))->click();
    });
    w.dispatch(146);
    EXPECT_EQ(version, QString::fromUtf8("Benutzeroberfläche Version 6.22 Rev. 5 (19.05.2016)"));

    w.show();
    QApplication::setActiveWindow(&w);
    // A window's shortcuts work in Qt only while it is the active one, so the key may be sent only
    // after this wait.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
    EXPECT_FALSE(w.trackingPanel()->isVisible());
    // The same key opens and closes the tracking panel, and the panel of the field lines stays
    // closed throughout.
    QTest::keyClick(&w, Qt::Key_F4);
    EXPECT_TRUE(w.trackingPanel()->isVisible());
    QTest::keyClick(&w, Qt::Key_F4);
    EXPECT_FALSE(w.trackingPanel()->isVisible());
    EXPECT_FALSE(w.fieldLinesPanel()->isVisible());
}

}  // namespace
}  // namespace torvinel::client
