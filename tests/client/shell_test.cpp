// The shell's rules without a window: geometry, titles, numbers, zoom, where games are found.
#include "client/shell.h"

#include <gtest/gtest.h>

#include "client/info_dialog.h"
#include "desktop_support.h"
#include "state/text.h"

namespace torvinel::client {
namespace {

using test::ScratchDir;

TEST(ShellGeometryTest, MainWindowAndPanels) {
    // The expected values are 2% of the area for left and top, 96% of its width and 92% of its
    // height, with fractions dropped: 1366 wide gives 27.32 and 1311.36, hence 27 and 1311.
    EXPECT_EQ(mainWindowGeometry(QRect(0, 0, 800, 600)), QRect(16, 12, 768, 552));
    EXPECT_EQ(mainWindowGeometry(QRect(0, 0, 1366, 768)), QRect(27, 15, 1311, 706));

    // The window grows to the height its panels need where the free area has room, and its
    // frame is kept within the area.
    struct Fit {
        // The client rectangle excludes the frame, so the margins have to fit into the area around
        // it; the expected rectangle is again without the frame.
        QRect client;
        int needed;
        QMargins frame;
        QRect area;
        QRect expected;
    } fits[] = {
        {QRect(27, 15, 1311, 706), 700, {}, QRect(0, 0, 1366, 768), QRect(27, 15, 1311, 706)},
        {QRect(27, 15, 1311, 706), 740, {}, QRect(0, 0, 1366, 768), QRect(27, 15, 1311, 740)},
        {QRect(27, 15, 1311, 706), 760, {}, QRect(0, 0, 1366, 768), QRect(27, 8, 1311, 760)},
        {QRect(27, 15, 1311, 706), 900, {}, QRect(0, 0, 1366, 768), QRect(27, 0, 1311, 768)},
        {QRect(27, 35, 1311, 706), 740, QMargins(4, 20, 4, 4), QRect(0, 0, 1366, 768), QRect(27, 24, 1311, 740)},
        {QRect(27, 35, 1311, 706), 900, QMargins(4, 20, 4, 4), QRect(0, 0, 1366, 768), QRect(27, 20, 1311, 744)},
        // A panel of the desktop at the bottom; a window wider than the area.
        {QRect(27, 15, 1311, 706), 700, {}, QRect(0, 0, 1366, 728), QRect(27, 15, 1311, 706)},
        {QRect(27, 15, 1311, 706), 740, {}, QRect(0, 0, 1366, 728), QRect(27, 0, 1311, 728)},
        {QRect(10, 10, 1500, 500), 400, QMargins(4, 20, 4, 4), QRect(0, 0, 1366, 768), QRect(4, 20, 1358, 500)},
    };
    // A window that is tall enough keeps its height; otherwise it grows, and moves up only when
    // its bottom would leave the area. With 760 needed, 15 + 760 passes 768, so the top becomes
    // 768 - 760 = 8. With a frame of 20 above and 4 below, 740 ends at 764 and starts at 24, while
    // 900 is cut to 768 - 24 = 744.
    for (const Fit& f : fits) EXPECT_EQ(fitOnScreen(f.client, f.needed, f.frame, f.area), f.expected) << f.needed;

    // The left column is 300 wide. The control panel takes its 340 at the bottom, the info panel
    // the remaining 700 - 340 = 360 above it, and the map the other 700 of the width at full
    // height.
    const PanelPlaces places = layoutPanels(1000, 700, 300, 340);
    EXPECT_EQ(places.info, QRect(0, 0, 300, 360));
    EXPECT_EQ(places.control, QRect(0, 360, 300, 340));
    EXPECT_EQ(places.map, QRect(300, 0, 700, 700));
}

TEST(ShellTitleTest, EveryForm) {
    const std::string anna = "Anna", game = "Nebelsee";
    struct Case {
        TitleForm form;
        bool master;
        const char* expected;
    } cases[] = {
        {TitleForm::StartUp, false, "Torvinel Version 6.22 Rev.5 - \"Nebelsee\" - Anna (Position 3) - Runde 4"},
        {TitleForm::NextRound, false, "Torvinel Version 6.22 Rev.5 - \"Nebelsee\" -  Anna (Position 3) - Runde 4"},
        {TitleForm::GameList, false, "Torvinel \"Nebelsee\" - (Anna, Position 3) - Runde 4"},
        {TitleForm::StartUp, true, "Torvinel Version 6.22 Rev.5 - \"Nebelsee\" - (Spielleiter) - Runde 4"},
        {TitleForm::NextRound, true, "Torvinel Version 6.22 Rev.5 - \"Nebelsee\" - (Spielleiter) - Runde 4"},
        {TitleForm::GameList, true, "Torvinel \"Nebelsee\" - (Spielleiter) - Runde 4"},
    };
    // The same name, position and round go into each case; the game master's titles drop the name
    // and position. The comparison is exact, including the two spaces before the player's name in
    // the NextRound form.
    for (const Case& c : cases)
        EXPECT_EQ(windowTitle(c.form, c.master, game, anna, 3, 4), QString::fromUtf8(c.expected));
    EXPECT_EQ(evaluationTitle(true, anna, 5), QStringLiteral("Torvinel Explorer - (Spielleiter) - Runde 5"));
    // The name goes in as Windows-1252 game text and has to come out as Unicode in the title.
    EXPECT_EQ(evaluationTitle(false, "Jörg"_cp, 5), QString::fromUtf8("Torvinel Explorer - (Jörg) - Runde 5"));
    EXPECT_EQ(aboutVersionText(), QString::fromUtf8("Benutzeroberfläche Version 6.22 Rev. 5 (19.05.2016)"));
}

TEST(ShellNumbersTest, StocksAndThePlayersOwnPeople) {
    EXPECT_EQ(stockText(1200, 300, 250), QStringLiteral("1200  (+300 / -250)"));
    auto state = torvinel::test::makeState();
    PlayerState& own = state->player(0);
    // The client's own clans count from 0.
    own.clanCount = 2;
    // Three records are filled although clanCount is 2, so the third must stay out of the sum: two
    // equal template records give 2000, a third would make it 3000.
    own.clans[0] = ClanRecord::fromTemplate();
    own.clans[1] = ClanRecord::fromTemplate();
    own.clans[2] = ClanRecord::fromTemplate();
    EXPECT_EQ(ownPeople(*state, false), 2000);
}

TEST(ShellZoomTest, FloorAndCapByClamping) {
    // The starts include values between steps and one already at the floor; repeated steps must
    // end exactly on the floor, neither below it nor stuck just above.
    for (double start : {1.0, 1.5, 0.45, 0.4}) {
        double g = start;
        for (int i = 0; i < 40; ++i) g = zoomOut(g);
        EXPECT_DOUBLE_EQ(g, kZoomFloor) << start;
        EXPECT_EQ(zoomText(g), QStringLiteral("0.4"));
    }
    double g = 1.0;
    for (int i = 0; i < 500; ++i) g = zoomIn(g);
    EXPECT_DOUBLE_EQ(g, kZoomCap);
    EXPECT_EQ(zoomText(g), QStringLiteral("10.0"));
    EXPECT_EQ(zoomText(1.0), QStringLiteral("1.0"));
    // From the settings file: huge values capped, tiny ones raised, none reset.
    EXPECT_DOUBLE_EQ(zoomFromSettings(1e30), 10.0);
    // The lower limit for a stored value is 0.1, below the 0.4 at which zooming out stops, so the
    // two ranges must not be merged.
    EXPECT_DOUBLE_EQ(zoomFromSettings(1e-300), 0.1);
    // Zero is not raised to 0.1 like other tiny values but becomes the normal zoom of 1.0.
    EXPECT_DOUBLE_EQ(zoomFromSettings(0.0), 1.0);
    EXPECT_DOUBLE_EQ(zoomFromSettings(2.5), 2.5);
}

TEST(ShellPathsTest, OneGamesRoot) {
    exchange::Settings settings;
    // Without a data path: beside a program folder it may write to (an installed one is in
    // the install paths' tests).
    ScratchDir program;
    EXPECT_EQ(gamesRootFor(program.path(), settings), program / "Games");
    // A data path takes precedence over the program folder. One trailing separator of either kind
    // is dropped before "Games" is appended; a backslash left in place would be part of the folder
    // name on Linux.
    settings.dataPath = "/srv/t/";
    EXPECT_EQ(gamesRootFor("/opt/t", settings), std::filesystem::path("/srv/t/Games"));
    settings.dataPath = "/srv/t\\";
    EXPECT_EQ(gamesRootFor("/opt/t", settings), std::filesystem::path("/srv/t/Games"));
}

TEST(ShellPathsTest, FlatLayoutSearchTakesTheLastPositionAndItsHighestRound) {
    ScratchDir games;
    EXPECT_FALSE(findFlatLayoutResult(games.path()));
    // The names read as round, then position: res07_05.dat is round 7 of position 5. The position
    // decides first and the round second, and the content "x" shows that the search goes by names
    // alone. runde009.dat is no result file, otherwise round 9 would win.
    games.write("res04_03.dat", "x");
    games.write("res07_05.dat", "x");
    games.write("Res02_05.DAT", "x");
    games.write("runde009.dat", "x");
    auto found = findFlatLayoutResult(games.path());
    ASSERT_TRUE(found);
    EXPECT_EQ(found->position, 5);
    EXPECT_EQ(found->round, 7);
    // Position 12 and rounds above 100 are looked for too.
    games.write("res150_12.dat", "x");
    found = findFlatLayoutResult(games.path());
    ASSERT_TRUE(found);
    EXPECT_EQ(found->position, 12);
    EXPECT_EQ(found->round, 150);
    // Position 13 is nobody's.
    games.write("res200_13.dat", "x");
    EXPECT_EQ(findFlatLayoutResult(games.path())->position, 12);
}

TEST(ShellPathsTest, AGameFolderOpenedDirectly) {
    ScratchDir dir;
    std::string error;
    // The optional arguments are the round and then the position. A failure returns nothing and
    // puts the reason into error, which differs for a missing folder and for one without game
    // files.
    EXPECT_FALSE(findFolderView(dir / "missing", std::nullopt, std::nullopt, error));
    EXPECT_NE(error.find("no game folder"), std::string::npos);
    EXPECT_FALSE(findFolderView(dir.path(), std::nullopt, std::nullopt, error));
    EXPECT_NE(error.find("no result file and no round file"), std::string::npos);

    // Round files only: the game master's view of the last round.
    dir.write("runde000.dat", "x");
    dir.write("runde001.dat", "x");
    auto view = findFolderView(dir.path(), std::nullopt, std::nullopt, error);
    ASSERT_TRUE(view);
    // Position 0 stands for the game master.
    EXPECT_EQ(view->position, 0);
    EXPECT_EQ(view->round, 1);

    // Result files: the highest position, its last round, or the round asked for.
    dir.write("res00_02.dat", "x");
    // The round files are still in the folder, so the result files take precedence over them.
    // Position 2 now has rounds 0 and 1, position 1 has round 0 only.
    dir.write("res01_02.dat", "x");
    dir.write("res00_01.dat", "x");
    view = findFolderView(dir.path(), std::nullopt, std::nullopt, error);
    ASSERT_TRUE(view);
    EXPECT_EQ(view->position, 2);
    EXPECT_EQ(view->round, 1);
    EXPECT_EQ(view->latestRound, 1);
    // Asking for an older round changes the round shown, while latestRound still reports the
    // newest one.
    view = findFolderView(dir.path(), 0, std::nullopt, error);
    ASSERT_TRUE(view);
    EXPECT_EQ(view->round, 0);
    EXPECT_EQ(view->latestRound, 1);
    view = findFolderView(dir.path(), std::nullopt, 1, error);
    ASSERT_TRUE(view);
    // The last round is looked up for the requested position: position 1 stops at round 0 although
    // position 2 has reached round 1.
    EXPECT_EQ(view->position, 1);
    EXPECT_EQ(view->round, 0);
    // A round or position without a file is refused rather than replaced by the nearest one, and
    // the message names the number asked for.
    EXPECT_FALSE(findFolderView(dir.path(), 5, std::nullopt, error));
    EXPECT_NE(error.find("round 5"), std::string::npos);
    EXPECT_FALSE(findFolderView(dir.path(), std::nullopt, 7, error));
    EXPECT_NE(error.find("position 7"), std::string::npos);
}

TEST(InfoDialogTest, StanceWords) {
    const std::pair<char, const char*> cases[] = {
        {'a', "Angriff"}, {'f', "Flucht"}, {'n', "Nahrungsdiebstahl"}, {'s', "Spähen"}, {'v', "Verhandeln"}, {'x', "Verhandeln"}};
    // The letter 'x' has no stance of its own and falls back to the same word as 'v'.
    for (auto [stance, word] : cases) EXPECT_EQ(stanceText(stance), QString::fromUtf8(word)) << stance;
}

}  // namespace
}  // namespace torvinel::client
