#include "desktop/game_text.h"
#include "client/main_window.h"
#include "desktop/presenter.h"

#include <gtest/gtest.h>

#include "state/text.h"

namespace torvinel::client {
namespace {

TEST(GameTextTest, ConvertsBetweenWindows1252AndQt) {
    const std::string cp = "Zug ist bereits übertragen"_cp;
    EXPECT_EQ(fromGame(cp), QString::fromUtf8("Zug ist bereits übertragen"));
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

TEST(MainWindowTest, AnUnknownCommandSaysItIsNotFinished) {
    RecordingPresenter presenter;
    MainWindow window(presenter);
    window.dispatch(9999);
    ASSERT_EQ(presenter.boxes.size(), 1u);
    EXPECT_EQ(presenter.boxes[0].kind, BoxKind::Information);
    EXPECT_TRUE(presenter.boxes[0].title.isEmpty());
    EXPECT_EQ(presenter.boxes[0].text, QStringLiteral("Diese Funktion ist leider noch nicht fertiggestellt !"));
}

}  // namespace
}  // namespace torvinel::client
