// The move entry, messages, alliances and the clipboard in the real main window on a small
// game made by torvinel-gm: lines built from map clicks, the tie to the latest round,
// deleting, tweets, allies, the upload after the dialogs and the copied move.
#include <QApplication>
#include <QClipboard>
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
        w->setSession("Anna", false, server == nullptr);
        GameToLoad g;
        g.folder = game_;
        g.position = 1;
        g.round = round;
        g.latestRound = 2;
        EXPECT_TRUE(w->loadGame(g));
        return w;
    }

    // The first own clan's field.
    static FieldXY ownField(const MainWindow& w) { return parseCoord(w.state().player(0).clans[0].position()); }

    // The player's view with two realms met, one with an umlaut in its name.
    static std::unique_ptr<GameState> withNames(const MainWindow& w) {
        auto state = std::make_unique<GameState>(w.state());
        state->player(2).playerName = "J\xf6rg";
        state->player(3).playerName = "Bernd";
        return state;
    }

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

    template <typename T = QPushButton>
    static T* control(QWidget* dialog, int number) {
        T* widget = dialog->findChild<T*>(QString::number(number));
        EXPECT_NE(widget, nullptr) << number;
        return widget;
    }
    static void press(QWidget* dialog, int number) { control(dialog, number)->click(); }

    std::string moveFile(int round) const {
        const fs::path file = game_ / moveFileName(round, 1);
        return fs::exists(file) ? readFile(file) : std::string("<none>");
    }
    bool boxed(const QString& text) const {
        for (const auto& box : presenter_.boxes)
            if (box.text == text) return true;
        return false;
    }

    ScratchDir dir_;
    fs::path game_;
    RecordingPresenter presenter_;
};

TEST_F(MoveEntryTest, ALineBuiltByClicksAndATypedCountIsSavedInTheLatestRound) {
    auto w = window();
    const FieldXY start = ownField(*w);
    // Three columns to one side and one row to another, whichever stays on the map.
    const int dx = start.x + 3 <= w->state().mapWidth ? 3 : -3;
    const int dy = start.y + 1 <= w->state().mapHeight ? 1 : -1;
    const FieldXY target{start.x + dx, start.y + dy};
    const std::string walk = dx > 0 ? ",o,o,o" : ",w,w,w";

    // The estimate reads the symbols the map shows.
    ASSERT_NE(w->mapPanel()->model(), nullptr);
    EXPECT_EQ(w->state().surface[target], w->mapPanel()->model()->surface[target]);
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
    EXPECT_EQ(d->mode(), MoveEntryDialog::Mode::WaitingForStart);
    EXPECT_TRUE(boxed(QString::fromUtf8("Auf diesem Feld steht keine eigene Sippe !")));
    emit map->fieldPressed(start.x, start.y);
    ASSERT_EQ(d->mode(), MoveEntryDialog::Mode::WaitingForCount);
    EXPECT_EQ(control<QLabel>(d, 301)->text(), QString::fromUtf8("Gib die Zahl der Leute ein !"));
    EXPECT_EQ(d->line(), formatCoord(start) + ",");

    // A word without a number is no count; "Alle" is everybody.
    control<QLineEdit>(d, 201)->setText(QStringLiteral("zehn"));
    emit map->fieldPressed(target.x, target.y);
    EXPECT_EQ(d->mode(), MoveEntryDialog::Mode::WaitingForCount);
    EXPECT_EQ(d->line(), formatCoord(start) + ",");
    control<QLineEdit>(d, 201)->setText(QStringLiteral("Alle"));
    emit map->fieldPressed(target.x, target.y);
    EXPECT_EQ(d->mode(), MoveEntryDialog::Mode::Building);
    EXPECT_EQ(d->line(), formatCoord(start) + ",alle" + walk);

    // A double click on the group's field: its own press walks nowhere, then the line is saved.
    emit map->fieldPressed(target.x, start.y);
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
        int mainTop;  // relative to the screen's bottom, less the entry's full height
        bool fits;
    };
    w->dispatch(111);
    MoveEntryDialog* d = w->moveEntry();
    ASSERT_NE(d, nullptr);
    const int full = d->sizeHint().height(), least = d->minimumSizeHint().height();
    ASSERT_LT(least, full - 20);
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
            EXPECT_EQ(d->height(), least);
        }
        EXPECT_TRUE(control(d, 181)->isVisible());
        d->hide();
    }
}

TEST_F(MoveEntryTest, TheEstimateShowsQuestionMarksPastFireBattleOrRainAndALowerBoundPastAnUnseenField) {
    struct Case {
        char first, second;
        const char* shown;
    };
    // Water costs 10 steps; what lies past an unseen field is at least that.
    const Case cases[] = {{'f', 'w', "???"}, {'k', 'w', "???"}, {'r', 'w', "???"}, {'w', ' ', "> 10"}, {'w', 'w', "20"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.shown);
        auto w = window();
        const FieldXY start = ownField(*w);
        const int dx = start.x + 2 <= w->state().mapWidth ? 1 : -1;
        const FieldXY one{start.x + dx, start.y}, two{start.x + 2 * dx, start.y};
        // What the player's map shows on the two fields the line walks over.
        auto& state = const_cast<GameState&>(w->state());
        state.surface[one] = c.first;
        state.surface[two] = c.second;

        w->dispatch(111);
        MoveEntryDialog* d = w->moveEntry();
        ASSERT_NE(d, nullptr);
        press(d, 401);
        emit w->mapPanel()->fieldPressed(start.x, start.y);
        control<QLineEdit>(d, 201)->setText(QStringLiteral("5"));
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
    EXPECT_EQ(d->line(), formatCoord(start) + ",0012");
    press(d, 439);
    EXPECT_TRUE(boxed(QString::fromUtf8("Befehlszeile ist zu kurz !\nSie wird nicht gespeichert.")));
    EXPECT_EQ(moveFile(2), "<none>");

    press(d, 401);
    emit w->mapPanel()->fieldPressed(start.x, start.y);
    press(d, 440);  // empty: everybody
    press(d, 407);
    EXPECT_EQ(control<QLabel>(d, 303)->text(), QStringLiteral("1"));
    // A right click on the map finishes the line.
    emit w->mapPanel()->fieldRightPressed(start.x, start.y);
    EXPECT_EQ(moveFile(2), formatCoord(start) + ",alle,p\r\n");
}

TEST_F(MoveEntryTest, AnOlderRoundOnDisplayDisablesTheEntryAndItsFileStaysUntouched) {
    const std::string oldRound = moveFile(1);
    auto w = window();
    const FieldXY start = ownField(*w);
    w->dispatch(111);
    MoveEntryDialog* d = w->moveEntry();
    press(d, 401);
    emit w->mapPanel()->fieldPressed(start.x, start.y);
    ASSERT_EQ(d->mode(), MoveEntryDialog::Mode::WaitingForCount);

    QTest::mouseClick(w->controlPanel()->button(403), Qt::LeftButton);  // "<<"
    ASSERT_EQ(w->displayedRound(), 1);
    EXPECT_TRUE(d->isVisible());
    EXPECT_FALSE(d->entryActive());
    for (int number : {401, 402, 405, 407, 439, 440}) EXPECT_FALSE(control(d, number)->isEnabled()) << number;
    EXPECT_FALSE(control<QLineEdit>(d, 201)->isEnabled());
    emit w->mapPanel()->fieldPressed(start.x, start.y);
    emit w->mapPanel()->fieldDoubleClicked(start.x, start.y);
    press(d, 439);
    EXPECT_EQ(moveFile(1), oldRound);
    EXPECT_EQ(d->mode(), MoveEntryDialog::Mode::Ready);

    // Back at the latest round the entry works again, into that round's file.
    QTest::mouseClick(w->controlPanel()->button(404), Qt::LeftButton);  // ">>"
    ASSERT_EQ(w->displayedRound(), 2);
    EXPECT_TRUE(control(d, 401)->isEnabled());
    emit w->mapPanel()->fieldDoubleClicked(start.x, start.y);
    EXPECT_EQ(d->mode(), MoveEntryDialog::Mode::WaitingForCount);
}

TEST_F(MoveEntryTest, AnotherGameClosesTheEntryWithoutSending) {
    ScratchDir serverRoot;
    const fs::path serverGame = serverRoot / "html/Torvinel/Games/Nebelsee";
    fs::create_directories(serverGame);
    auto server = std::make_shared<client::test::CountingServer>(serverRoot.path());
    const fs::path other = dir_ / "Games" / "Zweiter";
    fs::copy(playedGame(), other);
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
    press(d, 402);
    EXPECT_TRUE(boxed(QString::fromUtf8("Keine Eintragung ausgewählt !")));
    list->setCurrentRow(2);
    press(d, 402);
    EXPECT_EQ(moveFile(2), "ab002,alle,s\r\nab001,alle,n\r\nab003,0010,o\r\n");
    EXPECT_EQ(list->currentRow(), 2);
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
        press(d, 402);
    }
    EXPECT_EQ(moveFile(2), move);
    EXPECT_TRUE(boxed(QString::fromUtf8("Datei mit den Zügen kann nicht geöffnet werden !")));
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
    writeFile(game_ / moveFileName(2, 1), move);
    w->dispatch(111);
    MoveEntryDialog* d = w->moveEntry();
    d->findChild<QPushButton*>(QStringLiteral("checkMove"))->click();
    auto* list = control<QListWidget>(d, 136);
    ASSERT_EQ(list->count(), 1);
    EXPECT_TRUE(list->item(0)->text().startsWith(client::fromGame(formatCoord(empty)) + QStringLiteral(",alle,n   <-- "))) << list->item(0)->text().toStdString();

    presenter_.boxes.clear();
    press(d, 181);  // "Schließen" sends
    EXPECT_FALSE(d->isVisible());
    bool warned = false;
    for (const auto& box : presenter_.boxes) warned = warned || box.text.contains(QStringLiteral("Zeile 1:"));
    EXPECT_TRUE(warned);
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
    QTimer::singleShot(0, [] {
        QWidget* modal = QApplication::activeModalWidget();
        ASSERT_NE(modal, nullptr);
        modal->findChild<QPlainTextEdit*>(QStringLiteral("201"))
            ->setPlainText(QString::fromUtf8("Hallo\nÜber den Fluss\n\nkommt Hilfe\n\n\n"));
        modal->findChild<QRadioButton*>(QStringLiteral("112"))->setChecked(true);
        modal->findChild<QPushButton*>(QStringLiteral("181"))->click();
    });
    w->dispatch(624);
    const std::string expected = "Tweet:alle:Hallo\r\nTweet:alle:&Über den Fluss\r\nTweet:alle:& \r\nTweet:alle:&kommt Hilfe\r\n"_cp;
    EXPECT_EQ(moveFile(2), expected);
    EXPECT_EQ(readFile(serverRoot / "html/Torvinel/Games/Nebelsee" / moveFileName(2, 1)), expected);
}

TEST_F(MoveEntryTest, AMessageNeedsARecipientAndText) {
    auto w = window();
    const fs::path file = game_ / moveFileName(2, 1);
    const auto state = withNames(*w);
    MessageDialog d(presenter_, *state, 1, game_, moveFileName(2, 1));
    d.findChild<QPlainTextEdit*>(QStringLiteral("201"))->setPlainText(QStringLiteral("Hallo"));
    d.send();  // nobody chosen
    EXPECT_TRUE(boxed(QString::fromUtf8("Wähle einen Mitspieler aus der Liste !")));
    d.findChild<QRadioButton*>(QStringLiteral("112"))->setChecked(true);
    d.findChild<QPlainTextEdit*>(QStringLiteral("201"))->setPlainText(QStringLiteral("\n\n"));
    d.send();
    EXPECT_FALSE(fs::exists(file));
    EXPECT_NE(d.result(), QDialog::Accepted);
    // A named recipient from the list.
    d.findChild<QRadioButton*>(QStringLiteral("111"))->setChecked(true);
    auto* list = d.findChild<QListWidget*>(QStringLiteral("136"));
    ASSERT_GE(list->count(), 2);
    EXPECT_EQ(list->item(0)->text(), QString::fromUtf8("Jörg"));
    list->setCurrentRow(0);
    d.findChild<QPlainTextEdit*>(QStringLiteral("201"))->setPlainText(QStringLiteral("Gruss"));
    d.send();
    EXPECT_EQ(readFile(file), "Tweet:J\xf6rg:Gruss\r\n");
    EXPECT_EQ(d.result(), QDialog::Accepted);
}

TEST_F(MoveEntryTest, ALongMessageGoesOnInAmpersandLinesAndAColonInTheRecipientIsRefused) {
    auto w = window();
    const fs::path file = game_ / moveFileName(2, 1);
    auto state = withNames(*w);
    state->player(3).playerName = "Ber:nd";
    MessageDialog d(presenter_, *state, 1, game_, moveFileName(2, 1));
    auto* list = d.findChild<QListWidget*>(QStringLiteral("136"));
    auto* text = d.findChild<QPlainTextEdit*>(QStringLiteral("201"));
    d.findChild<QRadioButton*>(QStringLiteral("111"))->setChecked(true);
    QListWidgetItem* colon = nullptr;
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
        std::string rest = line.substr(11);
        if (lines > 0) {
            ASSERT_TRUE(rest.starts_with('&')) << line;
            rest.erase(0, 1);
        }
        joined += rest;
        begin = end + 2;
    }
    EXPECT_GE(lines, 3);
    // Pieces break at blanks, which the break itself stands for.
    std::erase(joined, ' ');
    std::erase(words, ' ');
    EXPECT_EQ(joined, words);
}

TEST_F(MoveEntryTest, AnAllyTwiceIsOneLineAndRemovingWritesBundMinus) {
    auto w = window();
    const auto state = withNames(*w);
    AllyList allies;
    AllianceDialog d(presenter_, *state, allies, game_, moveFileName(2, 1));
    auto* players = d.findChild<QListWidget*>(QStringLiteral("136"));
    auto* list = d.findChild<QListWidget*>(QStringLiteral("137"));
    ASSERT_GT(players->count(), 1);
    const std::string name = client::toGame(players->item(1)->text());
    d.enter();
    EXPECT_TRUE(boxed(QString::fromUtf8("Wähle einen Mitspieler aus der Liste !")));
    players->setCurrentRow(1);
    d.enter();
    d.enter();
    EXPECT_EQ(moveFile(2), "Bund+:" + name + "\r\n");
    EXPECT_EQ(allies.count, 1);
    ASSERT_EQ(list->count(), 1);
    d.remove();
    EXPECT_TRUE(boxed(QString::fromUtf8("Wähle einen Verbündeten aus der Liste !")));
    list->setCurrentRow(0);
    d.remove();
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
    const int allies = w->allies().count;
    QTimer::singleShot(0, [] {
        QWidget* modal = QApplication::activeModalWidget();
        ASSERT_NE(modal, nullptr);
        modal->findChild<QListWidget*>(QStringLiteral("136"))->setCurrentRow(0);
        modal->findChild<QPushButton*>(QStringLiteral("401"))->click();
        modal->findChild<QPushButton*>(QStringLiteral("181"))->click();
    });
    w->dispatch(625);
    ASSERT_NE(moveFile(2), "<none>");
    EXPECT_EQ(readFile(serverRoot / "html/Torvinel/Games/Nebelsee" / moveFileName(2, 1)), moveFile(2));
    EXPECT_EQ(w->allies().count, allies + 1);
}

TEST_F(MoveEntryTest, TheCopiedMoveIsTheFileLineForLineWithUmlauts) {
    auto w = window();
    QTest::mouseClick(w->controlPanel()->button(417), Qt::LeftButton);
    EXPECT_TRUE(boxed(QStringLiteral("Du hast noch keinen Zug erstellt !")));

    writeFile(game_ / moveFileName(2, 1), "ab001,alle,n\r\nBund+:J\xf6rg\r\n");
    QGuiApplication::clipboard()->clear();
    QTest::mouseClick(w->controlPanel()->button(417), Qt::LeftButton);
    EXPECT_TRUE(boxed(QStringLiteral("Dein Zug wurde in die Zwischenablage kopiert")));
    const QString expected = QStringLiteral("----------\nSpiel : %1\nSpielername : %2\nSpielernummer : 1\nRunde : 2\n"
                                            "----------\nDateiname : zug02_01.txt\n----------\n")
                                 .arg(client::fromGame(w->gameName()))
                                 .arg(client::fromGame(w->state().player(0).playerName.view())) +
                             QString::fromUtf8("ab001,alle,n\nBund+:Jörg\n----------\n");
    EXPECT_EQ(QGuiApplication::clipboard()->text(), expected);
}

}  // namespace
}  // namespace torvinel::moveentry
