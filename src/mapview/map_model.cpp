/*
 * Collects all that the map shows of one round into a MapModel. loadMapModel reads and checks the
 * round or result file, then hands the state to buildMapModel, which prepares the layers in a
 * scratch copy, copies them over, marks the fields named in messages and reads the move paths. The
 * two path readers parse different line formats but share stepsOf, so both moves end up as the
 * same kind of step string. After a change to the move file, reloadNewMove alone renews the new
 * move.
 */
#include "mapview/map_model.h"

#include <algorithm>
#include <cerrno>
#include <cctype>

#include <fmt/format.h>
#include <fmt/printf.h>

#include "evaluation/player_view.h"
#include "evaluation/scores.h"
#include "state/file_bounds.h"
#include "state/map_view.h"
#include "state/move_files.h"
#include "state/game_folder.h"
#include "state/round_file.h"

namespace torvinel::mapview {
namespace {

// Whole lines, however long: a long actions line read in pieces would put the pairs of
// lines out of step.
constexpr std::size_t kLineLimit = 4096;
constexpr std::string_view kOrdersTitle = "----Zuege und Aktionen";

char stepOf(std::string_view token) {
    if (token == "n" || token == "s" || token == "w" || token == "o") return token[0];
    return '.';
}

// Gives one character per comma-separated token, so "o,o,bef:a,n" becomes "oo.n". An empty program
// still counts as one token and gives ".".
std::string stepsOf(std::string_view program) {
    std::string steps;
    std::size_t begin = 0;
    while (true) {
        const std::size_t comma = program.find(',', begin);
        steps.push_back(stepOf(program.substr(begin, comma == std::string_view::npos ? std::string_view::npos
                                                                                      : comma - begin)));
        if (comma == std::string_view::npos) break;
        begin = comma + 1;
    }
    return steps;
}

bool isTweet(std::string_view line) {
    if (line.size() < 5) return false;
    constexpr std::string_view tweet = "tweet";
    for (std::size_t i = 0; i < 5; ++i)
        if (std::tolower(static_cast<unsigned char>(line[i])) != tweet[i]) return false;
    return true;
}

// The game master's view of the people: every realm's clans as a player sees its own, their
// people summed per field, the stance of the last clan there and the clan mark; no foreign
// people, as nobody is foreign to the game master.
void showEveryClan(GameState& state) {
    // The layers may still hold values from the copied state, and the people are added up below,
    // so they must start from zero.
    for (auto* layer : {&state.ownPeople, &state.foreignPeople}) layer->fill(0);
    state.ownStance.fill(' ');
    state.ownClanMarks.fill('0');
    for (int p = 1; p <= state.playerLimit(); ++p)
        for (int c = 1; c <= state.player(p).clanLimit(); ++c) {
            const ClanRecord& clan = state.clan(p, c);
            if (clan.people() <= 0) continue;
            const FieldXY f = parseCoord(clan.position());
            // A position off the map must be skipped before it is used as an index into the
            // layers.
            if (!state.onMap(f.x, f.y)) continue;
            // The sum is capped at kMaxViewPeople after each clan, so several large clans on one
            // field stay within the view's limit.
            state.ownPeople[f] = std::min(state.ownPeople[f] + clan.people(), kMaxViewPeople);
            state.ownStance[f] = clan.stance();
            state.ownClanMarks[f] = '1';
        }
}

// A file that cannot be opened leaves its list of paths empty and raises no notice, so the map is
// still drawn.
void readPaths(MapModel& model, const DataFolder& folder) {
    if (auto lines = folder.openLines(resultFileName(model.round, model.player), kLineLimit))
        model.lastMove = lastMovePaths(*lines);
    reloadNewMove(model, folder);
}

}  // namespace

std::vector<MovePath> lastMovePaths(LineReader& lines) {
    std::vector<MovePath> paths;
    std::string line;
    bool found = false;
    while (lines.next(line))
        if (line.compare(0, kOrdersTitle.size(), kOrdersTitle) == 0) {
            found = true;
            break;
        }
    if (!found) return paths;
    std::string actions;
    // Each turn takes two lines, the order and its actions. Only the first is tested for the
    // closing '-', and a pair whose actions lack a colon is skipped whole, which keeps the
    // following pairs in step.
    while (lines.next(line) && !line.starts_with('-')) {
        if (!lines.next(actions)) break;
        const std::size_t colon = actions.find(':');
        if (colon == std::string::npos) continue;
        MovePath path;
        // The coordinate starts two characters after the colon. The size check keeps substr from
        // throwing on a line that ends early; such a line passes an empty text to parseCoord.
        path.start = parseCoord(colon + 2 < actions.size() ? std::string_view(actions).substr(colon + 2, 5) : "");
        const std::size_t arrow = actions.find('>', colon + 2);
        // Without an arrow the path keeps its start but has no steps; an arrow at the very end
        // gives the single step ".".
        if (arrow != std::string::npos)
            path.steps = stepsOf(arrow + 2 <= actions.size() ? std::string_view(actions).substr(arrow + 2) : "");
        paths.push_back(std::move(path));
    }
    return paths;
}

std::vector<MovePath> newMovePaths(LineReader& lines) {
    std::vector<MovePath> paths;
    std::string line;
    while (lines.next(line)) {
        if (line.starts_with('-') || isTweet(line)) continue;
        const std::size_t first = line.find(',');
        // The program begins after the second comma: "ab012,0040,o,n" starts at ab012 and gives
        // "on". A line with fewer commas is no command and is skipped.
        const std::size_t second = first == std::string::npos ? first : line.find(',', first + 1);
        if (second == std::string::npos) continue;
        paths.push_back({parseCoord(std::string_view(line).substr(0, 5)), stepsOf(std::string_view(line).substr(second + 1))});
    }
    return paths;
}

void reloadNewMove(MapModel& model, const DataFolder& folder) {
    // Cleared first, so that a move file that has gone missing leaves no old paths behind.
    model.newMove.clear();
    if (auto lines = folder.openLines(moveFileName(model.round, model.player), kLineLimit))
        model.newMove = newMovePaths(*lines);
}

void markMessageFields(MapModel& model, const std::vector<std::string_view>& texts) {
    // Old marks are dropped first, so a repeated call shows the fields of the new texts only.
    model.messageDot.fill(false);
    for (std::string_view text : texts)
        for (std::size_t i = 0; i + 5 <= text.size(); ++i) {
            // A window of five characters slides over the text one by one, so a coordinate is
            // found anywhere, even inside a longer word. The test of its first and last character
            // spares most windows the parsing.
            const std::string_view five = text.substr(i, 5);
            if (!std::islower(static_cast<unsigned char>(five[0])) || !std::isdigit(static_cast<unsigned char>(five[4])))
                continue;
            const FieldXY f = parseCoord(five);
            if (f.x < 1 || f.y < 1 || f.x > model.width || f.y > model.height) continue;
            // Writing the field back and comparing accepts only the exact spelling, whatever else
            // parseCoord may turn into a field on the map.
            if (formatCoord(f) == five) model.messageDot[f] = true;
        }
}

std::unique_ptr<MapModel> buildMapModel(const GameState& state, int player, const DataFolder& folder, int step,
                                        NoticeSink& notices, ResultCache* cache, bool resultsReported) {
    auto model = std::make_unique<MapModel>();
    model->folder = folder.dir();
    model->gameMaster = player == 0;
    model->player = player;
    model->round = state.round;
    model->width = std::clamp(state.mapWidth, 0, kMaxWidth);
    model->height = std::clamp(state.mapHeight, 0, kMaxHeight);
    model->playerName = state.player(0).playerName.str();

    // The steps below overwrite layers, so they work on a copy and the caller's state stays as it
    // was.
    auto scratch = std::make_unique<GameState>(state);
    if (player == 0) {
        // The round file's own letters and the influence as it stands now.
        computeInfluence(*scratch);
        showEveryClan(*scratch);
    } else {
        // loadMapView is not passed the step, so it has to be set in the scratch state before the
        // call.
        scratch->currentStep = std::clamp(step, 0, kMaxSteps);
        // When the caller has already reported missing results, the notices go to this local sink
        // and end with it, so the user does not see them twice.
        RecordingNotices again;
        loadMapView(*scratch, state.round, player, folder, resultsReported ? again : notices, cache);
    }
    const GameState& s = *scratch;
    model->surface = s.surface;
    model->visible = s.visibleMap;
    model->fertility = s.fertility;
    model->heights = s.height;
    model->influence = s.influence;
    model->ownPeople = s.ownPeople;
    model->foreignPeople = s.foreignPeople;
    for (int x = 0; x <= kMaxWidth; ++x)
        for (int y = 0; y <= kMaxHeight; ++y) {
            model->stance(x, y) = static_cast<char>(s.ownStance(x, y));
            model->clanMarks(x, y) = static_cast<char>(s.ownClanMarks(x, y));
        }

    // Entries 0 to count: the result reader fills them from 0, MessageList::append from 1.
    const MessageList& messages = state.player(0).messages;
    // These views point into `state`, not into the scratch copy, and are used only before this
    // function returns.
    std::vector<std::string_view> texts;
    for (int k = 0; k <= std::min(messages.count, kMaxMessages); ++k) texts.push_back(messages.entries[k].view());
    markMessageFields(*model, texts);

    readPaths(*model, folder);
    return model;
}

std::unique_ptr<MapModel> loadMapModel(const DataFolder& folder, int round, int player, int step,
                                       NoticeSink& notices, ResultCache* cache) {
    auto state = std::make_unique<GameState>();
    if (player == 0) {
        int error = 0;
        // `error` tells a file that is too large from one that cannot be opened, which decides the
        // text of the notice.
        auto lines = folder.openLines(roundFileName(round), 200, &error);
        if (!lines) {
            notices.notice(NoticeKind::Warning,
                           error == EFBIG ? tooLargeText(roundFileName(round))
                                          : fmt::sprintf("Resultfile %s kann nicht geoeffnet werden !", roundFileName(round)));
            return nullptr;
        }
        const RoundFileDamage damage = readRoundFileChecked(*state, *lines);
        if (damage != RoundFileDamage::None) {
            notices.notice(NoticeKind::Warning,
                           fmt::format("{} {}", roundFileName(round), describe(damage)));
            return nullptr;
        }
    } else {
        const std::string name = resultFileName(round, player);
        ResultFileCheck check;
        auto lines = folder.openLines(name, 1024, &check.openError);
        if (!lines) {
            notices.notice(NoticeKind::Warning, check.openError == EFBIG
                                                    ? tooLargeText(name)
                                                    : fmt::sprintf("Resultfile %s kann nicht geoeffnet werden !", name));
            return nullptr;
        }
        AllyList allies;
        bool tooLong = false;
        check.missingSections = readResultSections(*state, allies, player, true, *lines, &tooLong);
        // A read that fails midway or meets a file that is too long counts as not opened, with an
        // error code to match, so that resultFileProblem judges it along with the missing
        // sections.
        check.opened = !lines->failed() && !tooLong;
        if (!check.opened) check.openError = tooLong ? EFBIG : EIO;
        // A damaged file (empty, cut, not a result file) would be drawn from defaults.
        if (const std::string problem = resultFileProblem(check, name); !problem.empty()) {
            notices.notice(NoticeKind::Warning, problem);
            return nullptr;
        }
    }
    // buildMapModel takes the round from the state and names the files of the paths by it, so the
    // requested round must be set first.
    state->round = round;
    return buildMapModel(*state, player, folder, step, notices, cache, false);
}

}  // namespace torvinel::mapview
