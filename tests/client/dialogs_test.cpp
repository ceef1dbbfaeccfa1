// The dialogs of users and games against a folder server, without a main window: what they
// refuse, what they show, and that they leave every other game's files alone.
#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QRadioButton>
#include <QScrollBar>
#include <QTest>

#include <gtest/gtest.h>

#include "client/dialogs/game_list_dialog.h"
#include "client/dialogs/join_dialog.h"
#include "client/dialogs/login_dialog.h"
#include "client/dialogs/new_game_dialog.h"
#include "client/dialogs/player_dialogs.h"
#include "desktop/game_text.h"
#include "desktop_support.h"
#include "exchange/game_list.h"
#include "exchange/server.h"
#include "exchange/user_list.h"
#include "state/round_file.h"
#include "state/text.h"
#include "support/test_support.h"

namespace torvinel::client {
namespace {
namespace fs = std::filesystem;
using test::ScratchDir;

// Drives the dialogs through child widgets found by number, with a folder server in a scratch
// directory behind them, and judges them by their result, the recorded message boxes and the files
// left on disk. A fixture test first prepares the server's files, by writing the list texts or by
// running the new game dialog, then types and clicks, then reads back. Scratch directory, server,
// presenter and exchange are shared within one test, so boxes and connection counts add up until a
// test clears them. A fixed clock and fixed seeds make created games repeatable. Date checking and
// ownership of a position are tested as plain functions without the fixture.
QString u(const char* utf8) { return QString::fromUtf8(utf8); }

// std::tm counts months from 0 and years from 1900, so mon 2 and year 126 are March 2026. The
// dialogs see 5 March 2026, 17:30, which is why the default start date is expected as
// "05.03.2026".
std::tm fixedDay() {
    std::tm t{};
    t.tm_mday = 5;
    t.tm_mon = 2;
    t.tm_year = 126;
    t.tm_hour = 17;
    t.tm_min = 30;
    return t;
}

class DialogTest : public ::testing::Test {
protected:
    // No UserList2.txt is written here. Tests that need users call serverUsers first, and the test
    // of a registration that stores nothing depends on the file being absent.
    void SetUp() override {
        fs::create_directories(dir / "server/html/Torvinel/Games");
        fs::create_directories(dir / "client/Games");
        fs::create_directories(dir / "lists");
    }

    template <class T>
    T* child(QWidget& w, int number) {
        // The numbers are the widgets' object names. The class counts too: findChild returns null
        // when the number exists on a widget of another class. EXPECT is used because gtest's
        // ASSERT macros need a function returning void, so a wrong number is reported here before
        // the caller uses the pointer.
        T* c = w.findChild<T*>(QString::number(number));
        EXPECT_NE(c, nullptr) << number;
        return c;
    }
    // Replaces the whole text in one step, so a field with a default needs no clearing first.
    void type(QWidget& w, int number, const QString& text) { child<QLineEdit>(w, number)->setText(text); }
    // Clicks a control by its number; a disabled one does nothing, as on the screen.
    void click(QWidget& w, int number) { child<QAbstractButton>(w, number)->click(); }
    // isEnabled needs no visible window, so this also works on dialogs that were constructed but
    // not shown.
    bool enabled(QWidget& w, int number) { return child<QWidget>(w, number)->isEnabled(); }
    // Gives an empty text when no box has appeared, so a missing message shows up as a failed
    // comparison.
    QString lastText() const { return presenter.boxes.empty() ? QString() : presenter.boxes.back().text; }
    // Needs at least one recorded box, unlike lastText.
    BoxKind lastKind() const { return presenter.boxes.back().kind; }

    // Takes the complete text of the list. One user is four lines: name, password, email and a row
    // of dashes.
    void serverUsers(std::string_view text) { dir.write("server/html/Torvinel/UserList2.txt", text); }
    void serverGames(std::string_view text) { dir.write("server/html/Torvinel/Games/ListOfGames.txt", text); }

    // A game the client has loaded: its files must come through every other dialog unchanged.
    void loadedGame() {
        fs::create_directories(dir / "client/Games/Alt");
        dir.write("client/Games/Alt/res03_02.dat", "Ergebnis");
        dir.write("client/Games/Alt/zug03_02.txt", "Zug\r\n");
    }
    // Counting the entries also catches a file that another dialog added to the folder, which
    // comparing the two known files would miss.
    void expectLoadedGameUnchanged() {
        EXPECT_EQ(dir.read("client/Games/Alt/res03_02.dat"), "Ergebnis");
        EXPECT_EQ(dir.read("client/Games/Alt/zug03_02.txt"), "Zug\r\n");
        int files = 0;
        for ([[maybe_unused]] const auto& e : fs::directory_iterator(dir / "client/Games/Alt")) ++files;
        EXPECT_EQ(files, 2);
    }

    // Creates "Nebelsee" (26 x 20, the given players) through the new game dialog.
    void createGame(int players = 12) {
        // Start date, time and interval stay at the dialog's defaults, so the game starts on
        // 05.03.2026 at 19:00 with a 7 day interval. The seed 7 decides the island, and
        // NewGameDrawsItsIslandFromTheGivenSeed repeats it.
        NewGameDialog dialog(ex, presenter, fixedDay, lists, [] { return 7u; });
        type(dialog, 201, u("Nebelsee"));
        type(dialog, 202, u("26"));
        type(dialog, 203, u("20"));
        type(dialog, 205, QString::number(players));
        click(dialog, 181);
        // A failing ASSERT leaves only this helper, not the test that called it. The box's text is
        // printed because it holds the reason for a refusal.
        ASSERT_EQ(dialog.result(), QDialog::Accepted) << lastText().toStdString();
    }

    // Members are constructed in the order they are declared, and server, ex and lists are built
    // from this directory, so it has to come first. ex likewise has to follow server and
    // presenter.
    ScratchDir dir;
    // Counts the connections, so a test can prove that nothing reached the server.
    test::CountingServer server{dir / "server"};
    RecordingPresenter presenter;
    exchange::Exchange ex{server, dir / "client", presenter};
    DataFolder lists{dir / "lists"};
};

// ---- registration and login

TEST_F(DialogTest, RegistrationRefusesShortFieldsTakenAndReservedNamesAndStaysOpen) {
    serverUsers("Erika\r\ngeheim\r\ne@x\r\n----------\r\n");
    struct Case {
        const char* name;
        const char* password;
        const char* email;
        const char* text;
        BoxKind kind;
    };
    // Each row breaks one rule and keeps the others, so its message can come from that rule alone:
    // "Ede" has 3 letters, while "alle" has the required 4 and is refused as a reserved name.
    // "ERIKA" collides with the stored "Erika", so case does not make a name free. The reserved
    // names are refused although the list holds only Erika.
    const Case cases[] = {
        {"Ede", "abcd", "e@x", "Username zu kurz ! Mindestens 4 Zeichen !", BoxKind::Warning},
        {"Moritz", "abc", "m@x", "Passwort zu kurz ! Mindestens 4 Zeichen !", BoxKind::Warning},
        {"Moritz", "abcd", "", "Bitte gib deine Email-Adresse ein !", BoxKind::Warning},
        {"ERIKA", "abcd", "e@y", "Username existiert schon !", BoxKind::Plain},
        {"GameMaster", "abcd", "g@x", "Username existiert schon !", BoxKind::Plain},
        {"admin", "abcd", "g@x", "Username existiert schon !", BoxKind::Plain},
        {"alle", "abcd", "a@x", "Username existiert schon !", BoxKind::Plain},
        {"Mo:ritz", "abcd", "m@x", "Der Username darf keinen Doppelpunkt enthalten !", BoxKind::Warning},
    };
    for (const Case& c : cases) {
        RegistrationDialog dialog(ex);
        type(dialog, 201, u(c.name));
        type(dialog, 202, u(c.password));
        type(dialog, 203, u(c.email));
        click(dialog, 181);
        EXPECT_NE(dialog.result(), QDialog::Accepted) << c.name;
        EXPECT_EQ(lastText(), u(c.text)) << c.name;
        EXPECT_TRUE(presenter.boxes.back().title.isEmpty());
        EXPECT_EQ(lastKind(), c.kind) << c.name;
    }
    // Still one entry: none of the refused attempts was appended.
    EXPECT_EQ(exchange::readUserList(dir / "server/html/Torvinel/UserList2.txt").size(), 1u);

    // The same list accepts a valid user, which shows that the refusals above came from their
    // fields and not from an unusable list.
    RegistrationDialog dialog(ex);
    type(dialog, 201, u("Moritz"));
    type(dialog, 202, u("Streng"));
    type(dialog, 203, u("m@x"));
    click(dialog, 181);
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(dialog.username(), "Moritz");
    EXPECT_EQ(exchange::readUserList(dir / "server/html/Torvinel/UserList2.txt").size(), 2u);
}

// The fields pass the checks on length and colon, so the attempt gets as far as the missing list.
TEST_F(DialogTest, RegistrationThatStoredNothingStaysOpen) {
    // No user list on the server: nothing can be stored, and a user who closed the dialog
    // would be told at the next login that the password is wrong.
    RegistrationDialog dialog(ex);
    type(dialog, 201, u("Moritz"));
    type(dialog, 202, u("Streng"));
    type(dialog, 203, u("m@x"));
    click(dialog, 181);
    EXPECT_NE(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(lastText(), u("Userliste kann nicht geoeffnet werden !"));
    EXPECT_EQ(lastKind(), BoxKind::Plain);
}

TEST_F(DialogTest, LoginKnowsTheGameMasterNamesAndKeepsARefusalOpen) {
    serverUsers("gamemaster\r\nchef\r\ng@x\r\n----------\r\nAdminX\r\nabcd\r\na@x\r\n----------\r\n");
    struct Case {
        const char* name;
        const char* password;
        bool accepted;
        bool gameMaster;
    };
    // The master's password matches in another case ("CHEF" for "chef"), but a user name has to
    // match exactly: "adminx" with AdminX's right password is refused, with the same text as a
    // wrong password. AdminX logs in without becoming game master, so a name beginning with
    // "Admin" is not enough.
    for (const Case& c : {Case{"gamemaster", "CHEF", true, true}, Case{"AdminX", "abcd", true, false},
                          Case{"AdminX", "falsch", false, false}, Case{"adminx", "abcd", false, false}}) {
        // Without this, a refusal that showed no box could pass on the text left by the case
        // before.
        presenter.boxes.clear();
        LoginDialog dialog(ex, u("Vorschlag"));
        EXPECT_EQ(child<QLineEdit>(dialog, 201)->text(), u("Vorschlag"));
        type(dialog, 201, u(c.name));
        // Sends key events, so the password goes through the field's own input handling and not
        // through setText.
        QTest::keyClicks(child<QLineEdit>(dialog, 202), u(c.password));
        click(dialog, 181);
        EXPECT_EQ(dialog.result() == QDialog::Accepted, c.accepted) << c.name;
        EXPECT_EQ(dialog.outcome() == LoginDialog::Outcome::LoggedIn, c.accepted) << c.name;
        EXPECT_EQ(dialog.gameMaster(), c.gameMaster) << c.name;
        EXPECT_FALSE(dialog.offline());
        if (!c.accepted) {
            EXPECT_EQ(lastText(), u("Passwort nicht korrekt !"));
            EXPECT_EQ(lastKind(), BoxKind::Plain);
        }
    }
    // Neither accepted nor refused logins may leave a local copy of the user list, which holds the
    // passwords as readable text.
    EXPECT_FALSE(fs::exists(ex.localUserList()));

    // The trailing underscore is needed because register is a reserved word in C++.
    LoginDialog register_(ex, QString());
    click(register_, 401);
    EXPECT_EQ(register_.outcome(), LoginDialog::Outcome::Register);
    LoginDialog cancel(ex, QString());
    click(cancel, 182);
    EXPECT_EQ(cancel.outcome(), LoginDialog::Outcome::Cancelled);
}

TEST_F(DialogTest, OfflineLoginAndListTouchNoServer) {
    fs::create_directories(dir / "client/Games/Nebelsee");
    fs::create_directories(dir / "client/Games/Große Bucht");
    LoginDialog login(ex, QString());
    // Offline, an arbitrary password is accepted, since nothing is there to compare it with. The
    // master's name must then give no master rights, or typing it offline would be enough to get
    // them.
    type(login, 201, u("GameMaster"));
    type(login, 202, u("egal"));
    child<QCheckBox>(login, 151)->setChecked(true);
    click(login, 181);
    EXPECT_EQ(login.outcome(), LoginDialog::Outcome::LoggedIn);
    EXPECT_TRUE(login.offline());
    EXPECT_FALSE(login.gameMaster());

    // Offline, the rows come from the folders under client/Games. A folder tells no more than the
    // name, so size, interval, players and round appear as "?", and the "*" marks the local copy.
    GameListDialog list(ex, presenter, true, false, {});
    ASSERT_EQ(list.rows().size(), 2u);
    auto* box = child<QListWidget>(list, 136);
    QStringList lines;
    for (int i = 0; i < box->count(); ++i) lines << box->item(i)->text();
    // The order in which a directory lists its entries is unspecified, so the lines are sorted
    // before they are compared.
    lines.sort();
    EXPECT_EQ(lines, (QStringList{u("Große Bucht\t? x ?\tIntervall : ?\t? Spieler\t?\tRunde ?\t*"),
                                  u("Nebelsee\t? x ?\tIntervall : ?\t? Spieler\t?\tRunde ?\t*")}));
    EXPECT_FALSE(enabled(list, 404));  // a new game needs the server
    for (int row = 0; row < 2; ++row) {
        box->setCurrentRow(row);
        EXPECT_TRUE(enabled(list, 403)) << row;
        EXPECT_FALSE(enabled(list, 401)) << row;
    }
    EXPECT_EQ(server.connections, 0);
    EXPECT_FALSE(fs::exists(ex.localGameList()));
}

// ---- game list

TEST_F(DialogTest, GameListShowsEachEntryAndOffersByTheEntryNotTheText) {
    std::string running = exchange::gameListEntryText("Stern*", "01.01.2025", "19:00", 120, 26, 20, 4);
    // Turns a freshly defined entry into a running one in place. Both replacements are as long as
    // what they replace (22 and 7 characters), so the layout of the entry is kept. If the entry's
    // format changed, find would return npos and replace would throw, so the test cannot go on
    // with an unedited entry.
    running.replace(running.find("Actual Round       : 0"), 22, "Actual Round       : 9");
    running.replace(running.find("defined"), 7, "running");
    serverGames(exchange::gameListEntryText("Nebelsee", "01.03.2025", "19:00", 10080, 52, 40, 12) + running +
                exchange::gameListEntryText("A*B", "02.03.2025", "19:00", 5040, 26, 20, 2));
    fs::create_directories(dir / "client/Games/Stern*");

    GameListDialog list(ex, presenter, false, false, {});
    auto* box = child<QListWidget>(list, 136);
    ASSERT_EQ(box->count(), 3);
    // 10080 minutes are 7 times 1440 and appear as days, while 120 stays in minutes. Nobody has
    // joined, so all 12 places are free. The last column is empty because the client has no folder
    // for this game, whereas the next line ends in "*" for its folder.
    EXPECT_EQ(box->item(0)->text(),
              u("Nebelsee\t52 x 40\tIntervall : 7 Tage\t12 Spieler\tstart am 01.03.2025\t12 freie Plätze\t"));
    EXPECT_EQ(box->item(1)->text(), u("Stern*\t26 x 20\tIntervall : 120 Min.\t4 Spieler\tläuft\tRunde 9\t*"));
    EXPECT_FALSE(fs::exists(ex.localGameList()));
    EXPECT_FALSE(enabled(list, 401));
    EXPECT_FALSE(enabled(list, 403));
    EXPECT_TRUE(enabled(list, 404));

    // Joining is offered for the two open games without a local folder, loading for the running
    // one that has a folder.
    struct Case {
        int row;
        bool join, load;
        const char* name;
    };
    // "A*B" is still open to join although its name holds a '*'.
    for (const Case& c : {Case{0, true, false, "Nebelsee"}, Case{1, false, true, "Stern*"}, Case{2, true, false, "A*B"}}) {
        box->setCurrentRow(c.row);
        EXPECT_EQ(enabled(list, 401), c.join) << c.name;
        EXPECT_EQ(enabled(list, 403), c.load) << c.name;
        EXPECT_EQ(list.selectedGame(), c.name);
    }
}

// The list as a person sees it: every line whole up to its last column, nothing offered before
// a line is chosen (the list makes its first line current when it takes the focus), and a join
// that went through said and its line chosen for "Spiel laden".
TEST_F(DialogTest, GameListShowsWholeLinesOffersOnlyAChosenLineAndConfirmsAJoin) {
    createGame(12);
    fs::create_directories(dir / "client/Games/Stern");
    std::string local = exchange::gameListEntryText("Stern", "01.01.2025", "19:00", 120, 26, 20, 4);
    // serverGames takes the whole list, so the entry that createGame published is read back and
    // put in front of the new one.
    serverGames(dir.read("server/html/Torvinel/Games/ListOfGames.txt") + local);
    GameListActions actions;
    // Stands in for the main window's part of joining and asks for no leader name. It creates the
    // local files, and the dialog has to find out about them after the action returns.
    actions.join = [&](const std::string& game) {
        RecordingProgress progress;
        EXPECT_EQ(exchange::joinGame(ex, game, "Erika die Kühne"_cp, "erika", lists, progress),
                  exchange::DialogOutcome::Done);
    };
    GameListDialog list(ex, presenter, false, false, actions);
    // Focus, geometry and scroll range mean something only in a window that is really shown. Focus
    // arrives through the event loop, hence the QTRY checks that wait for it.
    list.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&list));
    auto* box = child<QListWidget>(list, 136);
    ASSERT_EQ(box->count(), 2);
    box->setFocus();
    QTRY_VERIFY(box->hasFocus());
    EXPECT_FALSE(enabled(list, 401));
    EXPECT_FALSE(enabled(list, 403));
    EXPECT_TRUE(box->selectedItems().isEmpty());
    // Each line whole up to its "*"; on a screen too narrow for that (the headless one is 800
    // pixels wide) the dialog keeps to the screen and the list scrolls to the line's end.
    const int screen = list.screen()->availableGeometry().width();
    EXPECT_LE(list.frameGeometry().width(), screen);
    // Checks one line against the width its delegate asks for. The dialog is expected to grow to
    // 9/10 of the screen: at 800 pixels that is 720, so with a frame of 1 pixel a line of up to
    // 678 must fit whole. A longer line must be reachable by scrolling, so the scroll range covers
    // at least the missing pixels. The item's rectangle must hold the full width in both cases, or
    // the end of the text would be cut off even after scrolling.
    const auto fits = [&](int row) {
        QStyleOptionViewItem option;
        option.initFrom(box);
        const int needed = box->itemDelegate()->sizeHint(option, box->model()->index(row, 0)).width();
        const int room = box->viewport()->width();
        if (needed + 2 * box->frameWidth() + 40 <= screen * 9 / 10)
            EXPECT_LE(needed, room) << box->item(row)->text().toStdString();
        else
            EXPECT_GE(box->horizontalScrollBar()->maximum(), needed - room) << box->item(row)->text().toStdString();
        EXPECT_GE(box->visualItemRect(box->item(row)).width(), needed);
    };
    for (int i = 0; i < box->count(); ++i) fits(i);

    // A key chooses the line the focus stands on.
    QTest::keyClick(box, Qt::Key_Space);
    QTRY_COMPARE(list.selectedGame(), std::string("Nebelsee"));
    EXPECT_TRUE(enabled(list, 401));
    EXPECT_FALSE(enabled(list, 403));

    presenter.boxes.clear();
    // The join changes the offers for the same line: its local folder now exists, so loading
    // replaces joining while the selection stays.
    click(list, 401);
    ASSERT_EQ(presenter.boxes.size(), 1u) << lastText().toStdString();
    EXPECT_EQ(lastKind(), BoxKind::Information);
    EXPECT_EQ(lastText(), u("Du nimmst jetzt an der Partie 'Nebelsee' teil.\nMit \"Spiel laden\" beginnst du zu spielen."));
    EXPECT_EQ(list.selectedGame(), "Nebelsee");
    EXPECT_TRUE(enabled(list, 403));
    EXPECT_FALSE(enabled(list, 401));
    fits(0);  // now with its "*"
}

TEST_F(DialogTest, TheOfflineListOffersNothingBeforeALineIsChosen) {
    fs::create_directories(dir / "client/Games/Nebelsee");
    fs::create_directories(dir / "client/Games/Moorbach");
    GameListDialog list(ex, presenter, true, false, {});
    list.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&list));
    auto* box = child<QListWidget>(list, 136);
    box->setFocus();
    QTRY_VERIFY(box->hasFocus());
    EXPECT_FALSE(enabled(list, 403));
    EXPECT_EQ(list.selectedGame(), "");
    // Clicks the second line because the first can become current through focus alone, which would
    // not prove a choice. visualItemRect is in viewport coordinates, so the click goes to the
    // viewport and not to the list widget.
    QTest::mouseClick(box->viewport(), Qt::LeftButton, {}, box->visualItemRect(box->item(1)).center());
    QTRY_VERIFY(enabled(list, 403));
    // Line i of the widget belongs to rows()[i], so both must keep the same order.
    EXPECT_EQ(list.selectedGame(), list.rows()[1].name);
}

TEST_F(DialogTest, TabStopsAreDialogUnitsOfTheListFont) {
    TabStopDelegate delegate({180, 220, 290, 340, 410, 470});
    QFont font;
    const QFontMetrics metrics(font);
    // A dialog unit is a quarter of the letters' mean width (20 letters: 10 wide, 10 narrow).
    const int average = TabStopDelegate::averageCharWidth(font);
    EXPECT_NEAR(average, metrics.horizontalAdvance(u("WWWWWWWWWWiiiiiiiiii")) / 20.0, 2.0);
    const auto stops = delegate.pixelStops(font);
    ASSERT_EQ(stops.size(), 6u);
    // The multiplication comes before the integer division. With a mean width of 7, stop 180 lies
    // at 1260 / 4 = 315 and stop 290 at 2030 / 4 = 507, rounded down.
    EXPECT_EQ(stops[0], 180 * average / 4);
    EXPECT_EQ(stops[2], 290 * average / 4);
    auto offsets = delegate.partOffsets(u("A\tB\tC"), font);
    EXPECT_EQ(offsets, (std::vector<int>{0, stops[0], stops[1]}));
    // A part reaching past a stop moves the next part to the stop after it.
    offsets = delegate.partOffsets(QString(60, QLatin1Char('W')) + u("\tB"), font);
    EXPECT_GT(offsets[1], stops[0]);
    // The longest interval text keeps a gap before the players' column ("24 Std.4 Spieler").
    const QString interval = u("Intervall : 24 Std.");
    offsets = delegate.partOffsets(u("Nebelsee\t30 x 24\t") + interval + u("\t4 Spieler\tläuft\tRunde 3\t*"), font);
    // Seven parts and six stops: the first part starts at 0 and each later one at its own stop, so
    // no part has pushed its neighbour on.
    EXPECT_EQ(offsets, (std::vector<int>{0, stops[0], stops[1], stops[2], stops[3], stops[4], stops[5]}));
    // The interval's column runs from 220 to 290, which is 70 units or 17.5 mean widths. The 19
    // characters fit because many of them are narrow, and at least the width of a space must
    // remain.
    EXPECT_GE(offsets[3] - offsets[2] - metrics.horizontalAdvance(interval), metrics.horizontalAdvance(u(" ")));
}

TEST_F(DialogTest, LoadingKeepsTheListOpenWhenTheGameCannotBeRead) {
    serverGames(exchange::gameListEntryText("Nebelsee", "01.03.2025", "19:00", 1440, 26, 20, 12));
    fs::create_directories(dir / "client/Games/Nebelsee");
    // The names read as round, then position. The content "x" is no round file, but that does not
    // matter here: the search goes by the names, and the load action is replaced below.
    for (const char* f : {"res00_03.dat", "res00_07.dat", "res01_07.dat"}) dir.write(std::string("client/Games/Nebelsee/") + f, "x");
    bool succeed = false;
    std::vector<std::tuple<std::string, int, int>> asked;
    GameListActions actions;
    // The return value decides what the dialog does: false brings the warning and keeps the list
    // open, true closes it as accepted.
    actions.load = [&](const std::string& game, const exchange::LoadedGame& found) {
        asked.emplace_back(game, found.position, found.round);
        return succeed;
    };
    GameListDialog list(ex, presenter, false, false, actions);
    child<QListWidget>(list, 136)->setCurrentRow(0);
    click(list, 403);
    ASSERT_EQ(asked.size(), 1u);
    // Of positions 3 and 7 the higher one is taken, and of its rounds 0 and 1 the later one.
    EXPECT_EQ(asked[0], std::make_tuple(std::string("Nebelsee"), 7, 1));
    EXPECT_NE(list.result(), QDialog::Accepted);
    EXPECT_EQ(lastText(), u("Partie 'Nebelsee' : Runde 1 für Spieler 7 konnte nicht geladen werden !"));
    EXPECT_EQ(lastKind(), BoxKind::Warning);
    succeed = true;
    click(list, 403);
    EXPECT_EQ(list.result(), QDialog::Accepted);
}

// ---- new game and join

TEST_F(DialogTest, NewGameOpensWithItsDefaultsAndLimitsTheNumbers) {
    NewGameDialog dialog(ex, presenter, fixedDay, lists, [] { return 7u; });
    EXPECT_EQ(child<QLineEdit>(dialog, 206)->text(), u("05.03.2026"));
    EXPECT_EQ(child<QLineEdit>(dialog, 207)->text(), u("19:00"));
    EXPECT_EQ(child<QLabel>(dialog, 302)->text(), u("(min. 26, max. 130)"));
    EXPECT_EQ(child<QLabel>(dialog, 303)->text(), u("(min. 20, max. 100)"));
    EXPECT_TRUE(child<QRadioButton>(dialog, 111)->isChecked());
    EXPECT_EQ(child<QComboBox>(dialog, 141)->currentText(), u("normal"));
    auto r = dialog.request();
    EXPECT_EQ(r.width, 52);
    EXPECT_EQ(r.height, 40);
    EXPECT_EQ(r.players, 12);
    EXPECT_EQ(r.zatMinutes, 10080);
    EXPECT_EQ(r.victory, 3);

    // setText lets values outside the limits into the fields, and request() brings them to the
    // nearest limit: 200 becomes 130, 10 becomes 20 and 1 becomes 2. No click on 181 is needed for
    // that.
    type(dialog, 202, u("200"));
    type(dialog, 203, u("10"));
    type(dialog, 205, u("1"));
    click(dialog, 116);
    // The victory value is the list's index plus one, so index 5 gives 6.
    child<QComboBox>(dialog, 141)->setCurrentIndex(5);
    r = dialog.request();
    EXPECT_EQ(r.width, 130);
    EXPECT_EQ(r.height, 20);
    EXPECT_EQ(r.players, 2);
    EXPECT_EQ(r.zatMinutes, 10);
    EXPECT_EQ(r.victory, 6);
    // Button 116 stands for 10 minutes. Choosing another one must release it, so none of these may
    // still give 10.
    for (int number : {111, 112, 113, 114, 115, 117, 118}) {
        click(dialog, number);
        EXPECT_NE(dialog.request().zatMinutes, 10) << number;
    }
}

TEST(StartDateTest, OnlyRealDatesAndTimes) {
    for (auto [date, time] : {std::pair{"01.03.2026", "19:00"}, {"29.02.2028", "00:00"}, {"31.12.2099", "23:59"}})
        EXPECT_TRUE(isStartDateTime(date, time)) << date << ' ' << time;
    // Both forms are strict: "1.3.2026" and "7:00" lack their leading zeros, and "01-03-2026" has
    // the wrong separator. The others have the right form but no real value, such as 29 February
    // in 2027, which is no leap year, or hour 24. The year 1975 is refused although the date
    // exists.
    for (auto [date, time] : {std::pair{"1.3.2026", "19:00"}, {"31.02.2026", "19:00"}, {"29.02.2027", "19:00"},
                              {"01.13.2026", "19:00"}, {"00.03.2026", "19:00"}, {"01.03.2026", "24:00"},
                              {"01.03.2026", "19:60"}, {"01.03.2026", "7:00"}, {"01-03-2026", "19:00"},
                              {"01.03.1975", "19:00"}, {"", ""}})
        EXPECT_FALSE(isStartDateTime(date, time)) << date << ' ' << time;
}

TEST_F(DialogTest, NewGameRefusesAMissingNameABadStartAndATakenNameAndTouchesNoLoadedGame) {
    loadedGame();
    NewGameDialog dialog(ex, presenter, fixedDay, lists, [] { return 7u; });
    click(dialog, 181);
    EXPECT_EQ(lastText(), u("Gib einen Namen für die Partie ein !"));
    EXPECT_EQ(lastKind(), BoxKind::Warning);
    type(dialog, 201, u("Nebelsee"));
    type(dialog, 206, u("1.3.2026"));
    click(dialog, 181);
    EXPECT_EQ(lastText(), u("Gib Datum (TT.MM.JJJJ) und Uhrzeit (hh:mm) des Starts richtig ein !"));
    EXPECT_NE(dialog.result(), QDialog::Accepted);
    // Name and start are checked before the server is asked, so these refusals work without a
    // connection.
    EXPECT_EQ(server.connections, 0);
    expectLoadedGameUnchanged();

    createGame();
    // The creator keeps no file of the new game.
    EXPECT_FALSE(fs::exists(dir / "client/Games/Nebelsee"));
    EXPECT_TRUE(fs::exists(dir / "server/html/Torvinel/Games/Nebelsee/runde000.dat"));
    // Everything but the name is valid, so the refusal can come only from the published game.
    NewGameDialog again(ex, presenter, fixedDay, lists, [] { return 8u; });
    type(again, 201, u("Nebelsee"));
    click(again, 181);
    EXPECT_EQ(lastText(), u("Dieser Spielname existiert schon !"));
    EXPECT_NE(again.result(), QDialog::Accepted);
    click(again, 182);
    expectLoadedGameUnchanged();
}

TEST_F(DialogTest, NewGameDrawsItsIslandFromTheGivenSeed) {
    createGame(4);
    const std::string byDialog = dir.read("server/html/Torvinel/Games/Nebelsee/runde000.dat");
    // Publishes the same game without the dialog, on a server of its own so that the name is still
    // free there. The fields repeat what createGame typed and the dialog's default start. If
    // either changes, the two round files differ for a reason other than the seed.
    auto sameGame = [&](std::uint32_t seed) {
        ScratchDir other;
        fs::create_directories(other / "server/html/Torvinel/Games");
        auto otherServer = exchange::makeFolderServer(other / "server");
        RecordingNotices notices;
        exchange::Exchange otherEx(*otherServer, other / "client", notices);
        exchange::NewGameRequest r;
        r.name = "Nebelsee";
        r.startDate = "05.03.2026";
        r.startTime = "19:00";
        r.width = 26;
        r.height = 20;
        r.players = 4;
        r.seed = seed;
        RecordingProgress progress;
        EXPECT_EQ(exchange::createAndPublishGame(otherEx, r, lists, progress), exchange::DialogOutcome::Done);
        return other.read("server/html/Torvinel/Games/Nebelsee/runde000.dat");
    };
    EXPECT_EQ(byDialog, sameGame(7));
    // Another seed must give another file, otherwise the equality above would prove nothing about
    // the seed.
    EXPECT_NE(byDialog, sameGame(1));
    EXPECT_NE(seedFromClock(), 1u);
}

TEST_F(DialogTest, JoinRefusesShortReservedAndTakenLeaderNamesAndTouchesNoLoadedGame) {
    createGame(4);
    loadedGame();
    {
        JoinDialog erika(ex, "Nebelsee", "erika", lists);
        EXPECT_EQ(child<QLineEdit>(erika, 201)->text(), u("Nebelsee"));
        type(erika, 202, u("Erika die Kühne"));
        click(erika, 181);
        ASSERT_EQ(erika.result(), QDialog::Accepted) << lastText().toStdString();
        EXPECT_EQ(erika.position(), 1);
    }
    // Both users share one client folder in this test. Removing erika's files lets max start as on
    // a computer of his own.
    fs::remove_all(dir / "client/Games/Nebelsee");
    struct Case {
        const char* leader;
        const char* text;
    };
    // A leader's name may match neither a leader nor a user of the game: "ERIKA" collides with the
    // user erika, and "erika die kühne" with the leader, where case is ignored for the umlaut as
    // well.
    for (const Case& c : {Case{"Max", "Gib den Namen deines Anführers ein ! (min. 4 Zeichen lang)"},
                          Case{"Max:Moritz", "Der Name darf keinen Doppelpunkt enthalten !"},
                          Case{"Alle", "Dieser Name ist in der Partie schon vergeben !"},
                          Case{"ERIKA", "Dieser Name ist in der Partie schon vergeben !"},
                          Case{"erika die kühne", "Dieser Name ist in der Partie schon vergeben !"}}) {
        JoinDialog max(ex, "Nebelsee", "max", lists);
        type(max, 202, u(c.leader));
        click(max, 181);
        EXPECT_NE(max.result(), QDialog::Accepted) << c.leader;
        EXPECT_EQ(lastText(), u(c.text)) << c.leader;
        EXPECT_EQ(lastKind(), BoxKind::Plain);
    }
    JoinDialog max(ex, "Nebelsee", "max", lists);
    type(max, 202, u("Maxi"));
    click(max, 181);
    ASSERT_EQ(max.result(), QDialog::Accepted) << lastText().toStdString();
    // The next position after erika's: the five refused attempts used up none.
    EXPECT_EQ(max.position(), 2);
    EXPECT_TRUE(fs::exists(dir / "client/Games/Nebelsee/res00_02.dat"));
    expectLoadedGameUnchanged();

    GameListDialog list(ex, presenter, false, false, {});
    EXPECT_EQ(child<QListWidget>(list, 136)->item(0)->text(),
              u("Nebelsee\t26 x 20\tIntervall : 7 Tage\t4 Spieler\tstart am 05.03.2026\t2 freie Plätze\t*"));
}

// ---- change player and data path

TEST_F(DialogTest, ChangePlayerTakesOnlyOwnPositionsOrTheMasterPassword) {
    // The dialog learns through this function which positions belong to the user, here 3 and 5.
    auto own = [](int p) { return p == 3 || p == 5; };
    struct Case {
        const char* number;
        const char* text;  // null: accepted
    };
    // Positions run from 1 to 12, so 0 and 13 lie just outside. Position 4 exists but belongs to
    // someone else, and an empty field has a message of its own.
    for (const Case& c : {Case{"0", "Falsche Spieler-Nummer !"}, Case{"13", "Falsche Spieler-Nummer !"},
                          Case{"", "Gib eine Spieler-Nummer ein !"}, Case{"4", "Diese Spieler-Nummer gehört nicht dir !"},
                          Case{"5", nullptr}}) {
        ChangePlayerDialog dialog(presenter, 3, "geheim", own);
        EXPECT_EQ(child<QLineEdit>(dialog, 201)->text(), u("3"));
        EXPECT_FALSE(enabled(dialog, 202));
        presenter.boxes.clear();
        type(dialog, 201, u(c.number));
        click(dialog, 181);
        if (c.text) {
            EXPECT_NE(dialog.result(), QDialog::Accepted) << c.number;
            EXPECT_EQ(dialog.position(), 3);
            EXPECT_EQ(lastText(), u(c.text));
            EXPECT_EQ(lastKind(), BoxKind::Warning);
            EXPECT_TRUE(presenter.boxes.back().title.isEmpty());
        } else {
            EXPECT_EQ(dialog.result(), QDialog::Accepted);
            EXPECT_EQ(dialog.position(), 5);
        }
    }
    ChangePlayerDialog master(presenter, 3, "geheim", own);
    // The check box swaps the two ways in: the password field opens and the number field is
    // locked.
    click(master, 151);
    EXPECT_TRUE(enabled(master, 202));
    EXPECT_FALSE(enabled(master, 201));
    type(master, 202, u("falsch"));
    click(master, 181);
    EXPECT_EQ(lastText(), u("Falsches Passwort !"));
    EXPECT_EQ(master.position(), 3);
    type(master, 202, u("GeHeim"));
    click(master, 181);
    EXPECT_EQ(master.result(), QDialog::Accepted);
    // Position 0 stands for the game master. It is reached through the password, while typing 0 as
    // a number is refused above.
    EXPECT_EQ(master.position(), 0);
}

TEST(OwnPositionTest, APlayerOwnsThePositionsThatCarryTheUsersName) {
    auto state = std::make_unique<GameState>();
    state->players[2].realName = "erika";
    state->players[5].realName = "max";
    state->players[7].realName = "erika";
    for (int p : {2, 7}) EXPECT_TRUE(ownsPosition(*state, p, "erika", false)) << p;
    for (int p : {0, 1, 5, 13}) EXPECT_FALSE(ownsPosition(*state, p, "erika", false)) << p;
    EXPECT_FALSE(ownsPosition(*state, 2, "Erika", false));
    // Position 1 carries no name here. An empty user name must not count as its owner just because
    // both texts are empty.
    EXPECT_FALSE(ownsPosition(*state, 1, "", false));
    // The master's flag opens a position that carries another user's name, but it does not widen
    // the range: 13 stays refused.
    EXPECT_TRUE(ownsPosition(*state, 5, "GameMaster", true));
    EXPECT_FALSE(ownsPosition(*state, 13, "GameMaster", true));
}

TEST_F(DialogTest, DataPathEndsInASeparator) {
    struct Case {
        std::string typed, stored;
    };
    // A path that already ends in "/" or "\" is kept, and an empty one stays empty, because a lone
    // "/" would mean the root directory. An overlong path is cut to 253 characters so that it has
    // 254 with its separator.
    for (const Case& c : {Case{"/srv/t", "/srv/t/"}, Case{"C:\\x\\", "C:\\x\\"}, Case{"/srv/t/", "/srv/t/"},
                          Case{"", ""}, Case{std::string(260, 'x'), std::string(253, 'x') + "/"}}) {
        DataPathDialog dialog("/alt/");
        EXPECT_EQ(child<QLineEdit>(dialog, 201)->text(), u("/alt/"));
        type(dialog, 201, QString::fromStdString(c.typed));
        click(dialog, 181);
        EXPECT_EQ(dialog.result(), QDialog::Accepted);
        EXPECT_EQ(dialog.dataPath(), c.stored) << c.typed;
    }
    DataPathDialog cancelled("/alt/");
    type(cancelled, 201, u("/neu"));
    click(cancelled, 182);
    // After a cancel the dialog returns the path it was opened with, not the typed one.
    EXPECT_EQ(cancelled.dataPath(), "/alt/");
}

}  // namespace
}  // namespace torvinel::client
