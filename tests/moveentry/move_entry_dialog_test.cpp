// The move entry, messages, alliances and the clipboard in the real main window on a small
// game made by torvinel-gm: lines built from map clicks, the tie to the latest round,
// deleting, tweets, allies, the upload after the dialogs and the copied move.
#include <QApplication>
#include <QClipboard>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QTest>
#include <QTextDocument>
#include <QTimer>

#include <gtest/gtest.h>

#include "desktop/command.h"
#include "client/main_window.h"
#include "client/panels.h"
#include "mapview/map_model.h"
#include "desktop/presenter.h"
#include "client/desktop_support.h"
#include "desktop/game_text.h"
#include "moveentry/dialogs/alliance_dialog.h"
#include "moveentry/dialogs/message_dialog.h"
#include "moveentry/dialogs/move_entry_dialog.h"
#include "state/coord.h"
#include "state/move_files.h"
#include "state/text.h"
#include "support/test_support.h"

namespace torvinel::moveentry {
namespace {

using client::GameToLoad;
using client::MainWindow;
using client::RecordingPresenter;
using client::ShellSetup;
namespace fs = std::filesystem;
using torvinel::test::readFile;
using torvinel::test::ScratchDir;
using torvinel::test::writeFile;

// Three computer realms played for two rounds, made once; every test works on a copy.
class MoveEntryTest : public client::test::PlayedGameSuite {
protected:
    // Copies the played game into Games/Nebelsee inside the scratch folder, so a test can write
    // and delete move files without touching the copy the others start from. The parent folder has
    // to be made first: fs::copy creates the target folder itself but not the folders above it.
    void SetUp() override {
        game_ = dir_ / "Games" / "Nebelsee";
        fs::create_directories(game_.parent_path());
        fs::copy(playedGame(), game_);
    }

    ShellSetup setup(std::shared_ptr<exchange::Server> server = nullptr) {
        ShellSetup s;
        s.programDir = dir_.path();
        s.server = std::move(server);
        s.readSettingsFile = false;
        return s;
    }

    // Player 1 at the latest round (2), offline unless a server is given.
    std::unique_ptr<MainWindow> window(std::shared_ptr<exchange::Server> server = nullptr, int round = 2) {
        auto w = std::make_unique<MainWindow>(presenter_, setup(server));
        // The third argument is true when no server is given, so the same helper serves the
        // offline tests and the upload tests.
        w->setSession("Anna", false, server == nullptr);
        GameToLoad g;
        g.folder = game_;
        g.position = 1;
        g.round = round;
        g.latestRound = 2;
        // EXPECT instead of ASSERT, because the ASSERT macros return without a value and work only
        // in functions returning void.
        EXPECT_TRUE(w->loadGame(g));
        return w;
    }

    // The first own clan's field.
    static FieldXY ownField(const MainWindow& w) { return parseCoord(w.state().player(0).clans[0].position()); }

    // The player's view with two realms met, one with an umlaut in its name.
    static std::unique_ptr<GameState> withNames(const MainWindow& w) {
        // Works on a copy, so the window's own state keeps its names. The names are in the game's
        // one-byte text: \xf6 is the ö that the dialogs show as "Jörg".
        auto state = std::make_unique<GameState>(w.state());
        state->player(2).playerName = "J\xf6rg";
        state->player(3).playerName = "Bernd";
        return state;
    }

    // A point of the map's viewport on the field, for a click as the mouse gives it.
    static QPoint pixelOf(client::MapPanel& map, FieldXY field) {
        for (int y = 0; y < map.viewport()->height(); y += 3)
            for (int x = 0; x < map.viewport()->width(); x += 3)
                if (const auto at = map.fieldAt({x, y}); at && at->x == field.x && at->y == field.y)
                    return {x + 4, y + 4};
        ADD_FAILURE() << "field " << formatCoord(field) << " is not in view";
        return {};
    }
    // The map scrolled so that the field is near its top left corner.
    static void bringIntoView(MainWindow& w, FieldXY field) {
        w.mapPanel()->setViewOrigin(std::max(1, field.x - 2), std::max(1, field.y - 2));
    }
    static void clickField(MainWindow& w, FieldXY field, Qt::MouseButton button = Qt::LeftButton) {
        QTest::mouseClick(w.mapPanel()->viewport(), button, {}, pixelOf(*w.mapPanel(), field));
    }

    // Walks the map row by row from field 1,1 and compares each field's coordinate text with the
    // positions in all clan slots of player(0). The first field that matches none is returned; the
    // empty result is reached only when every field is taken.
    static FieldXY fieldWithoutOwnClan(const MainWindow& w) {
        for (int y = 1; y <= w.state().mapHeight; ++y)
            for (int x = 1; x <= w.state().mapWidth; ++x) {
                bool own = false;
                for (int c = 0; c < w.state().player(0).clanLimit(); ++c)
                    own = own || w.state().player(0).clans[c].position() == formatCoord(x, y);
                if (!own) return {x, y};
            }
        return {};
    }

    // Finds a control by its number, which the dialogs use as the object name. The numbers belong
    // to one dialog each: 401 begins a line in the move entry but enters an ally in the alliance
    // dialog.
    template <typename T = QPushButton>
    static T* control(QWidget* dialog, int number) {
        T* widget = dialog->findChild<T*>(QString::number(number));
        EXPECT_NE(widget, nullptr) << number;
        return widget;
    }
    // QPushButton::click() does nothing on a disabled button, so pressing one is a valid way to
    // show that a disabled control has no effect.
    static void press(QWidget* dialog, int number) { control(dialog, number)->click(); }

    std::string moveFile(int round) const {
        const fs::path file = game_ / moveFileName(round, 1);
        return fs::exists(file) ? readFile(file) : std::string("<none>");
    }
    // Looks for the exact text among all boxes recorded so far and removes nothing. A box from an
    // earlier step still counts, so a test that repeats a step has to clear presenter_.boxes in
    // between.
    bool boxed(const QString& text) const {
        for (const auto& box : presenter_.boxes)
            if (box.text == text) return true;
        return false;
    }

    ScratchDir dir_;
    fs::path game_;
    RecordingPresenter presenter_;
};

// Takes one line through all modes: button 401 waits for a start, an own field waits for the
// count, a count plus a target builds the walk, and the double click saves and returns to Ready.
// The map's signals are emitted directly, so no pixel positions are involved.
TEST_F(MoveEntryTest, ALineBuiltByClicksAndATypedCountIsSavedInTheLatestRound) {
    auto w = window();
    const FieldXY start = ownField(*w);
    // Three columns to one side and one row to another, whichever stays on the map.
    const int dx = start.x + 3 <= w->state().mapWidth ? 3 : -3;
    const int dy = start.y + 1 <= w->state().mapHeight ? 1 : -1;
    const FieldXY target{start.x + dx, start.y + dy};
    // Only the three column steps are expected; the one row of difference adds no step. From 5,5
    // on a wide enough map the target is 8,6, the walk is ",o,o,o" and the group then stands on
    // 8,5, the field used for the double click further down.
    const std::string walk = dx > 0 ? ",o,o,o" : ",w,w,w";

    // The estimate reads the symbols the map shows.
    ASSERT_NE(w->mapPanel()->model(), nullptr);
    EXPECT_EQ(w->state().surface[target], w->mapPanel()->model()->surface[target]);
    // Without this the comparison above would also hold for two maps that are both unfilled.
    EXPECT_NE(w->state().surface[target], '\0');

    w->dispatch(client::number(client::Command::MoveEntry));
    MoveEntryDialog* d = w->moveEntry();
    ASSERT_NE(d, nullptr);
    ASSERT_TRUE(d->isVisible());
    client::MapPanel* map = w->mapPanel();

    // Only an own clan's field starts a line.
    press(d, 401);
    EXPECT_EQ(control<QLabel>(d, 301)->text(), QString::fromUtf8("Klicke das Startfeld an !"));
    const FieldXY empty = fieldWithoutOwnClan(*w);
    emit map->fieldPressed(empty.x, empty.y);
    // A refused field leaves the mode as it was, so the next click can try again without pressing
    // 401 anew.
    EXPECT_EQ(d->mode(), MoveEntryDialog::Mode::WaitingForStart);
    EXPECT_TRUE(boxed(QString::fromUtf8("Auf diesem Feld steht keine eigene Sippe !")));
    emit map->fieldPressed(start.x, start.y);
    ASSERT_EQ(d->mode(), MoveEntryDialog::Mode::WaitingForCount);
    EXPECT_EQ(control<QLabel>(d, 301)->text(), QString::fromUtf8("Gib die Zahl der Leute ein !"));
    EXPECT_EQ(d->line(), formatCoord(start) + ",");

    // A word without a number is no count; "Alle" is everybody.
    control<QLineEdit>(d, 201)->setText(QStringLiteral("zehn"));
    // The click on a target also confirms the count. If the count is refused the whole click is
    // dropped: neither a count nor a step is added to the line.
    emit map->fieldPressed(target.x, target.y);
    EXPECT_EQ(d->mode(), MoveEntryDialog::Mode::WaitingForCount);
    EXPECT_EQ(d->line(), formatCoord(start) + ",");
    control<QLineEdit>(d, 201)->setText(QStringLiteral("Alle"));
    // The same click now does both jobs, taking "Alle" as ",alle" and adding the walk to the
    // target.
    emit map->fieldPressed(target.x, target.y);
    EXPECT_EQ(d->mode(), MoveEntryDialog::Mode::Building);
    EXPECT_EQ(d->line(), formatCoord(start) + ",alle" + walk);

    // A double click on the group's field: its own press walks nowhere, then the line is saved.
    emit map->fieldPressed(target.x, start.y);
    // A double click reaches the entry as a press followed by the double click, hence the two
    // signals in this order. The line is written to the move file at once, not when the dialog
    // closes, and the list and the label show it right away.
    emit map->fieldDoubleClicked(target.x, start.y);
    EXPECT_EQ(d->mode(), MoveEntryDialog::Mode::Ready);
    EXPECT_EQ(moveFile(2), formatCoord(start) + ",alle" + walk + "\r\n");
    EXPECT_EQ(control<QListWidget>(d, 136)->count(), 1);
    EXPECT_EQ(control<QLabel>(d, 301)->text(), QStringLiteral("Zahl der Befehlszeilen : 1"));
}

// The entry opens 260 pixels below the main window's top; where the screen ends earlier, the
// list gives way so that the bottom row of buttons stays on the screen.
TEST_F(MoveEntryTest, TheEntryOpensBelowTheMainWindowAndKeepsItsButtonsOnTheScreen) {
    auto w = window();
    w->show();
    const QRect screen = w->screen()->availableGeometry();
    struct Case {
        const char* name;
        // With the entry at the window's top plus 260, the room down to the screen's end is full -
        // mainTop: full + 40 in the first case, full - 2 in the second and least - 10 in the
        // third.
        int mainTop;  // relative to the screen's bottom, less the entry's full height
        bool fits;
    };
    w->dispatch(111);
    MoveEntryDialog* d = w->moveEntry();
    ASSERT_NE(d, nullptr);
    const int full = d->sizeHint().height(), least = d->minimumSizeHint().height();
    // The list must be able to give up more than 20 pixels; otherwise the case that is 2 pixels
    // short could already hit the least height and would not test the shrinking.
    ASSERT_LT(least, full - 20);
    // Hidden here and at the end of each pass, so that every dispatch below opens the entry afresh
    // against the window's new position.
    d->hide();
    for (const Case& c : {Case{"room to spare", -40, true}, Case{"2 pixels short", 2, true},
                          Case{"shorter than the list can give", full - least + 10, false}}) {
        SCOPED_TRACE(c.name);
        w->move(w->x(), screen.bottom() + 1 - 260 - full + c.mainTop);
        w->dispatch(111);
        ASSERT_TRUE(d->isVisible());
        EXPECT_EQ(d->y(), w->y() + 260);
        if (c.fits) {
            // The window's frame counts: its lower edge is the screen's.
            if (c.mainTop < 0)
                EXPECT_EQ(d->height(), full);
            else
                EXPECT_EQ(d->frameGeometry().bottom(), screen.bottom());
        } else {
            // Here even the least height is too much, so the entry stops shrinking there and
            // reaches past the screen's end.
            EXPECT_EQ(d->height(), least);
        }
        EXPECT_TRUE(control(d, 181)->isVisible());
        d->hide();
    }
}

// The line walks over two fields, and the first decides what can be said about the second. After
// 'f', 'k' or 'r' the total is unknown even though water follows; with water first, an unseen
// second field gives "> 10" and a second water field 10 + 10 = 20.
TEST_F(MoveEntryTest, TheEstimateShowsQuestionMarksPastFireBattleOrRainAndALowerBoundPastAnUnseenField) {
    struct Case {
        char first, second;
        const char* shown;
    };
    // Water costs 10 steps; what lies past an unseen field is at least that.
    const Case cases[] = {{'f', 'w', "???"}, {'k', 'w', "???"}, {'r', 'w', "???"}, {'w', ' ', "> 10"}, {'w', 'w', "20"}};
    // A new window for each case, so the two symbols set in one case do not carry over into the
    // next.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.shown);
        auto w = window();
        const FieldXY start = ownField(*w);
        // Picks the side with two free columns. On a map 20 wide, a start at x = 19 gives dx = -1
        // and the fields 18 and 17; a start at x = 4 gives 5 and 6.
        const int dx = start.x + 2 <= w->state().mapWidth ? 1 : -1;
        const FieldXY one{start.x + dx, start.y}, two{start.x + 2 * dx, start.y};
        // What the player's map shows on the two fields the line walks over.
        auto& state = const_cast<GameState&>(w->state());
        // state() hands the state out as const, so the cast is needed to lay down known ground. It
        // is done before the line is built, because the estimate is taken from these symbols.
        state.surface[one] = c.first;
        state.surface[two] = c.second;

        w->dispatch(111);
        MoveEntryDialog* d = w->moveEntry();
        ASSERT_NE(d, nullptr);
        press(d, 401);
        emit w->mapPanel()->fieldPressed(start.x, start.y);
        control<QLineEdit>(d, 201)->setText(QStringLiteral("5"));
        // One click two columns away adds both steps, so the estimate covers both prepared fields.
        emit w->mapPanel()->fieldPressed(two.x, two.y);
        ASSERT_EQ(d->mode(), MoveEntryDialog::Mode::Building);
        EXPECT_EQ(control<QLabel>(d, 303)->text(), QString::fromLatin1(c.shown));
    }
}

TEST_F(MoveEntryTest, TenCharactersAreTooShortOneTokenMoreIsSaved) {
    auto w = window();
    const FieldXY start = ownField(*w);
    w->dispatch(111);
    MoveEntryDialog* d = w->moveEntry();
    press(d, 401);
    emit w->mapPanel()->fieldPressed(start.x, start.y);
    control<QLineEdit>(d, 201)->setText(QStringLiteral("12"));
    press(d, 440);
    // The count is padded to four digits, 12 becoming "0012". With a five-character coordinate
    // such as "ab001" and the comma that makes exactly ten characters, a line without a single
    // step.
    EXPECT_EQ(d->line(), formatCoord(start) + ",0012");
    press(d, 439);
    EXPECT_TRUE(boxed(QString::fromUtf8("Befehlszeile ist zu kurz !\nSie wird nicht gespeichert.")));
    // The refused line must not even create the move file.
    EXPECT_EQ(moveFile(2), "<none>");

    // After a refusal the entry starts over from 401; nothing of the short line is kept.
    press(d, 401);
    emit w->mapPanel()->fieldPressed(start.x, start.y);
    press(d, 440);  // empty: everybody
    // Adds the step ",p", which the estimate counts as 1. The line is now twelve characters long,
    // such as "ab001,alle,p", and passes the length check.
    press(d, 407);
    EXPECT_EQ(control<QLabel>(d, 303)->text(), QStringLiteral("1"));
    // A right click on the map finishes the line.
    emit w->mapPanel()->fieldRightPressed(start.x, start.y);
    EXPECT_EQ(moveFile(2), formatCoord(start) + ",alle,p\r\n");
}

TEST_F(MoveEntryTest, AnOlderRoundOnDisplayDisablesTheEntryAndItsFileStaysUntouched) {
    // Read before the window opens, so the comparison further down covers loading the game as well
    // as the clicks.
    const std::string oldRound = moveFile(1);
    auto w = window();
    const FieldXY start = ownField(*w);
    w->dispatch(111);
    MoveEntryDialog* d = w->moveEntry();
    press(d, 401);
    emit w->mapPanel()->fieldPressed(start.x, start.y);
    // The line is left half built on purpose, to see what happens to it when the round changes.
    ASSERT_EQ(d->mode(), MoveEntryDialog::Mode::WaitingForCount);

    QTest::mouseClick(w->controlPanel()->button(403), Qt::LeftButton);  // "<<"
    ASSERT_EQ(w->displayedRound(), 1);
    EXPECT_TRUE(d->isVisible());
    // The dialog stays open but turns inactive, and both its buttons and the count field are
    // disabled.
    EXPECT_FALSE(d->entryActive());
    for (int number : {401, 402, 405, 407, 439, 440}) EXPECT_FALSE(control(d, number)->isEnabled()) << number;
    EXPECT_FALSE(control<QLineEdit>(d, 201)->isEnabled());
    // The map goes on sending its signals while an older round is shown, so the entry itself has
    // to ignore them; disabling the buttons alone would not be enough.
    emit w->mapPanel()->fieldPressed(start.x, start.y);
    emit w->mapPanel()->fieldDoubleClicked(start.x, start.y);
    press(d, 439);
    EXPECT_EQ(moveFile(1), oldRound);
    // The half-built line was dropped and not saved into the older round's file.
    EXPECT_EQ(d->mode(), MoveEntryDialog::Mode::Ready);

    // Back at the latest round the entry works again, into that round's file.
    QTest::mouseClick(w->controlPanel()->button(404), Qt::LeftButton);  // ">>"
    ASSERT_EQ(w->displayedRound(), 2);
    EXPECT_TRUE(control(d, 401)->isEnabled());
    // In Ready a double click on an own clan's field starts a line by itself: the mode goes
    // straight to WaitingForCount without button 401.
    emit w->mapPanel()->fieldDoubleClicked(start.x, start.y);
    EXPECT_EQ(d->mode(), MoveEntryDialog::Mode::WaitingForCount);
}

TEST_F(MoveEntryTest, AnotherGameClosesTheEntryWithoutSending) {
    ScratchDir serverRoot;
    const fs::path serverGame = serverRoot / "html/Torvinel/Games/Nebelsee";
    // The game's folder exists on the server, so the missing file at the end shows that nothing
    // was sent and not merely that there was no place for it.
    fs::create_directories(serverGame);
    auto server = std::make_shared<client::test::CountingServer>(serverRoot.path());
    const fs::path other = dir_ / "Games" / "Zweiter";
    fs::copy(playedGame(), other);
    // Gives the first game a move that could be sent. Closing with button 181 uploads such a file;
    // changing the game must not.
    writeFile(game_ / moveFileName(2, 1), "ab001,alle,n\r\n");
    auto w = window(server);
    w->dispatch(111);
    MoveEntryDialog* d = w->moveEntry();
    ASSERT_TRUE(d->isVisible());
    GameToLoad g;
    g.folder = other;
    g.gameName = "Zweiter";
    g.position = 1;
    g.round = g.latestRound = 2;
    ASSERT_TRUE(w->loadGame(g));
    EXPECT_FALSE(d->isVisible());
    EXPECT_FALSE(fs::exists(serverGame / moveFileName(2, 1)));
    // Opened again it belongs to the game now shown.
    w->dispatch(111);
    EXPECT_TRUE(d->isVisible());
    EXPECT_TRUE(d->entryActive());
}

TEST_F(MoveEntryTest, DeletingRemovesOnlyTheFirstOfTwoEqualLines) {
    writeFile(game_ / moveFileName(2, 1), "ab001,alle,n\r\nab002,alle,s\r\nab001,alle,n\r\nab003,0010,o\r\n");
    auto w = window();
    w->dispatch(111);
    MoveEntryDialog* d = w->moveEntry();
    auto* list = control<QListWidget>(d, 136);
    ASSERT_EQ(list->count(), 4);
    // Greyed until a line is chosen.
    EXPECT_FALSE(control(d, 402)->isEnabled());
    list->setCurrentRow(2);
    ASSERT_TRUE(control(d, 402)->isEnabled());
    press(d, 402);
    EXPECT_EQ(moveFile(2), "ab002,alle,s\r\nab001,alle,n\r\nab003,0010,o\r\n");
    // Nothing is chosen afterwards: a second press would delete the line nobody chose.
    EXPECT_TRUE(list->selectedItems().isEmpty());
    EXPECT_FALSE(control(d, 402)->isEnabled());
    // The last line, deleted; then the button stays grey, and the line above stays.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(2)).center());
    ASSERT_TRUE(control(d, 402)->isEnabled());
    QTest::mouseClick(control(d, 402), Qt::LeftButton);
    QTest::mouseClick(control(d, 402), Qt::LeftButton);
    EXPECT_EQ(moveFile(2), "ab002,alle,s\r\nab001,alle,n\r\n");
    EXPECT_FALSE(boxed(QString::fromUtf8("Keine Eintragung ausgewählt !")));
}

TEST_F(MoveEntryTest, ADeleteWhoseRewriteFailsLeavesTheFileIntactWithAWarning) {
    const std::string move = "ab001,alle,n\r\nab002,alle,s\r\nab003,0010,o\r\n";
    writeFile(game_ / moveFileName(2, 1), move);
    auto w = window();
    w->dispatch(111);
    MoveEntryDialog* d = w->moveEntry();
    auto* list = control<QListWidget>(d, 136);
    ASSERT_EQ(list->count(), 3);
    list->setCurrentRow(0);
    {
        // The rewritten file cannot be written as on a full disk.
        torvinel::test::FileSizeLimit limit(4);
        // Two lines of 14 bytes each would remain, 28 bytes against a limit of 4, so the rewrite
        // fails. The limit covers only this press and is gone before the file is compared.
        press(d, 402);
    }
    EXPECT_EQ(moveFile(2), move);
    EXPECT_TRUE(boxed(QString::fromUtf8("Datei mit den Zügen kann nicht geöffnet werden !")));
    // The list must agree with the file: as the line is still saved, it also stays on display.
    EXPECT_EQ(list->count(), 3);
}

TEST_F(MoveEntryTest, TheCheckMarksRefusedLinesAndWarnsBeforeSendingWithoutBlocking) {
    ScratchDir serverRoot;
    fs::create_directories(serverRoot / "html/Torvinel/Games/Nebelsee");
    auto server = std::make_shared<client::test::CountingServer>(serverRoot.path());
    auto w = window(server);
    // A line starting where no own clan stands.
    const FieldXY empty = fieldWithoutOwnClan(*w);
    const std::string move = formatCoord(empty) + ",alle,n\r\n";
    // Written before the entry opens, since opening it reads the file into the list.
    writeFile(game_ / moveFileName(2, 1), move);
    w->dispatch(111);
    MoveEntryDialog* d = w->moveEntry();
    d->findChild<QPushButton*>(QStringLiteral("checkMove"))->click();
    auto* list = control<QListWidget>(d, 136);
    ASSERT_EQ(list->count(), 1);
    // The reason is appended to the row's text after "   <-- ", so a marked row no longer equals
    // the line in the file. Only the start is compared, which leaves the wording of the reason
    // open.
    EXPECT_TRUE(list->item(0)->text().startsWith(client::fromGame(formatCoord(empty)) + QStringLiteral(",alle,n   <-- "))) << list->item(0)->text().toStdString();

    // Cleared so that the warning found below can only come from closing the entry, not from the
    // check just made.
    presenter_.boxes.clear();
    press(d, 181);  // "Schließen" sends
    EXPECT_FALSE(d->isVisible());
    bool warned = false;
    for (const auto& box : presenter_.boxes) warned = warned || box.text.contains(QStringLiteral("Zeile 1:"));
    EXPECT_TRUE(warned);
    // The refused line is uploaded unchanged: the check advises the player and does not stop the
    // move.
    EXPECT_EQ(readFile(serverRoot / "html/Torvinel/Games/Nebelsee" / moveFileName(2, 1)), move);
}

// A finding quotes the player's line: its tooltip shows the text as written, and draws no
// picture (an <img> of a FIFO once froze the program), as every label of the entry.
TEST_F(MoveEntryTest, TheTooltipOfACheckedLineIsPlainText) {
    auto w = window();
    const std::string recipient = "<img src=\"/dev/zero\"><b>Zorro</b>";
    writeFile(game_ / moveFileName(2, 1), "Tweet:" + recipient + ":hallo\r\n");
    w->dispatch(111);
    MoveEntryDialog* d = w->moveEntry();
    d->findChild<QPushButton*>(QStringLiteral("checkMove"))->click();
    auto* list = control<QListWidget>(d, 136);
    ASSERT_EQ(list->count(), 1);
    const QString tip = list->item(0)->toolTip();
    ASSERT_FALSE(tip.isEmpty());
    QTextDocument shown;
    if (Qt::mightBeRichText(tip))
        shown.setHtml(tip);
    else
        shown.setPlainText(tip);
    EXPECT_TRUE(shown.toPlainText().contains(QString::fromStdString(recipient))) << shown.toPlainText().toStdString();
    EXPECT_FALSE(shown.toHtml().contains(QStringLiteral("<img"))) << tip.toStdString();
    EXPECT_FALSE(shown.toHtml().contains(QStringLiteral("font-weight:700"))) << tip.toStdString();
    for (QLabel* l : d->findChildren<QLabel*>()) EXPECT_EQ(l->textFormat(), Qt::PlainText) << l->text().toStdString();
}

TEST_F(MoveEntryTest, AMessageToAllIsSentAndUploadedByteForByte) {
    ScratchDir serverRoot;
    fs::create_directories(serverRoot / "html/Torvinel/Games/Nebelsee");
    auto server = std::make_shared<client::test::CountingServer>(serverRoot.path());
    auto w = window(server);
    // The timer has to be set before the dispatch, because dispatch(624) does not return until the
    // modal dialog closes. The lambda runs inside the dialog's own event loop, fills it in and
    // presses 181.
    QTimer::singleShot(0, [] {
        QWidget* modal = QApplication::activeModalWidget();
        ASSERT_NE(modal, nullptr);
        modal->findChild<QPlainTextEdit*>(QStringLiteral("201"))
            ->setPlainText(QString::fromUtf8("Hallo\nÜber den Fluss\n\nkommt Hilfe\n\n\n"));
        modal->findChild<QRadioButton*>(QStringLiteral("112"))->setChecked(true);
        modal->findChild<QPushButton*>(QStringLiteral("181"))->click();
    });
    w->dispatch(624);
    // The first line stands alone and each further one begins with '&'. The blank line between the
    // texts becomes "& ", while the blank lines at the end are dropped.
    const std::string expected = "Tweet:alle:Hallo\r\nTweet:alle:&Über den Fluss\r\nTweet:alle:& \r\nTweet:alle:&kommt Hilfe\r\n"_cp;
    EXPECT_EQ(moveFile(2), expected);
    EXPECT_EQ(readFile(serverRoot / "html/Torvinel/Games/Nebelsee" / moveFileName(2, 1)), expected);
}

TEST_F(MoveEntryTest, AMessageNeedsARecipientAndText) {
    auto w = window();
    const fs::path file = game_ / moveFileName(2, 1);
    const auto state = withNames(*w);
    // The dialog is built directly and never run modally; send() is called by hand and result()
    // tells whether the dialog accepted.
    MessageDialog d(presenter_, *state, 1, game_, moveFileName(2, 1));
    d.findChild<QPlainTextEdit*>(QStringLiteral("201"))->setPlainText(QStringLiteral("Hallo"));
    d.send();  // nobody chosen
    EXPECT_TRUE(boxed(QString::fromUtf8("Wähle einen Mitspieler aus der Liste !")));
    d.findChild<QRadioButton*>(QStringLiteral("112"))->setChecked(true);
    // Line breaks alone count as no text, even with "to all" chosen.
    d.findChild<QPlainTextEdit*>(QStringLiteral("201"))->setPlainText(QStringLiteral("\n\n"));
    d.send();
    EXPECT_FALSE(fs::exists(file));
    // A refused message does not close the dialog with success, so the player can correct it. The
    // same object is used for the valid message below.
    EXPECT_NE(d.result(), QDialog::Accepted);
    // A named recipient from the list.
    d.findChild<QRadioButton*>(QStringLiteral("111"))->setChecked(true);
    auto* list = d.findChild<QListWidget*>(QStringLiteral("136"));
    ASSERT_GE(list->count(), 2);
    EXPECT_EQ(list->item(0)->text(), QString::fromUtf8("Jörg"));
    list->setCurrentRow(0);
    d.findChild<QPlainTextEdit*>(QStringLiteral("201"))->setPlainText(QStringLiteral("Gruss"));
    d.send();
    // The list shows the name in Unicode, but the file gets the single byte \xf6 back.
    EXPECT_EQ(readFile(file), "Tweet:J\xf6rg:Gruss\r\n");
    EXPECT_EQ(d.result(), QDialog::Accepted);
}

TEST_F(MoveEntryTest, ALongMessageGoesOnInAmpersandLinesAndAColonInTheRecipientIsRefused) {
    auto w = window();
    const fs::path file = game_ / moveFileName(2, 1);
    auto state = withNames(*w);
    // The colon separates the parts of a Tweet line. "Tweet:Ber:nd:Hallo" could not be told from a
    // message to "Ber", so such a name is refused with a box and nothing is written.
    state->player(3).playerName = "Ber:nd";
    MessageDialog d(presenter_, *state, 1, game_, moveFileName(2, 1));
    auto* list = d.findChild<QListWidget*>(QStringLiteral("136"));
    auto* text = d.findChild<QPlainTextEdit*>(QStringLiteral("201"));
    d.findChild<QRadioButton*>(QStringLiteral("111"))->setChecked(true);
    QListWidgetItem* colon = nullptr;
    // Searched by text, so the test does not depend on the order of the players in the list.
    for (int i = 0; i < list->count(); ++i)
        if (list->item(i)->text() == QStringLiteral("Ber:nd")) colon = list->item(i);
    ASSERT_NE(colon, nullptr);
    list->setCurrentItem(colon);
    text->setPlainText(QStringLiteral("Hallo"));
    d.send();
    EXPECT_FALSE(fs::exists(file));
    EXPECT_NE(d.result(), QDialog::Accepted);
    bool refused = false;
    for (const auto& box : presenter_.boxes) refused = refused || box.text.contains(QStringLiteral("Doppelpunkt"));
    EXPECT_TRUE(refused);

    // 300 characters to all: nothing cut, every piece a move file line.
    std::string words;
    while (words.size() < 300) words += "wort" + std::to_string(words.size() % 10) + " ";
    // Each word has six characters, so the loop ends at exactly 300 with 50 words. Their digits
    // run 0, 6, 2, 8, 4 and repeat, so most lost or swapped words would show when the text is
    // joined again.
    words.resize(300);
    d.findChild<QRadioButton*>(QStringLiteral("112"))->setChecked(true);
    text->setPlainText(QString::fromLatin1(words));
    d.send();
    ASSERT_EQ(d.result(), QDialog::Accepted);
    const std::string written = readFile(file);
    std::string joined;
    int lines = 0;
    for (std::size_t begin = 0; begin < written.size(); ++lines) {
        const std::size_t end = written.find("\r\n", begin);
        ASSERT_NE(end, std::string::npos);
        const std::string line = written.substr(begin, end - begin);
        EXPECT_LE(line.size(), 140u) << line;
        ASSERT_TRUE(line.starts_with("Tweet:alle:")) << line;
        // 11 is the length of "Tweet:alle:". The continuation sign '&' is taken off separately and
        // must be missing from the first line.
        std::string rest = line.substr(11);
        if (lines > 0) {
            ASSERT_TRUE(rest.starts_with('&')) << line;
            rest.erase(0, 1);
        }
        joined += rest;
        begin = end + 2;
    }
    // At 140 characters a line, the first carries at most 129 of the text and each later one 128.
    // Two lines hold 257 and cannot take the 300, so at least three are needed.
    EXPECT_GE(lines, 3);
    // Pieces break at blanks, which the break itself stands for.
    std::erase(joined, ' ');
    std::erase(words, ' ');
    EXPECT_EQ(joined, words);
}

TEST_F(MoveEntryTest, AnAllyTwiceIsOneLineAndRemovingWritesBundMinus) {
    auto w = window();
    const auto state = withNames(*w);
    // A list of the test's own, empty at the start, so the counts below are exact and the window's
    // allies stay out of it.
    AllyList allies;
    AllianceDialog d(presenter_, *state, allies, game_, moveFileName(2, 1));
    auto* players = d.findChild<QListWidget*>(QStringLiteral("136"));
    auto* list = d.findChild<QListWidget*>(QStringLiteral("137"));
    ASSERT_GT(players->count(), 1);
    // Turned back into the game's text, because the file is compared byte for byte.
    const std::string name = client::toGame(players->item(1)->text());
    d.enter();
    EXPECT_TRUE(boxed(QString::fromUtf8("Wähle einen Mitspieler aus der Liste !")));
    players->setCurrentRow(1);
    d.enter();
    // Entering an ally who is already in the list adds neither a second line nor a second entry.
    d.enter();
    EXPECT_EQ(moveFile(2), "Bund+:" + name + "\r\n");
    EXPECT_EQ(allies.count, 1);
    ASSERT_EQ(list->count(), 1);
    d.remove();
    EXPECT_TRUE(boxed(QString::fromUtf8("Wähle einen Verbündeten aus der Liste !")));
    list->setCurrentRow(0);
    d.remove();
    // Removing does not take the "Bund+" line out of the file but appends a "Bund-" line after it,
    // so the order of the lines carries the final result.
    EXPECT_EQ(moveFile(2), "Bund+:" + name + "\r\nBund-:" + name + "\r\n");
    EXPECT_EQ(allies.count, 0);
    EXPECT_EQ(list->count(), 0);
    EXPECT_TRUE(d.wrote());
}

TEST_F(MoveEntryTest, OkOfTheAllianceDialogUploadsTheMove) {
    ScratchDir serverRoot;
    fs::create_directories(serverRoot / "html/Torvinel/Games/Nebelsee");
    auto server = std::make_shared<client::test::CountingServer>(serverRoot.path());
    auto w = window(server);
    // Taken before the dialog opens, as the played game may already have allies; only the increase
    // by one is checked.
    const int allies = w->allies().count;
    QTimer::singleShot(0, [] {
        QWidget* modal = QApplication::activeModalWidget();
        ASSERT_NE(modal, nullptr);
        modal->findChild<QListWidget*>(QStringLiteral("136"))->setCurrentRow(0);
        modal->findChild<QPushButton*>(QStringLiteral("401"))->click();
        modal->findChild<QPushButton*>(QStringLiteral("181"))->click();
    });
    w->dispatch(625);
    // Stops here if no move was written, since the server's copy could not be compared with
    // anything.
    ASSERT_NE(moveFile(2), "<none>");
    EXPECT_EQ(readFile(serverRoot / "html/Torvinel/Games/Nebelsee" / moveFileName(2, 1)), moveFile(2));
    EXPECT_EQ(w->allies().count, allies + 1);
}

TEST_F(MoveEntryTest, TheCopiedMoveIsTheFileLineForLineWithUmlauts) {
    auto w = window();
    QTest::mouseClick(w->controlPanel()->button(417), Qt::LeftButton);
    EXPECT_TRUE(boxed(QStringLiteral("Du hast noch keinen Zug erstellt !")));

    // Written after the window was loaded: the button reads the file when it is pressed. The bytes
    // are those of the game, with \r\n and a one-byte ö, to show both being converted.
    writeFile(game_ / moveFileName(2, 1), "ab001,alle,n\r\nBund+:J\xf6rg\r\n");
    // Emptied so that text left from earlier cannot pass for the copied move.
    QGuiApplication::clipboard()->clear();
    QTest::mouseClick(w->controlPanel()->button(417), Qt::LeftButton);
    EXPECT_TRUE(boxed(QStringLiteral("Dein Zug wurde in die Zwischenablage kopiert")));
    // The header names the file zug02_01.txt, round 2 and player 1 with two digits each. In the
    // copied text the line ends are plain \n and the umlaut is Unicode.
    const QString expected = QStringLiteral("----------\nSpiel : %1\nSpielername : %2\nSpielernummer : 1\nRunde : 2\n"
                                            "----------\nDateiname : zug02_01.txt\n----------\n")
                                 .arg(client::fromGame(w->gameName()))
                                 .arg(client::fromGame(w->state().player(0).playerName.view())) +
                             QString::fromUtf8("ab001,alle,n\nBund+:Jörg\n----------\n");
    EXPECT_EQ(QGuiApplication::clipboard()->text(), expected);
}

// A person clicks the start field in the main window and types the count at once: the digits
// land in the count field, whichever window the window system leaves active.
TEST_F(MoveEntryTest, TheCountTypedAfterTheStartFieldClickLandsInTheCountField) {
    auto w = window();
    w->show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(w.get()));
    const FieldXY start = ownField(*w);
    const int dx = start.x + 1 <= w->state().mapWidth ? 1 : -1;
    const FieldXY next{start.x + dx, start.y};
    const std::string step = dx > 0 ? ",o" : ",w";
    bringIntoView(*w, start);
    w->dispatch(111);
    MoveEntryDialog* d = w->moveEntry();
    ASSERT_NE(d, nullptr);
    auto* count = control<QLineEdit>(d, 201);

    // "neue Befehlszeile", then the start field clicked on the map: the main window is active.
    QTest::mouseClick(control(d, 401), Qt::LeftButton);
    w->activateWindow();
    QTRY_COMPARE(QApplication::activeWindow(), w.get());
    clickField(*w, start);
    ASSERT_EQ(d->mode(), MoveEntryDialog::Mode::WaitingForCount);
    QTRY_COMPARE(QApplication::activeWindow(), d);
    EXPECT_EQ(QApplication::focusWidget(), count);
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("0100"));
    // The next field on the map accepts it.
    clickField(*w, next);
    EXPECT_EQ(d->line(), formatCoord(start) + ",0100" + step);
    clickField(*w, next, Qt::RightButton);
    EXPECT_EQ(moveFile(2), formatCoord(start) + ",0100" + step + "\r\n");

    // Should the main window keep the keyboard, what is typed there is still the count;
    // Enter accepts it.
    QTest::mouseClick(control(d, 401), Qt::LeftButton);
    clickField(*w, start);
    ASSERT_EQ(d->mode(), MoveEntryDialog::Mode::WaitingForCount);
    w->activateWindow();
    QTRY_COMPARE(QApplication::activeWindow(), w.get());
    QTest::keyClicks(w->mapPanel()->viewport(), QStringLiteral("421"));
    QTest::keyClick(w->mapPanel()->viewport(), Qt::Key_Backspace);
    EXPECT_EQ(count->text(), QStringLiteral("42"));
    QTest::keyClick(w->mapPanel()->viewport(), Qt::Key_Return);
    EXPECT_EQ(d->mode(), MoveEntryDialog::Mode::Building);
    EXPECT_EQ(d->line(), formatCoord(start) + ",0042");
    // Once the line is being built, keys in the main window are the main window's again.
    QTest::keyClicks(w->mapPanel()->viewport(), QStringLiteral("7"));
    EXPECT_EQ(d->line(), formatCoord(start) + ",0042");
}

// A line of far more than one row shows whole, in a box that does not grow: no button moves
// under the pointer while the line is built.
TEST_F(MoveEntryTest, ALongLineShowsWholeAndNoButtonMoves) {
    auto w = window();
    w->show();
    const FieldXY start = ownField(*w);
    bringIntoView(*w, start);
    w->dispatch(111);
    MoveEntryDialog* d = w->moveEntry();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(d));
    std::map<QPushButton*, QRect> places;
    for (QPushButton* b : d->findChildren<QPushButton*>()) places[b] = b->geometry();
    const QSize size = d->size();
    auto* text = control<QLabel>(d, 302);
    const auto unchanged = [&] {
        for (const auto& [b, place] : places) EXPECT_EQ(b->geometry(), place) << b->text().toStdString();
        EXPECT_EQ(d->size(), size);
    };
    // What the label shows without its break points, and whether it fits the label.
    const auto shown = [&] { return text->text().remove(QChar(0x200B)); };
    const auto fits = [&] {
        const QRect room = text->contentsRect();
        return text->fontMetrics()
                   .boundingRect(QRect(0, 0, room.width(), 100000), Qt::TextWordWrap, text->text())
                   .height() <= room.height();
    };

    QTest::mouseClick(control(d, 401), Qt::LeftButton);
    clickField(*w, start);
    QTest::mouseClick(control(d, 440), Qt::LeftButton);
    ASSERT_EQ(d->mode(), MoveEntryDialog::Mode::Building);
    for (int i = 0; i < 7; ++i) {
        QTest::mouseClick(control(d, 422), Qt::LeftButton);
        unchanged();
        EXPECT_TRUE(fits()) << i;
        EXPECT_EQ(shown(), client::fromGame(d->line())) << i;
        EXPECT_EQ(text->toolTip(), client::fromGame(d->line()));
    }
    ASSERT_GT(d->line().size(), 125u);
    // Past what the rows hold, the newest tokens stay in view, the tooltip has the whole line.
    for (int i = 0; i < 40; ++i) QTest::mouseClick(control(d, 414), Qt::LeftButton);
    unchanged();
    EXPECT_TRUE(fits());
    EXPECT_TRUE(shown().startsWith(QChar(0x2026))) << shown().toStdString();
    EXPECT_TRUE(client::fromGame(d->line()).endsWith(shown().mid(1)));
    EXPECT_EQ(text->toolTip(), client::fromGame(d->line()));
}

// The entry opens beside the map in view, or on a screen without room beside it over the
// map's far side; never over the control panel on the left. (The placement's table test has
// the other shapes of screen; the test under a virtual display the first columns.)
TEST_F(MoveEntryTest, TheEntryLeavesTheControlsFree) {
    auto w = window();
    w->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(w.get()));
    w->dispatch(111);
    MoveEntryDialog* d = w->moveEntry();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(d));
    QWidget* view = w->mapPanel()->viewport();
    const QRect map(view->mapToGlobal(QPoint(0, 0)), view->size());
    const QRect controls(w->controlPanel()->mapToGlobal(QPoint(0, 0)), w->controlPanel()->size());
    ASSERT_GE(w->screen()->availableGeometry().width(), controls.width() + d->frameGeometry().width());
    EXPECT_FALSE(d->frameGeometry().intersects(controls));
    EXPECT_TRUE(d->frameGeometry().left() > map.right() || d->frameGeometry().right() == map.right())
        << d->frameGeometry().left() << " " << map.right();
}

// The clan on the start field has fewer people than typed: the estimate line says so while
// the count is typed and while the line is built.
TEST_F(MoveEntryTest, ACountLargerThanTheClanIsNamedAtOnce) {
    auto w = window();
    const FieldXY start = ownField(*w);
    const int people = w->state().player(0).clans[0].people();
    ASSERT_GT(people, 1);
    w->dispatch(111);
    MoveEntryDialog* d = w->moveEntry();
    auto* note = d->findChild<QLabel*>(QStringLiteral("peopleNote"));
    ASSERT_NE(note, nullptr);
    auto* count = control<QLineEdit>(d, 201);
    press(d, 401);
    emit w->mapPanel()->fieldPressed(start.x, start.y);
    const QString said = QStringLiteral("Die Sippe hat nur %1 Leute !").arg(people);
    QTest::keyClicks(count, QString::number(people));
    EXPECT_EQ(note->text(), QString());
    QTest::keyClicks(count, QStringLiteral("0"));
    EXPECT_EQ(note->text(), said);
    QTest::keyClick(count, Qt::Key_Backspace);
    EXPECT_EQ(note->text(), QString());
    QTest::keyClicks(count, QStringLiteral("1"));  // people * 10 + 1
    QTest::keyClick(count, Qt::Key_Return);
    ASSERT_EQ(d->mode(), MoveEntryDialog::Mode::Building);
    EXPECT_EQ(note->text(), said);
    press(d, 407);
    EXPECT_EQ(note->text(), said);
    press(d, 438);
    EXPECT_EQ(note->text(), QString());
    // "alle" is the whole clan.
    press(d, 401);
    emit w->mapPanel()->fieldPressed(start.x, start.y);
    QTest::keyClicks(count, QStringLiteral("alle"));
    EXPECT_EQ(note->text(), QString());
}

// A character Windows-1252 has no byte for is named before anything is written; "€" has one.
TEST_F(MoveEntryTest, CharactersTheMoveFileCannotHoldAreNamedBeforeSaving) {
    auto w = window();
    const fs::path file = game_ / moveFileName(2, 1);
    MessageDialog d(presenter_, *withNames(*w), 1, game_, moveFileName(2, 1));
    d.findChild<QRadioButton*>(QStringLiteral("112"))->setChecked(true);
    auto* text = d.findChild<QPlainTextEdit*>(QStringLiteral("201"));
    auto* hint = d.findChild<QLabel*>(QStringLiteral("unsendable"));
    ASSERT_NE(hint, nullptr);
    // Typed: "€" has a byte, "→" none.
    for (const QString& typed : {QStringLiteral("5 "), QString::fromUtf8("€"), QStringLiteral(" nach "), QString::fromUtf8("→")}) {
        QKeyEvent key(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, typed);
        QApplication::sendEvent(text, &key);
    }
    EXPECT_EQ(text->toPlainText(), QString::fromUtf8("5 € nach →"));
    EXPECT_FALSE(hint->isHidden());
    EXPECT_TRUE(hint->text().contains(QString::fromUtf8("→")));
    EXPECT_FALSE(hint->text().contains(QString::fromUtf8("€")));
    text->setPlainText(QString::fromUtf8("5 € nach → Osten\nund ← zurück → ") + QString::fromUcs4(U"\U0001F600", 1));
    d.send();
    EXPECT_FALSE(fs::exists(file));
    EXPECT_NE(d.result(), QDialog::Accepted);
    ASSERT_FALSE(presenter_.boxes.empty());
    const QString box = presenter_.boxes.back().text;
    EXPECT_TRUE(box.contains(QString::fromUtf8("→ ← ") + QString::fromUcs4(U"\U0001F600", 1))) << box.toStdString();
    EXPECT_FALSE(box.contains(QString::fromUtf8("€")));
    // Replaced, the message goes as typed.
    text->setPlainText(QString::fromUtf8("5 € nach Osten"));
    EXPECT_TRUE(hint->isHidden());
    d.send();
    EXPECT_EQ(readFile(file), "Tweet:alle:5 \x80 nach Osten\r\n");
}

// Before the first meeting the lists have nobody to offer: both dialogs say why, and a
// message to all still goes.
TEST_F(MoveEntryTest, WithNoRealmMetTheDialogsSaySoAndAMessageToAllGoes) {
    auto w = window();
    const fs::path file = game_ / moveFileName(2, 1);
    auto alone = std::make_unique<GameState>(w->state());
    for (int p = 1; p <= alone->playerLimit(); ++p) {
        alone->player(p).playerName.clear();
        alone->player(p).realName.clear();
    }
    const QString said = QString::fromUtf8("Dein Reich ist noch keinem anderen Reich begegnet.");
    {
        MessageDialog d(presenter_, *alone, 1, game_, moveFileName(2, 1));
        auto* note = d.findChild<QLabel*>(QStringLiteral("noRealmMet"));
        ASSERT_NE(note, nullptr);
        EXPECT_FALSE(note->isHidden());
        EXPECT_TRUE(note->text().startsWith(said));
        EXPECT_EQ(d.findChild<QListWidget*>(QStringLiteral("136"))->count(), 0);
        // With nobody to choose, the message goes to all unless the player says otherwise.
        EXPECT_TRUE(d.findChild<QRadioButton*>(QStringLiteral("112"))->isChecked());
        d.findChild<QPlainTextEdit*>(QStringLiteral("201"))->setPlainText(QStringLiteral("Hallo"));
        d.send();
        EXPECT_EQ(readFile(file), "Tweet:alle:Hallo\r\n");
    }
    {
        AllyList allies;
        AllianceDialog d(presenter_, *alone, allies, game_, moveFileName(2, 1));
        auto* note = d.findChild<QLabel*>(QStringLiteral("noRealmMet"));
        ASSERT_NE(note, nullptr);
        EXPECT_FALSE(note->isHidden());
        EXPECT_TRUE(note->text().startsWith(said));
    }
    // Once a realm is met, nothing is said.
    const auto met = withNames(*w);
    MessageDialog message(presenter_, *met, 1, game_, moveFileName(2, 1));
    EXPECT_TRUE(message.findChild<QLabel*>(QStringLiteral("noRealmMet"))->isHidden());
    EXPECT_TRUE(message.findChild<QRadioButton*>(QStringLiteral("111"))->isChecked());
    AllyList allies;
    AllianceDialog alliance(presenter_, *met, allies, game_, moveFileName(2, 1));
    EXPECT_TRUE(alliance.findChild<QLabel*>(QStringLiteral("noRealmMet"))->isHidden());
}

}  // namespace
}  // namespace torvinel::moveentry
