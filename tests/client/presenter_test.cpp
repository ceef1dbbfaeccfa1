/*
 * Checks how text and messages reach the user: the conversion between the game's Windows-1252
 * strings and Qt's Unicode strings, the boxes a presenter shows, and the German wording of Qt's
 * own dialogs. Two tests pass a RecordingPresenter to the code under test and then read back the
 * boxes it collected, so nothing waits for a click. The dialog test opens real modal windows
 * instead; a timer queued beforehand reads and closes each one from inside its event loop.
 */
#include "desktop/game_text.h"
#include "client/desktop_app.h"
#include "client/main_window.h"
#include "client/message_box_presenter.h"
#include "desktop/presenter.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>

#include <gtest/gtest.h>

#include "state/text.h"

namespace torvinel::client {
namespace {

TEST(GameTextTest, ConvertsBetweenWindows1252AndQt) {
    const std::string cp = "Zug ist bereits übertragen"_cp;
    EXPECT_EQ(fromGame(cp), QString::fromUtf8("Zug ist bereits übertragen"));
    // The low quotation marks and the euro sign exist in Windows-1252 but not in Latin-1, so a
    // plain Latin-1 conversion would fail here.
    EXPECT_EQ(toGame(QString::fromUtf8("Jörg „x“ €")), "Jörg „x“ €"_cp);
    // A character Windows-1252 cannot hold becomes '?'.
    EXPECT_EQ(toGame(QString::fromUtf8("a→b")), "a?b");
    EXPECT_FALSE(fitsGameText(QString::fromUtf8("a→b")));
    EXPECT_TRUE(fitsGameText(QString::fromUtf8("Über")));
}

TEST(PresenterTest, EngineNoticesBecomeBoxesWithAnEmptyTitle) {
    RecordingPresenter presenter;
    NoticeSink& sink = presenter;
    sink.notice(NoticeKind::Warning, "Zug ist bereits übertragen"_cp);
    ASSERT_EQ(presenter.boxes.size(), 1u);
    EXPECT_EQ(presenter.boxes[0].kind, BoxKind::Warning);
    EXPECT_TRUE(presenter.boxes[0].title.isEmpty());
    EXPECT_EQ(presenter.boxes[0].text, QString::fromUtf8("Zug ist bereits übertragen"));
}

// Qt's own buttons and dialogs speak German as the program does (the test program loads the
// translations as the desktop program does).
TEST(PresenterTest, QtsOwnButtonsAndTheFileDialogAreGerman) {
    ASSERT_TRUE(useGermanTexts()) << "Qt's German translations are not installed";
    // Strips the '&' that marks a shortcut key and sorts the texts, so the comparison does not
    // depend on the order in which a platform lays out its buttons.
    const auto visibleButtons = [](QWidget* modal) {
        QStringList texts;
        for (QAbstractButton* b : modal->findChildren<QAbstractButton*>())
            if (b->isVisible() && !b->text().isEmpty()) texts.append(b->text().remove(QLatin1Char('&')));
        texts.sort();
        return texts;
    };
    MessageBoxPresenter boxes;
    QStringList question;
    // Must be queued before ask(), which blocks until the box closes; the callback runs in the
    // box's own event loop.
    QTimer::singleShot(0, [&] {
        QWidget* modal = QApplication::activeModalWidget();
        ASSERT_NE(modal, nullptr);
        question = visibleButtons(modal);
        static_cast<QMessageBox*>(modal)->button(QMessageBox::No)->click();
    });
    EXPECT_FALSE(boxes.ask(QString(), QStringLiteral("Kein Drucker. Als PDF speichern ?")));
    EXPECT_EQ(question, (QStringList{QStringLiteral("Ja"), QStringLiteral("Nein")}));

    // The file dialog as the map's PDF asks for it (Qt's own dialog where the platform has none).
    QStringList fileButtons, fileLabels;
    QTimer::singleShot(0, [&] {
        QWidget* modal = QApplication::activeModalWidget();
        ASSERT_NE(modal, nullptr);
        fileButtons = visibleButtons(modal);
        for (QLabel* l : modal->findChildren<QLabel*>())
            if (l->isVisible()) fileLabels.append(l->text().remove(QLatin1Char('&')));
        // Ends the dialog without choosing a file, which lets the blocked getSaveFileName()
        // return.
        static_cast<QDialog*>(modal)->reject();
    });
    // Qt's own dialog is required: a native one is no QWidget, so the callback could not find its
    // buttons and labels.
    QFileDialog::getSaveFileName(nullptr, QStringLiteral("Als PDF speichern"), QStringLiteral("Inselkarte.pdf"),
                                 QStringLiteral("PDF (*.pdf)"), nullptr, QFileDialog::DontUseNativeDialog);
    EXPECT_TRUE(fileButtons.contains(QStringLiteral("Abbrechen"))) << fileButtons.join(u'|').toStdString();
    EXPECT_TRUE(fileButtons.contains(QStringLiteral("Speichern"))) << fileButtons.join(u'|').toStdString();
    EXPECT_FALSE(fileButtons.contains(QStringLiteral("Cancel")));
    EXPECT_TRUE(fileLabels.contains(QStringLiteral("Dateiname:"))) << fileLabels.join(u'|').toStdString();
}

TEST(MainWindowTest, AnUnknownCommandSaysItIsNotFinished) {
    RecordingPresenter presenter;
    MainWindow window(presenter);
    // No command has the number 9999, so dispatch() ends in its fallback message.
    window.dispatch(9999);
    ASSERT_EQ(presenter.boxes.size(), 1u);
    EXPECT_EQ(presenter.boxes[0].kind, BoxKind::Information);
    EXPECT_TRUE(presenter.boxes[0].title.isEmpty());
    EXPECT_EQ(presenter.boxes[0].text, QStringLiteral("Diese Funktion ist leider noch nicht fertiggestellt !"));
}

}  // namespace
}  // namespace torvinel::client
