#pragma once
// The pure rules of the application shell, callable without a window: geometry, window
// titles, the numbers of the info panel, the zoom steps, where the games lie and which
// round of a game folder is shown.

#include <QRect>
#include <QString>
#include <QWidget>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "desktop/game_session.h"
#include "exchange/settings.h"
#include "state/game_state.h"

namespace torvinel::client {

inline constexpr const char* kReleaseDate = "19.05.2016";

// The main window's place on a screen: 2 % in, 96 % wide, 92 % high.
QRect mainWindowGeometry(const QRect& screen);

// The main window's client rectangle on a screen's free area: at least neededHeight high
// where the area has room for it (the message list's minimum on a laptop's short screen), and
// moved and cut so that the window with its frame lies within the area.
QRect fitOnScreen(const QRect& client, int neededHeight, const QMargins& frame, const QRect& area);

// Where layoutPanels puts the three visible panels in a client area of width × height.
struct PanelPlaces {
    QRect info, control, map;
};
PanelPlaces layoutPanels(int width, int height, int infoWidth, int controlHeight);

// The window titles (their forms are the session's). Names are Windows-1252.
QString windowTitle(TitleForm form, bool gameMaster, std::string_view gameName, std::string_view playerName,
                    int position, int round);
// The title an evaluation leaves.
QString evaluationTitle(bool gameMaster, std::string_view playerName, int round);
// The About box's version line.
QString aboutVersionText();

// The own realm's numbers for the info panel: the sum of the own people (clans 0..count-1
// on a player's side, 1..count in the game master's round file) and a stock with its gain
// and use, "1200  (+300 / -250)".
int ownPeople(const GameState& state, bool gameMasterView);
QString stockText(int stock, int gain, int use);

// The zoom factor: ">" and "<" step by 0.1 between 0.4 and 10.0 by clamping, so that a
// value drifted to 0.4999... still reaches the floor; a factor read from the settings is
// kept between 0.1 and 10.0 (a value of 0 or less was reset by the reader).
inline constexpr double kZoomFloor = 0.4;
inline constexpr double kZoomCap = 10.0;
double zoomIn(double factor);
double zoomOut(double factor);
double zoomFromSettings(double factor);
QString zoomText(double factor);

// The one local games root: DataPath/Games when a data path is set, otherwise the program's
// folder/Games. Every local game file (search, loading, moves, transfers) lies below it.
std::filesystem::path gamesRootFor(const std::filesystem::path& programDir, const exchange::Settings& settings);

// A result file directly in the games root (the flat layout): positions 1 to 12, rounds
// 999 down to 0; the last position with a file and its highest round win.
struct FlatResult {
    int position = 0;
    int round = 0;
};
std::optional<FlatResult> findFlatLayoutResult(const std::filesystem::path& gamesRoot);

// What a game folder opened directly shows: the highest position with result files, or the
// game master's view (position 0, round files) when there are none; the last round present
// of that kind unless one is asked for. None, with the reason, when the folder is missing or
// holds neither kind, or the position or round asked for has no file.
struct FolderView {
    int position = 0;  // 0: the game master's view of the round files
    int round = 0;     // shown
    int latestRound = 0;
};
std::optional<FolderView> findFolderView(const std::filesystem::path& folder, std::optional<int> round,
                                         std::optional<int> position, std::string& error);

}  // namespace torvinel::client
