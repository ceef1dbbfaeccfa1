/*
 * Works out what the main window shows without touching a widget: rectangles, titles, status
 * texts, zoom steps, and which round and position of a game folder to open. The functions keep no
 * state between calls. Both folder searches go through scanFolder, which judges files by their
 * names and does not open them. A search that finds nothing returns an empty optional, and
 * findFolderView also says why in its error text.
 */
#include "client/shell.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <map>
#include <system_error>

#include "desktop/game_text.h"
#include "exchange/install_paths.h"
#include "state/game_folder.h"
#include "state/round_file.h"
#include "state/version.h"

namespace torvinel::client {
namespace fs = std::filesystem;

// The cast cuts fractions off: a screen of 1920 x 1080 gives x 38, y 21, width 1843 and height
// 993.
QRect mainWindowGeometry(const QRect& screen) {
    const auto part = [](int whole, double share) { return static_cast<int>(whole * share); };
    return QRect(part(screen.width(), 0.02), part(screen.height(), 0.02), part(screen.width(), 0.96),
                 part(screen.height(), 0.92));
}

// client is the area inside the frame, so the frame's margins come off the room first. The height
// grows to neededHeight where there is room, while the width is only ever reduced.
QRect fitOnScreen(const QRect& client, int neededHeight, const QMargins& frame, const QRect& area) {
    const int roomW = area.width() - frame.left() - frame.right();
    const int roomH = area.height() - frame.top() - frame.bottom();
    const int w = std::max(1, std::min(client.width(), roomW));
    const int h = std::max(1, std::min(std::max(client.height(), neededHeight), roomH));
    // The frame's far edge inside the area, then its near edge (the size fits between them).
    const auto place = [](int at, int size, int before, int after, int start, int length) {
        // With an area of 1000 from 0, 8 pixels of frame on each side and a size of 500, a window
        // at 700 moves to 1000 - 8 - 500 = 492. The near edge is applied last, so it wins if both
        // cannot be kept.
        return std::max(std::min(at, start + length - after - size), start + before);
    };
    const int x = place(client.x(), w, frame.left(), frame.right(), area.x(), area.width());
    const int y = place(client.y(), h, frame.top(), frame.bottom(), area.y(), area.height());
    return QRect(x, y, w, h);
}

// The control panel keeps its height and the info panel above it takes the rest. The window must
// be at least infoWidth wide and controlHeight high, or a rectangle gets a negative size.
PanelPlaces layoutPanels(int width, int height, int infoWidth, int controlHeight) {
    PanelPlaces places;
    places.info = QRect(0, 0, infoWidth, height - controlHeight);
    places.control = QRect(0, height - controlHeight, infoWidth, controlHeight);
    places.map = QRect(infoWidth, 0, width - infoWidth, height);
    return places;
}

namespace {

// The constants are passed with their length, so they need no terminating zero.
QString version() { return QString::fromLatin1(kProgramVersion.data(), static_cast<qsizetype>(kProgramVersion.size())); }
QString revision() {
    return QString::fromLatin1(kProgramRevision.data(), static_cast<qsizetype>(kProgramRevision.size()));
}

}  // namespace

QString windowTitle(TitleForm form, bool gameMaster, std::string_view gameName, std::string_view playerName,
                    int position, int round) {
    const QString game = fromGame(gameName);
    const QString player = fromGame(playerName);
    switch (form) {
        case TitleForm::StartUp:
        case TitleForm::NextRound:
            if (gameMaster)
                return QStringLiteral("Torvinel Version %1 Rev.%2 - \"%3\" - (Spielleiter) - Runde %4")
                    .arg(version(), revision(), game)
                    .arg(round);
            // StartUp and NextRound differ only here: the title of the next round has one more
            // space before the player's name.
            return QStringLiteral("Torvinel Version %1 Rev.%2 - \"%3\" - %4%5 (Position %6) - Runde %7")
                .arg(version(), revision(), game, form == TitleForm::NextRound ? QStringLiteral(" ") : QString(),
                     player)
                .arg(position)
                .arg(round);
        case TitleForm::GameList:
            if (gameMaster) return QStringLiteral("Torvinel \"%1\" - (Spielleiter) - Runde %2").arg(game).arg(round);
            return QStringLiteral("Torvinel \"%1\" - (%2, Position %3) - Runde %4")
                .arg(game, player)
                .arg(position)
                .arg(round);
    }
    return {};
}

QString evaluationTitle(bool gameMaster, std::string_view playerName, int round) {
    if (gameMaster) return QStringLiteral("Torvinel Explorer - (Spielleiter) - Runde %1").arg(round);
    return QStringLiteral("Torvinel Explorer - (%1) - Runde %2").arg(fromGame(playerName)).arg(round);
}

QString aboutVersionText() {
    return QStringLiteral("Benutzeroberfläche Version %1 Rev. %2 (%3)")
        .arg(version(), revision(), QString::fromLatin1(kReleaseDate));
}

int ownPeople(const GameState& state, bool gameMasterView) {
    if (gameMasterView) return state.totalPeople(0);
    // The client holds its own clans from index 0.
    const PlayerState& own = state.player(0);
    int sum = 0;
    for (int c = 0; c < own.clanLimit(); ++c) sum += own.clans[c].people();
    return sum;
}

// Both signs are fixed in the format, so use is passed as a positive amount: 100, 5 and 3 give
// "100  (+5 / -3)".
QString stockText(int stock, int gain, int use) {
    return QString::asprintf("%d  (+%d / -%d)", stock, gain, use);
}

double zoomIn(double factor) { return std::min(factor + 0.1, kZoomCap); }
double zoomOut(double factor) { return std::max(factor - 0.1, kZoomFloor); }
double zoomFromSettings(double factor) {
    // Written as a negation so that NaN, which fails every comparison, also gives 1.0, like zero
    // and negative factors.
    if (!(factor > 0)) return 1.0;
    // The lower bound is written out here, apart from the kZoomFloor of zoomOut, so changing one
    // does not change the other. A factor of 0.05 becomes 0.1.
    return std::clamp(factor, 0.1, kZoomCap);
}
QString zoomText(double factor) { return QString::asprintf("%3.1f", factor); }

fs::path gamesRootFor(const fs::path& programDir, const exchange::Settings& settings) {
    if (settings.dataPath.empty()) return exchange::defaultGamesRoot(programDir, std::getenv);
    // The dialog ends the path with a separator of either kind; the rest of the path is the
    // folder as typed.
    std::string path = settings.dataPath;
    while (path.size() > 1 && (path.back() == '/' || path.back() == '\\')) path.pop_back();
    // "/data/x//" leads to "/data/x/Games". The loop above stops at one character, so a lone "/"
    // stays the root.
    return fs::path(path) / "Games";
}

namespace {

std::string lower(std::string s) {
    // tolower is undefined for negative values, which a plain char may hold for bytes above 127;
    // hence the detour through unsigned char.
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

// The rounds of the result files of each position, and the rounds of the round files, of a
// folder, found without regard to the letter case.
struct FolderFiles {
    // The rounds stand in the order the directory gave them, so callers look for the maximum
    // instead of taking the last.
    std::map<int, std::vector<int>> results;  // position → rounds
    std::vector<int> rounds;
};

// A folder that is missing or cannot be read gives empty lists instead of an exception, and an
// error on the way ends the scan with what was found so far.
FolderFiles scanFolder(const fs::path& folder) {
    FolderFiles files;
    std::error_code ec;
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        std::error_code kindError;
        // Has its own error code: an entry whose kind cannot be read is skipped, while ec stays
        // clear and the loop goes on.
        if (!it->is_regular_file(kindError)) continue;
        const std::string name = lower(it->path().filename().string());
        if (auto round = roundOfRoundFileName(name)) {
            files.rounds.push_back(*round);
            continue;
        }
        if (auto result = parseResultFileName(name)) files.results[result->player].push_back(result->round);
    }
    return files;
}

}  // namespace

// The highest position with a usable round wins, not the highest round: position 1 with rounds 3
// and 7 and position 2 with round 4 give position 2, round 4.
std::optional<FlatResult> findFlatLayoutResult(const fs::path& gamesRoot) {
    const FolderFiles files = scanFolder(gamesRoot);
    std::optional<FlatResult> found;
    for (int p = 1; p <= kMaxPlayers; ++p) {
        auto it = files.results.find(p);
        if (it == files.results.end()) continue;
        // Starts below 0 so that round 0 counts as found. Rounds from kMaxRound up are passed
        // over, and a position with no others is ignored.
        int best = -1;
        for (int r : it->second)
            if (r < kMaxRound) best = std::max(best, r);
        if (best >= 0) found = FlatResult{p, best};
    }
    return found;
}

std::optional<FolderView> findFolderView(const fs::path& folder, std::optional<int> round,
                                         std::optional<int> position, std::string& error) {
    std::error_code ec;
    if (!fs::is_directory(folder, ec)) {
        error = "no game folder at " + folder.string();
        return std::nullopt;
    }
    const FolderFiles files = scanFolder(folder);
    FolderView view;
    if (position) {
        // Taken without a check: a position that has no result files leaves the rounds empty and
        // ends in the error below.
        view.position = *position;
    } else {
        // Counts down, so the highest position with result files is taken.
        for (int p = kMaxPlayers; p >= 1; --p)
            if (files.results.contains(p)) {
                view.position = p;
                break;
            }
    }
    std::vector<int> rounds;
    // Position 0 is served by the round files, every other position by its own result files.
    if (view.position == 0) {
        rounds = files.rounds;
    } else if (auto it = files.results.find(view.position); it != files.results.end()) {
        rounds = it->second;
    }
    // Done before the test for empty, so a folder holding only such rounds is reported as having
    // no file.
    std::erase_if(rounds, [](int r) { return r >= kMaxRound; });
    if (rounds.empty()) {
        if (position && *position != 0)
            error = "no result file of position " + std::to_string(*position) + " in " + folder.string();
        else
            error = "no result file and no round file in " + folder.string();
        return std::nullopt;
    }
    // latestRound stays the highest even when an older round is asked for: with rounds 1, 2 and 5,
    // asking for 2 gives round 2 and latestRound 5, while asking for 3 fails.
    view.latestRound = *std::max_element(rounds.begin(), rounds.end());
    view.round = view.latestRound;
    if (round) {
        if (std::find(rounds.begin(), rounds.end(), *round) == rounds.end()) {
            error = "round " + std::to_string(*round) + " has no " +
                    (view.position == 0 ? std::string("round file") : "result file of position " +
                                                                        std::to_string(view.position)) +
                    " in " + folder.string();
            return std::nullopt;
        }
        view.round = *round;
    }
    return view;
}

}  // namespace torvinel::client
