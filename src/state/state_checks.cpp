/*
 * Tests a game state in two independent ways and reports each finding as a line of text. One way
 * checks counts, records and map fields against their permitted ranges in memory; the other sends
 * the state through a round file and back, compares the two states, then writes the second one and
 * compares the file bytes. Neither changes the state it is given, but the second leaves a round
 * file in the scratch folder.
 */
#include "state/state_checks.h"

#include <algorithm>
#include <fstream>
#include <iterator>
#include <memory>
#include <utility>

#include <fmt/format.h>

#include "state/round_file.h"

namespace torvinel {
namespace {

constexpr int kSmallestClan = 5;

// Parsing alone is not enough: the text must also equal what formatCoord makes of the parsed
// field, so a position in another spelling is reported even if it parses to a field on the map.
bool isField(const GameState& state, std::string_view coord) {
    const FieldXY f = parseCoord(coord);
    return state.onMap(f) && formatCoord(f) == coord;
}

}  // namespace

std::vector<std::string> stateProblems(const GameState& state) {
    std::vector<std::string> problems;
    auto problem = [&](std::string text) { problems.push_back(std::move(text)); };

    if (state.playerCount < 1 || state.playerCount > kMaxPlayers) problem(fmt::format("{} players", state.playerCount));
    if (state.mapWidth < 1 || state.mapWidth > kMaxWidth || state.mapHeight < 1 || state.mapHeight > kMaxHeight)
        problem(fmt::format("map of {} x {} fields", state.mapWidth, state.mapHeight));
    // The loops below use the player count and the map size as their bounds, so they run only once
    // both are known to lie within the tables.
    if (!problems.empty()) return problems;

    for (int p = 1; p <= state.playerCount; ++p) {
        const PlayerState& pl = state.player(p);
        if (pl.clanCount < 0 || pl.clanCount > kMaxClans) {
            problem(fmt::format("player {}: {} clans", p, pl.clanCount));
            // A clan count out of range cannot serve as a loop bound, so the remaining checks of
            // this player are skipped and the next player is examined.
            continue;
        }
        for (int c = 1; c <= pl.clanCount; ++c) {
            const ClanRecord& clan = pl.clans[c];
            if (clan.text.size() != ClanRecord::kLength)
                problem(fmt::format("player {} clan {}: record of {} characters", p, c, clan.text.size()));
            if (clan.people() < kSmallestClan || clan.people() > 9999)
                problem(fmt::format("player {} clan {}: {} people", p, c, clan.people()));
            if (!isField(state, clan.position()))
                problem(fmt::format("player {} clan {}: position '{}' is not a field of the map", p, c, clan.position()));
        }
        if (pl.artefactCount < 0 || pl.artefactCount > kMaxArtefacts)
            problem(fmt::format("player {}: {} artefacts", p, pl.artefactCount));
        // The three lists share one capacity; only their entry counts are checked here, not their
        // contents.
        for (const MessageList* list : {&pl.messages, &pl.fights, &pl.contacts})
            if (list->count < 0 || list->count > kMaxMessages)
                problem(fmt::format("player {}: a message list of {} entries", p, list->count));
    }

    // The records are visited only when the count fits the table. A count of 0 is valid and leaves
    // the loop without work.
    if (state.settlementCount < 0 || state.settlementCount > kMaxSettlements) {
        problem(fmt::format("{} settlements", state.settlementCount));
    } else {
        for (int s = 1; s <= state.settlementCount; ++s) {
            const SettlementRecord& r = state.settlement(s);
            if (!isField(state, r.position()))
                problem(fmt::format("settlement {}: centre '{}' is not a field of the map", s, r.position()));
            // An owner is a player number, so 0 is reported, and with 4 players so is 5.
            if (r.owner() < 1 || r.owner() > state.playerCount)
                problem(fmt::format("settlement {}: owner {}", s, r.owner()));
        }
    }
    if (state.magicOrderCount < 0 || state.magicOrderCount > kMaxMagicOrders)
        problem(fmt::format("{} magic orders", state.magicOrderCount));

    for (int k = 1; k <= 2; ++k)
        if (!isField(state, state.rainClouds[k]))
            problem(fmt::format("rain cloud {} at '{}'", k, state.rainClouds[k].view()));
    const std::string_view wind = state.wind;
    if (wind != "nord" && wind != "sued" && wind != "west" && wind != "ost") problem(fmt::format("wind '{}'", wind));

    for (int y = 1; y <= state.mapHeight; ++y) {
        for (int x = 1; x <= state.mapWidth; ++x) {
            // A mark that sets a field on fire never outlives the change of round.
            if (state.surface(x, y) == 'x' || state.underlay(x, y) == 'x')
                problem(fmt::format("fire mark left on {}", formatCoord(x, y)));
            // Fertility is held as a digit character, hence the comparison with '0' and '9'
            // instead of numbers.
            const char f = state.fertility(x, y), m = state.maxFertility(x, y);
            if (f < '0' || f > '9' || m < '0' || m > '9')
                problem(fmt::format("fertility '{}' of at most '{}' on {}", f, m, formatCoord(x, y)));
        }
    }
    return problems;
}

// Failing to write or read ends the check at once with a single line, since there is then nothing
// to compare. A round file of the same name in scratch is replaced.
std::vector<std::string> roundFileProblems(const GameState& state, const DataFolder& scratch) {
    RecordingNotices notices;
    const std::string name = roundFileName(state.round);
    auto fileText = [&] {
        // Binary mode keeps line ends as they are on disk, so the later comparison is byte for
        // byte. The stream closes when the lambda returns, before the file is written again.
        std::ifstream in(scratch.resolve(name), std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    };
    if (!writeRoundFile(state, scratch, notices)) return {"the round file cannot be written"};
    // The text is taken now because the second write goes to the same file name and replaces this
    // content.
    const std::string first = fileText();
    // The second state lives on the heap, as its tables are too large to put on the stack lightly.
    auto reread = std::make_unique<GameState>();
    if (!readRoundFile(*reread, state.round, scratch, notices)) return {"the round file cannot be read"};
    // Without this the second write would use the round number left by reading, and fileText would
    // look at a file that write had not touched.
    reread->round = state.round;  // the file's name carries the round

    std::vector<std::string> problems;
    auto differs = [&](std::string what) {
        // Later differences are dropped, not counted: 12 differing fields give 10 lines.
        if (problems.size() < 10) problems.push_back(what + " differs after reading the round file");
    };
    for (int p = 1; p <= state.playerLimit(); ++p) {
        const PlayerState& a = state.player(p);
        const PlayerState& b = reread->player(p);
        if (a.clanCount != b.clanCount) differs(fmt::format("player {}: clan count", p));
        // The smaller count and the capacity bound the loop, so clans held by just one side are
        // not compared one by one; the differing count is already reported above.
        for (int c = 1; c <= std::min({a.clanCount, b.clanCount, kMaxClans}); ++c)
            if (a.clans[c].text != b.clans[c].text) differs(fmt::format("player {} clan {}", p, c));
        if (a.food != b.food || a.johoos != b.johoos || a.wood != b.wood || a.stone != b.stone || a.gold != b.gold ||
            a.gems != b.gems || a.artefactCount != b.artefactCount || a.growthRate != b.growthRate)
            differs(fmt::format("player {}: stocks", p));
    }
    if (state.settlementCount != reread->settlementCount) differs("the settlement count");
    for (int s = 1; s <= std::min({state.settlementCount, reread->settlementCount, kMaxSettlements}); ++s)
        if (state.settlement(s).text() != reread->settlement(s).text()) differs(fmt::format("settlement {}", s));
    // Pointers to members let one loop compare all five layers; the text beside each becomes the
    // start of its message, such as "fertility of" and the field.
    const std::pair<const MapLayer GameState::*, const char*> layers[] = {
        {&GameState::surface, "surface"},       {&GameState::underlay, "underlay"},
        {&GameState::initialSurface, "lasting map"}, {&GameState::fertility, "fertility"},
        {&GameState::artefactField, "artefact field"}};
    for (const auto& [layer, what] : layers)
        for (int y = 1; y <= state.mapHeight; ++y)
            for (int x = 1; x <= state.mapWidth; ++x)
                if ((state.*layer)(x, y) != ((*reread).*layer)(x, y)) differs(fmt::format("{} of {}", what, formatCoord(x, y)));
    if (state.wind != reread->wind || state.rainClouds[1] != reread->rainClouds[1] ||
        state.rainClouds[2] != reread->rainClouds[2])
        differs("the weather");

    // Writing the re-read state again also reveals differences in file content that none of the
    // comparisons above looks at.
    if (!writeRoundFile(*reread, scratch, notices)) return {"the re-read round file cannot be written"};
    if (first != fileText()) differs("the round file written again");
    return problems;
}

}  // namespace torvinel
