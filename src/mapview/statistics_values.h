#pragma once
// The numbers behind the statistic charts: one value per chart type for every realm and
// round, read from the result files (a player sees the own realm) or the round files (the
// game master sees every realm), and the chart's frame geometry. No Qt here: the loading
// and the arithmetic are tested without a window, and painting reads no file.

#include <array>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "state/data_folder.h"
#include "state/game_state.h"
#include "state/result_reader.h"
#include "state/sinks.h"

namespace torvinel::mapview {

// Chart types 1-12: score, inhabitants, food, Johoos, wood, stone, gold, gems, artefacts,
// sight range, settlement fields, farmland fertility.
inline constexpr int kChartTypes = 12;
// The x axis always spans these rounds, whatever the game's length.
inline constexpr int kChartRounds = 28;

// The value range of a chart's y axis; single precision, as the labels and the curve
// positions are computed from it.
struct ChartAxis {
    float lo = 0;
    float hi = 0;
};
// The axis of chart type 1-12; {0, 1} for any other type.
ChartAxis chartAxis(int type);

// How a state numbers the realm's clans and settlements: a result file holds the own realm
// only, clans and settlements from 0; a round file holds every realm, clans from 1 and the
// settlements 1..count with their owner.
enum class Numbering { ResultFile, RoundFile };

// What the charts show of one realm after one round.
struct RealmRound {
    std::array<double, kChartTypes + 1> value{};  // [type], 1-12; [0] unused
    // The comparison curves of the score chart: the game's average, lowest and highest score.
    double averageScore = 0, lowestScore = 0, highestScore = 0;
};

// The sum of people over the realm's clans.
int realmPeople(const GameState& state, int slot, Numbering numbering);
// The sum of extent over the realm's settlements.
int realmSettlementFields(const GameState& state, int slot, Numbering numbering);
// The mean over the realm's settlements of trunc(fertilitySum / farmCount), a settlement
// without farmland adding 0; 0 for a realm without settlements.
double meanFarmFertility(const GameState& state, int slot, Numbering numbering);
// Every chart value of the realm in player slot `slot` (0 on a player's own result).
RealmRound realmRound(const GameState& state, int slot, Numbering numbering);

// The comparison values a player's chart draws beside the own curve (none for the game
// master): type 1 the three score figures, type 2 the food, type 3 the inhabitants.
std::vector<double> comparisonValues(const RealmRound& values, int type);

// One curve: a realm's values for rounds 0 to the displayed round.
struct StatisticsCurve {
    int player = 0;                  // 1-12; the own position on a player's client
    std::string name;                // the player's name (Windows-1252) beside the curve's end
    std::vector<RealmRound> rounds;  // [round]
};

// Everything a chart of any type draws, loaded once per game, displayed round and position.
struct StatisticsModel {
    bool gameMasterView = false;
    int round = 0;  // the displayed round; every curve has round + 1 entries
    std::vector<StatisticsCurve> curves;  // ascending players; exactly one on a player's client
};

// Which charts: a game folder, the displayed round, and the position (0: the game master's
// view of the round files).
struct StatisticsKey {
    std::filesystem::path folder;
    int round = 0;
    int position = 0;
    friend bool operator==(const StatisticsKey&, const StatisticsKey&) = default;
};

// The chart values of every realm of round files already read, keyed by folder and round.
// A file is read again only when its size or time of change differs; a missing or damaged
// file is looked for again (and reported again) on every use.
class RoundValuesCache {
public:
    struct Round {
        int playerCount = 0;
        std::array<RealmRound, kPlayerSlots> realms{};     // [player], 1..playerCount
        std::array<std::string, kPlayerSlots> names{};     // [player], Windows-1252
    };
    // The values of the round file as it is now; null (reported to notices) when it cannot
    // be read. A file must be read into a whole state of several megabytes: scratch is made
    // when the first file is read and can serve the following ones.
    const Round* get(const DataFolder& folder, int round, std::unique_ptr<GameState>& scratch,
                     NoticeSink& notices);
    long long filesRead() const { return filesRead_; }
    void clear() { rounds_.clear(); }

private:
    struct Entry {
        ResultCache::Signature signature;
        Round values;
    };
    std::map<std::tuple<std::string, int>, Entry> rounds_;
    long long filesRead_ = 0;
};

// Reads the chart values for a key: on a player's client the result files of rounds 0 to
// key.round (readResultFile, through the result cache); for the game master the round files
// of those rounds, through the round cache. A round whose file cannot be read keeps the
// values of the round before (round 0 those of the displayed round), so the curve goes on.
// Each missing file is reported once per load, however many readers stumble on it.
StatisticsModel loadStatistics(const StatisticsKey& key, NoticeSink& notices, ResultCache& results,
                               RoundValuesCache& rounds);

// The charts of the view on display: loads when the game, round or position changes and
// keeps the model for every paint, so painting neither reads a file nor reports a thing.
class StatisticsView {
public:
    // Loads the model for key unless it is loaded already; true when it (re)loaded. A call
    // made while a load is running (a message box's event loop) changes nothing. With
    // resultsReported, the reading of a player's displayed round has reported every missing
    // result file up to it already (its name search looks into each), and the load reports
    // none of them again; round files are reported as ever.
    bool update(const StatisticsKey& key, NoticeSink& notices, bool resultsReported = false);
    // Called after every load, when the model is there to be painted.
    void setLoadedHandler(std::function<void()> handler) { loadedHandler_ = std::move(handler); }
    // Drops the model, so the next update loads again (after files changed on disk).
    void invalidate() { loaded_ = false; }
    bool loaded() const { return loaded_; }
    const StatisticsModel& model() const { return model_; }
    const StatisticsKey& key() const { return key_; }
    const RoundValuesCache& roundCache() const { return rounds_; }

private:
    StatisticsKey key_;
    StatisticsModel model_;
    bool loaded_ = false;
    bool loading_ = false;
    ResultCache results_;
    RoundValuesCache rounds_;
    std::function<void()> loadedHandler_;
};

// The frame of a chart in a surface of width × height pixels: the plot area begins at
// (left, top) and is 0.8 of the surface in each direction. Values beyond the axis and
// rounds beyond 28 lie outside the plot area.
struct ChartFrame {
    int width = 0;
    int height = 0;
    ChartAxis axis;

    int left() const;
    int top() const;
    int right() const;   // trunc(left + 0.8 · width)
    int bottom() const;  // trunc(top + 0.8 · height)
    // x of round r: trunc(left + r / 28 · 0.8 · width).
    int x(double round) const;
    // The value's place on the axis, 0 at lo and 1 at hi, in single precision.
    float fraction(double value) const;
    // y of a value: trunc(top + (1 − fraction) · 0.8 · height).
    int y(double value) const;
    // The grid lines i = 0..28 and j = 0..20.
    int gridX(int i) const;
    int gridY(int j) const;
    // The value label U = 0..20 (single precision) and the top of its text.
    float labelValue(int u) const;
    // Its text: "%g" of the value, with a point whatever the locale.
    std::string labelText(int u) const;
    int labelX() const;
    int labelY(int u) const;
    // The round label S and the top of its text.
    int roundLabelX(int s) const;
    int roundLabelY() const;
    // Where the player's name stands: right of and above the end of the curve.
    int nameX(int round) const;
    int nameY(double value) const;
};

// A coordinate computed from a real: truncated toward zero, kept within a range no surface
// reaches, so that an absurd value cannot overflow the integer.
int truncCoordinate(double value);

}  // namespace torvinel::mapview
