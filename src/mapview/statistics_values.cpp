#include "mapview/statistics_values.h"

#include <algorithm>
#include <cmath>
#include <set>
#include <string_view>
#include <system_error>

#include <fmt/printf.h>

#include "state/game_folder.h"
#include "state/round_file.h"

namespace torvinel::mapview {

ChartAxis chartAxis(int type) {
    static constexpr std::array<ChartAxis, kChartTypes + 1> axes = {{
        {0, 1},       // unused
        {0, 1000},    // score
        {0, 20000},   // inhabitants
        {0, 20000},   // food
        {0, 1000},    // Johoos
        {0, 200},     // wood
        {0, 100},     // stone
        {0, 100},     // gold
        {0, 100},     // gems
        {0, 40},      // artefacts
        {2, 12},      // sight range
        {0, 100},     // settlement fields
        {0, 10},      // farmland fertility
    }};
    return type >= 1 && type <= kChartTypes ? axes[type] : axes[0];
}

namespace {

// The realm's clans: 0..count − 1 of slot 0 in a result file, 1..count of the player's slot
// in a round file; the count is cut to the table whatever a damaged file says.
template <typename F>
void forEachClan(const GameState& state, int slot, Numbering numbering, F f) {
    const PlayerState& player = state.player(slot);
    const int count = player.clanLimit();
    if (numbering == Numbering::ResultFile) {
        for (int c = 0; c < count; ++c) f(player.clans[c]);
    } else {
        for (int c = 1; c <= count; ++c) f(player.clans[c]);
    }
}

// The realm's settlements: 0..count − 1 in a result file, which holds the own ones only;
// those of 1..count owned by the player in a round file.
template <typename F>
void forEachSettlement(const GameState& state, int slot, Numbering numbering, F f) {
    const int count = std::clamp(state.settlementCount, 0, kMaxSettlements);
    if (numbering == Numbering::ResultFile) {
        for (int s = 0; s < count; ++s) f(state.settlement(s));
    } else {
        for (int s = 1; s <= count; ++s)
            if (state.settlement(s).owner() == slot) f(state.settlement(s));
    }
}

}  // namespace

int realmPeople(const GameState& state, int slot, Numbering numbering) {
    int sum = 0;
    forEachClan(state, slot, numbering, [&](const ClanRecord& clan) { sum += clan.people(); });
    return sum;
}

int realmSettlementFields(const GameState& state, int slot, Numbering numbering) {
    int sum = 0;
    forEachSettlement(state, slot, numbering, [&](const SettlementRecord& s) { sum += s.extent(); });
    return sum;
}

double meanFarmFertility(const GameState& state, int slot, Numbering numbering) {
    int sum = 0;
    int count = 0;
    forEachSettlement(state, slot, numbering, [&](const SettlementRecord& s) {
        if (s.farmCount() != 0) sum += s.fertilitySum() / s.farmCount();
        ++count;
    });
    return count == 0 ? 0.0 : static_cast<double>(sum) / count;
}

RealmRound realmRound(const GameState& state, int slot, Numbering numbering) {
    const PlayerState& p = state.player(slot);
    RealmRound r;
    r.value[1] = p.score;
    r.value[2] = realmPeople(state, slot, numbering);
    r.value[3] = p.food;
    r.value[4] = p.johoos;
    r.value[5] = p.wood;
    r.value[6] = p.stone;
    r.value[7] = p.gold;
    r.value[8] = p.gems;
    r.value[9] = p.artefactCount;
    r.value[10] = p.sightRange;
    r.value[11] = realmSettlementFields(state, slot, numbering);
    r.value[12] = meanFarmFertility(state, slot, numbering);
    r.averageScore = state.averageScore;
    r.lowestScore = state.lowestScore;
    r.highestScore = state.highestScore;
    return r;
}

std::vector<double> comparisonValues(const RealmRound& values, int type) {
    switch (type) {
    case 1: return {values.averageScore, values.lowestScore, values.highestScore};
    case 2: return {values.value[3]};
    case 3: return {values.value[2]};
    default: return {};
    }
}

namespace {

// Passes each text on once: the readers report a missing file wherever they meet it (the
// result reader once for the round itself and once more in every later round's name search),
// and a load must not turn one missing file into a row of boxes.
class NoticeOnce : public NoticeSink {
public:
    explicit NoticeOnce(NoticeSink& out) : out_(out) {}
    void notice(NoticeKind kind, std::string_view text) override {
        if (seen_.emplace(text).second) out_.notice(kind, text);
    }

private:
    NoticeSink& out_;
    std::set<std::string, std::less<>> seen_;
};

// A round whose file could not be read keeps the values of the round before; round 0 has no
// round before and keeps those of the displayed round, which was loaded before the chart.
void fillMissingRounds(std::vector<RealmRound>& rounds, const std::vector<bool>& present) {
    if (rounds.empty()) return;
    if (!present[0]) {
        for (std::size_t r = rounds.size(); r-- > 0;)
            if (present[r]) {
                rounds[0] = rounds[r];
                break;
            }
    }
    for (std::size_t r = 1; r < rounds.size(); ++r)
        if (!present[r]) rounds[r] = rounds[r - 1];
}

StatisticsModel loadPlayer(const StatisticsKey& key, NoticeSink& notices, ResultCache& results) {
    StatisticsModel model;
    model.gameMasterView = false;
    model.round = key.round;
    const DataFolder folder(key.folder);
    auto state = std::make_unique<GameState>();
    AllyList allies;
    StatisticsCurve curve;
    curve.player = key.position;
    std::vector<bool> present(key.round + 1, false);
    curve.rounds.resize(key.round + 1);
    // One state for every round, as the reader leaves a section's value from before where a
    // file lacks the section.
    for (int r = 0; r <= key.round; ++r) {
        present[r] = folder.exists(resultFileName(r, key.position));
        readResultFile(*state, allies, r, key.position, key.round, folder, notices, &results);
        curve.rounds[r] = realmRound(*state, 0, Numbering::ResultFile);
    }
    // The name beside the curve's end: the displayed round's, or the last one known.
    curve.name = state->player(0).playerName.str();
    fillMissingRounds(curve.rounds, present);
    model.curves.push_back(std::move(curve));
    return model;
}

StatisticsModel loadGameMaster(const StatisticsKey& key, NoticeSink& notices, RoundValuesCache& cache) {
    StatisticsModel model;
    model.gameMasterView = true;
    model.round = key.round;
    const DataFolder folder(key.folder);
    std::unique_ptr<GameState> scratch;
    std::vector<const RoundValuesCache::Round*> rounds(key.round + 1, nullptr);
    std::vector<bool> present(key.round + 1, false);
    const RoundValuesCache::Round* last = nullptr;
    for (int r = 0; r <= key.round; ++r) {
        rounds[r] = cache.get(folder, r, scratch, notices);
        present[r] = rounds[r] != nullptr;
        if (rounds[r]) last = rounds[r];
    }
    if (!last) return model;  // no round file at all: the axes alone

    // The players and their names as the displayed round (or the last one read) has them.
    const int players = std::clamp(last->playerCount, 0, kMaxPlayers);
    for (int p = 1; p <= players; ++p) {
        StatisticsCurve curve;
        curve.player = p;
        curve.name = last->names[p];
        curve.rounds.resize(key.round + 1);
        for (int r = 0; r <= key.round; ++r)
            if (rounds[r]) curve.rounds[r] = rounds[r]->realms[p];
        fillMissingRounds(curve.rounds, present);
        model.curves.push_back(std::move(curve));
    }
    return model;
}

}  // namespace

const RoundValuesCache::Round* RoundValuesCache::get(const DataFolder& folder, int round,
                                                     std::unique_ptr<GameState>& scratch, NoticeSink& notices) {
    const std::tuple<std::string, int> key{folder.dir().string(), round};
    const ResultCache::Signature sig = ResultCache::signatureOfFile(folder, roundFileName(round));
    if (sig.present)
        if (auto it = rounds_.find(key); it != rounds_.end() && it->second.signature == sig) return &it->second.values;
    rounds_.erase(key);
    // The reader reports a missing or damaged file itself; a damaged file's state is not used.
    ++filesRead_;
    if (!scratch) scratch = std::make_unique<GameState>();
    const GameState& state = *scratch;
    if (!readRoundFile(*scratch, round, folder, notices)) return nullptr;
    Entry entry;
    entry.signature = sig;
    entry.values.playerCount = state.playerLimit();
    for (int p = 1; p <= entry.values.playerCount; ++p) {
        entry.values.realms[p] = realmRound(state, p, Numbering::RoundFile);
        entry.values.names[p] = state.player(p).playerName.str();
    }
    return &rounds_.insert_or_assign(key, std::move(entry)).first->second.values;
}

StatisticsModel loadStatistics(const StatisticsKey& key, NoticeSink& notices, ResultCache& results,
                               RoundValuesCache& rounds) {
    if (key.round < 0) {
        StatisticsModel none;
        none.gameMasterView = key.position == 0;
        return none;
    }
    NoticeOnce once(notices);
    StatisticsKey bounded = key;
    bounded.round = std::min(key.round, kMaxRound);
    return key.position == 0 ? loadGameMaster(bounded, once, rounds) : loadPlayer(bounded, once, results);
}

bool StatisticsView::update(const StatisticsKey& key, NoticeSink& notices, bool resultsReported) {
    if (loading_ || (loaded_ && key == key_)) return false;
    {
        struct Loading {
            bool& flag;
            explicit Loading(bool& f) : flag(f) { flag = true; }
            ~Loading() { flag = false; }
        } guard(loading_);
        RecordingNotices told;
        const bool quiet = resultsReported && key.position != 0;
        StatisticsModel next = loadStatistics(key, quiet ? told : notices, results_, rounds_);
        model_ = std::move(next);
        key_ = key;
        loaded_ = true;
    }
    if (loadedHandler_) loadedHandler_();
    return true;
}

int truncCoordinate(double value) {
    constexpr double kLimit = 1e8;
    if (std::isnan(value)) return 0;
    return static_cast<int>(std::clamp(value, -kLimit, kLimit));
}

int ChartFrame::left() const { return truncCoordinate(width * 0.1); }
int ChartFrame::top() const { return truncCoordinate(height * 0.1); }
int ChartFrame::right() const { return truncCoordinate(left() + 0.8 * width); }
int ChartFrame::bottom() const { return truncCoordinate(top() + 0.8 * height); }

int ChartFrame::x(double round) const { return truncCoordinate(left() + round / kChartRounds * 0.8 * width); }

float ChartFrame::fraction(double value) const {
    return (static_cast<float>(value) - axis.lo) / (axis.hi - axis.lo);
}

int ChartFrame::y(double value) const {
    return truncCoordinate(top() + (1 - static_cast<double>(fraction(value))) * 0.8 * height);
}

int ChartFrame::gridX(int i) const { return x(i); }
int ChartFrame::gridY(int j) const { return truncCoordinate(top() + j / 20.0 * 0.8 * height); }

float ChartFrame::labelValue(int u) const { return axis.lo + (axis.hi - axis.lo) * static_cast<float>(u) / 20; }
std::string ChartFrame::labelText(int u) const { return fmt::sprintf("%g", static_cast<double>(labelValue(u))); }
int ChartFrame::labelX() const { return truncCoordinate(left() + 15 - 0.05 * width); }
int ChartFrame::labelY(int u) const { return truncCoordinate(top() - 7 + (1 - u / 20.0) * 0.8 * height); }

int ChartFrame::roundLabelX(int s) const {
    return truncCoordinate(left() - 6 + static_cast<double>(s) / kChartRounds * 0.8 * width);
}
int ChartFrame::roundLabelY() const { return truncCoordinate(top() + 0.8 * height + 8); }

int ChartFrame::nameX(int round) const {
    return truncCoordinate(left() + static_cast<double>(round) / kChartRounds * 0.8 * width + 5);
}
int ChartFrame::nameY(double value) const {
    return truncCoordinate(top() + (1 - static_cast<double>(fraction(value))) * 0.8 * height - 10);
}

}  // namespace torvinel::mapview
