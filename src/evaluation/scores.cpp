// Scores, island chief, ranking and the next ZAT.
#include "evaluation/scores.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <memory>
#include <vector>

#include <fmt/printf.h>

#include "evaluation/phases.h"

namespace torvinel {
namespace {

constexpr std::string_view kRule = "-------------------------";


// A real value truncated into an int; values beyond the int range stop at its ends.
int truncated(double value) {
    if (!(value > std::numeric_limits<int>::min())) return value != value ? 0 : std::numeric_limits<int>::min();
    if (value >= static_cast<double>(std::numeric_limits<int>::max())) return std::numeric_limits<int>::max();
    return static_cast<int>(value);
}

// A strong cell of one realm's or its rivals' people, in row order.
struct StrengthCell {
    int x;
    int y;
    int strength;
};

// The fields within reach of a cell, as offsets: for each column offset dx the largest row
// offset that is still within reach (-1 for none), and the denominator d * d + 1.0 of every
// offset, computed once as the pairwise definition computes it for each pair.
class ReachTable {
public:
    template <typename Reach>
    ReachTable(Reach reach, double radius, int span) {
        if (!(radius > 0)) return;  // nothing is closer than 0, and a NaN reach reaches nothing
        k_ = radius >= span ? span : static_cast<int>(radius);
        const int side = 2 * k_ + 1;
        rows_.assign(static_cast<std::size_t>(side), -1);
        denominators_.resize(static_cast<std::size_t>(side) * side);
        for (int dx = -k_; dx <= k_; ++dx) {
            for (int dy = -k_; dy <= k_; ++dy) {
                const float d = std::sqrt(static_cast<float>(dx * dx + dy * dy));
                denominators_[index(dx, dy)] = d * d + 1.0;
                // The distance grows with |dy|, so the offsets within reach form one run.
                if (dy >= 0 && reach(d)) rows_[static_cast<std::size_t>(dx + k_)] = dy;
            }
        }
    }

    int span() const { return k_; }
    bool empty() const { return rows_.empty(); }
    int rows(int dx) const { return rows_[static_cast<std::size_t>(dx + k_)]; }
    // The denominators of column offset dx, indexed by dy from -span() to span().
    const double* column(int dx) const { return &denominators_[index(dx, 0)]; }

private:
    std::size_t index(int dx, int dy) const {
        return static_cast<std::size_t>(dx + k_) * static_cast<std::size_t>(2 * k_ + 1) +
               static_cast<std::size_t>(dy + k_);
    }
    int k_ = -1;
    std::vector<int> rows_;
    std::vector<double> denominators_;
};

std::vector<StrengthCell> strongCells(const GameState& state, const CountLayer& strength) {
    std::vector<StrengthCell> cells;
    for (int y = 1; y <= state.mapHeight; ++y)
        for (int x = 1; x <= state.mapWidth; ++x)
            if (strength(x, y) != 0 && state.surface(x, y) != 'w') cells.push_back({x, y, strength(x, y)});
    return cells;
}

// The rows of each column whose sums are wanted, from..to (none when from > to).
struct RowSpan {
    int from = 1;
    int to = 0;
};
using ColumnSpans = std::array<RowSpan, kMaxWidth + 2>;

// Adds every strong cell to the fields within reach in the cells' order, which is the order
// in which a walk over all fields would add them: the rounding of the single-precision sums
// then comes out the same. Fields out of reach would add 0, which changes no sum. Water
// fields get sums too, which nobody reads. With spans, only the rows of each column within
// them are summed; the others keep what they had.
// The quotients are divided where they are added: a table of them per cell, shared by the
// realms, cost more in memory brought in than it saved in divisions.
void spread(const GameState& state, const std::vector<StrengthCell>& cells, const ReachTable& reach,
            Grid<float>& sums, const ColumnSpans* spans = nullptr) {
    if (reach.empty()) return;
    const int k = reach.span();
    for (const StrengthCell& g : cells) {
        const double strength = g.strength;
        for (int dx = std::max(-k, 1 - g.x); dx <= std::min(k, state.mapWidth - g.x); ++dx) {
            const int m = reach.rows(dx);
            if (m < 0) continue;
            float* column = &sums(g.x + dx, 0);
            int y0 = std::max(1, g.y - m), y1 = std::min(state.mapHeight, g.y + m);
            if (spans) {
                const RowSpan& span = (*spans)[static_cast<std::size_t>(g.x + dx)];
                y0 = std::max(y0, span.from);
                y1 = std::min(y1, span.to);
                if (y0 > y1) continue;
            }
            const double* denominators = reach.column(dx);  // indexed by the row offset
            for (int y = y0; y <= y1; ++y) column[y] += strength / denominators[y - g.y];
        }
    }
}

// For each column the rows from the first to the last land field whose own sum is above 0:
// only there can a realm's own sum exceed its rivals' when no rival cell is below 0.
void landAboveZero(const GameState& state, const Grid<float>& sums, ColumnSpans& spans) {
    for (int x = 1; x <= state.mapWidth; ++x) {
        RowSpan span;
        for (int y = 1; y <= state.mapHeight; ++y) {
            if (state.surface(x, y) == 'w' || !(sums(x, y) > 0.0f)) continue;
            if (span.from > span.to) span.from = y;
            span.to = y;
        }
        spans[static_cast<std::size_t>(x)] = span;
    }
}

void rankLines(GameState& state, int n) {
    struct Line {
        const char* text;
        int PlayerState::*value;
    };
    static const Line kLines[] = {
        {"Deine Macht : %d. Dies ist Platz %d in der Rangliste.", &PlayerState::powerScore},
        {"Dein Ruhm : %d. Dies ist Platz %d in der Rangliste.", &PlayerState::fameScore},
        {"Dein Besitz : %d. Dies ist Platz %d in der Rangliste.", &PlayerState::propertyScore},
        {"Deine Gesamtpunktzahl : %d. Dies ist Platz %d in der Rangliste.", &PlayerState::score},
    };
    for (int p = 1; p <= n; ++p) {
        state.appendMessage(p, kRule);
        for (const Line& line : kLines) {
            const int own = state.player(p).*line.value;
            // Equal values share the lower rank: two tied leaders are both second.
            int rank = 1;
            for (int q = 1; q <= n; ++q)
                if (q != p && state.player(q).*line.value >= own) ++rank;
            state.appendMessage(p, fmt::sprintf(line.text, own, rank));
        }
    }
}

// The weighting factor of an election round (8, 12, ..., 40), 0 in other rounds.
int electionFactor(int round) { return round >= 8 && round <= 40 && round % 4 == 0 ? round / 4 - 1 : 0; }

bool isLeapYear(long long year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

int monthLength(long long month, long long year) {
    static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return kDays[month - 1] + (month == 2 && isLeapYear(year) ? 1 : 0);
}

long long floorDiv(long long a, long long b) { return a / b - (a % b != 0 && (a < 0) != (b < 0) ? 1 : 0); }

// Moves value into [0, base) and carries the whole bases into next.
void carry(long long& value, long long& next, long long base) {
    const long long whole = floorDiv(value, base);
    next += whole;
    value -= whole * base;
}

std::string_view part(std::string_view text, std::size_t offset, std::size_t count) {
    return offset < text.size() ? text.substr(offset, count) : std::string_view{};
}

}  // namespace

void computeInfluence(GameState& state) {
    const int n = state.playerLimit();
    state.influence.fill(0);

    std::array<float, kMaxPlayers + 1> weight{};
    for (int q = 1; q <= n; ++q) weight[q] = 0.008f * static_cast<float>(state.player(q).johoos) + 1.0f;
    // The clans on the map in the definition's order, read once.
    struct ClanAt {
        int player;
        FieldXY field;
        float people;
    };
    std::vector<ClanAt> clans;
    for (int q = 1; q <= n; ++q) {
        const PlayerState& pl = state.player(q);
        for (int c = 1; c <= std::min(pl.clanCount, kMaxClans); ++c) {
            const FieldXY f = parseCoord(pl.clans[c].position());
            if (state.onMap(f)) clans.push_back({q, f, static_cast<float>(pl.clans[c].people())});
        }
    }
    // Adds the clans of the players that count to a strength layer.
    auto addClans = [&](CountLayer& layer, auto counts) {
        for (const ClanAt& clan : clans) {
            if (!counts(clan.player)) continue;
            int& cell = layer[clan.field];
            cell = truncated(static_cast<float>(cell) + clan.people * weight[clan.player]);
        }
    };

    std::array<float, kMaxPlayers + 1> foreignReach{};
    for (int P = 1; P <= n; ++P) {
        float reachSum = 0.0f;
        for (int q = 1; q <= n; ++q)
            if (q != P) reachSum += static_cast<float>(state.player(q).sightRange);
        foreignReach[P] = reachSum / static_cast<float>(n - 1);
    }

    const int span = std::max(state.mapWidth, state.mapHeight);
    auto own = std::make_unique<CountLayer>();
    auto foreign = std::make_unique<CountLayer>();
    auto ownSums = std::make_unique<Grid<float>>();
    auto foreignSums = std::make_unique<Grid<float>>();
    ColumnSpans spans;
    for (int P = 1; P <= n; ++P) {
        own->fill(0);
        foreign->fill(0);
        addClans(*own, [P](int q) { return q == P; });
        addClans(*foreign, [P](int q) { return q != P; });
        const double sight = state.player(P).sightRange;
        const float reach = foreignReach[P];

        ownSums->fill(0.0f);
        foreignSums->fill(0.0f);
        spread(state, strongCells(state, *own), ReachTable([sight](float d) { return d < sight; }, sight, span),
               *ownSums);
        // Rival sums of cells that are all 0 or more are 0 or more: a field whose own sum is
        // not above 0 cannot be the realm's, so its rival sum is not needed.
        const std::vector<StrengthCell> rivals = strongCells(state, *foreign);
        const bool noneBelowZero =
            std::all_of(rivals.begin(), rivals.end(), [](const StrengthCell& c) { return c.strength >= 0; });
        if (noneBelowZero) landAboveZero(state, *ownSums, spans);
        spread(state, rivals, ReachTable([reach](float d) { return d < reach; }, reach, span), *foreignSums,
               noneBelowZero ? &spans : nullptr);
        for (int y = 1; y <= state.mapHeight; ++y)
            for (int x = 1; x <= state.mapWidth; ++x)
                if (state.surface(x, y) != 'w' && (*ownSums)(x, y) > (*foreignSums)(x, y)) state.influence(x, y) = P;
    }
}

void computeScores(GameState& state) {
    const int n = state.playerLimit();
    computeInfluence(state);
    for (int p = 1; p <= n; ++p) {
        PlayerState& pl = state.player(p);
        int fields = 0;
        for (int y = 1; y <= state.mapHeight; ++y)
            for (int x = 1; x <= state.mapWidth; ++x)
                if (state.influence(x, y) == p) ++fields;
        pl.powerScore = fields;

        int largest = 0;
        for (int s = 1; s <= std::min(state.settlementCount, kMaxSettlements); ++s)
            if (state.settlement(s).owner() == p) largest = std::max(largest, state.settlement(s).extent());
        pl.fameScore = truncated(truncated(5.0 * pl.artefactCount + 2.5 * pl.wonFights + 2.5 * pl.tweetCounter) +
                                 static_cast<double>(truncated(2.5 * largest)));
        pl.propertyScore = truncated(0.5 * pl.wood + 1.0 * pl.stone + 0.06 * pl.johoos + 3.0 * pl.gold + 3.0 * pl.gems);
        pl.score = truncated(static_cast<double>(pl.powerScore) + pl.fameScore + pl.propertyScore);
    }

    double sum = 0;
    state.lowestScore = 10000;
    state.highestScore = 0;
    for (int p = 1; p <= n; ++p) {
        const int score = state.player(p).score;
        sum += score;
        state.lowestScore = std::min(state.lowestScore, score);
        state.highestScore = std::max(state.highestScore, score);
    }
    state.averageScore = n > 0 ? truncated(sum / n + 0.5) : 0;
    rankLines(state, n);
}

void electChief(GameState& state, NoticeSink& notices) {
    const int n = state.playerLimit();
    if (const int k = electionFactor(state.round); k > 0 && n > 0) {
        auto value = [&state](int PlayerState::*field) { return [&state, field](int p) { return state.player(p).*field; }; };
        const auto byScore = rankPlayers(state, value(&PlayerState::score));
        struct Ranking {
            int PlayerState::*field;
            std::array<int, kMaxPlayers + 1> order;
        };
        const std::array<Ranking, 3> rankings{{
            {&PlayerState::powerScore, rankPlayers(state, value(&PlayerState::powerScore))},
            {&PlayerState::fameScore, rankPlayers(state, value(&PlayerState::fameScore))},
            {&PlayerState::propertyScore, rankPlayers(state, value(&PlayerState::propertyScore))},
        }};

        const int chief = byScore[1];
        for (int p = 1; p <= n; ++p) {
            state.appendMessage(p, kRule);
            if (p == chief)
                state.appendMessage(p, "Glückwunsch ! Du wurdest zum neuen Inselhäuptling ernannt !"_cp);
            else
                state.appendMessage(p, fmt::sprintf("%s wurde mit %d Punkten zum neuen Inselhäuptling ernannt !"_cp,
                                                    state.player(chief).playerName, state.player(chief).score));
        }

        auto award = [&state](int p, int points) {
            PlayerState& pl = state.player(p);
            pl.victoryPoints = truncated(static_cast<double>(pl.victoryPoints) + points);
            state.appendMessage(p, fmt::sprintf("Du hast %d Siegpunkte bekommen.", points));
        };
        for (int i = 1; i <= n; ++i) {
            const int points = (n + 1 - i) * k;
            for (const Ranking& r : rankings) {
                PlayerState& pl = state.player(r.order[i]);
                pl.victoryPoints = truncated(static_cast<double>(pl.victoryPoints) + points);
            }
            // A realm tied with the one above it gets the factor once more.
            if (i < n)
                for (const Ranking& r : rankings)
                    if (state.player(r.order[i + 1]).*r.field == state.player(r.order[i]).*r.field)
                        award(r.order[i + 1], k);
            for (const Ranking& r : rankings)
                state.appendMessage(r.order[i], fmt::sprintf("Du hast %d Siegpunkte bekommen.", points));
        }

        if (gameOver(state)) {
            const int winner = rankPlayers(state, value(&PlayerState::victoryPoints))[1];
            const PlayerState& w = state.player(winner);
            notices.notice(NoticeKind::Warning,
                           fmt::sprintf("%s (Spieler Nr. %d) hat das Spiel gewonnen !", w.playerName, winner));
            for (int p = 1; p <= n; ++p) {
                state.appendMessage(p, kRule);
                if (p == winner)
                    state.appendMessage(p, fmt::sprintf("Glückwunsch ! Du hast das Spiel mit %d Siegpunkten gewonnen !"_cp,
                                                        w.victoryPoints));
                else
                    state.appendMessage(p, fmt::sprintf("%s hat mit %d Siegpunkten das Spiel gewonnen !", w.playerName,
                                                        w.victoryPoints));
            }
        }
    }

    if (const int coming = electionFactor(state.round + 1); coming > 0) {
        for (int p = 1; p <= n; ++p) {
            state.appendMessage(p, kRule);
            state.appendMessage(
                p, fmt::sprintf("In der nächsten Runde ist die Wahl zum Inselhäuptling (Wertungsfaktor %d) !"_cp, coming));
        }
    }
}

void showRanking(GameState& state) {
    const int n = state.playerLimit();
    const auto order = rankPlayers(state, [&state](int p) { return state.player(p).score; });
    if (state.round >= 8) {
        const int shown = gameOver(state) ? n : std::min(state.round - 5, n);
        for (int p = 1; p <= n; ++p) {
            state.appendMessage(p, "--------aktuelle Rangliste--------");
            for (int i = 1; i <= shown; ++i) {
                const PlayerState& pl = state.player(order[i]);
                state.appendMessage(p, fmt::sprintf("%d : %s (%d+%d+%d = %d Punkte)", i, pl.playerName, pl.powerScore,
                                                    pl.fameScore, pl.propertyScore, pl.score));
            }
        }
    }

    long long sum = 0;
    for (int p = 1; p <= n; ++p) sum += state.player(p).victoryPoints;
    if (sum <= 0) return;
    for (int p = 1; p <= n; ++p) {
        state.appendMessage(p, "--------aktuelle Siegpunkte--------");
        state.appendMessage(p, fmt::sprintf("Siegbedingung : %d Punkte", victoryThreshold(state, p)));
        // Every realm learns its own name only: the others' standings are shown anonymously.
        for (int j = 1; j <= n; ++j) {
            const PlayerState& pl = state.player(j);
            if (pl.victoryPoints <= 0) continue;
            state.appendMessage(p, fmt::sprintf("%s hat %d Siegpunkte", j == p ? pl.playerName.str() : std::string("xxxxx"),
                                                pl.victoryPoints));
        }
    }
}

std::string zatAfter(std::string_view zatText, long long minutes) {
    long long day = leadingInt(part(zatText, 0, 2));
    long long month = leadingInt(part(zatText, 3, 2));
    long long year = leadingInt(part(zatText, 6, 4));
    long long hour = leadingInt(part(zatText, 11, 2));
    long long minute = leadingInt(part(zatText, 14, 2));
    const long long second = leadingInt(part(zatText, 17, std::string_view::npos));

    minute += minutes;
    carry(minute, hour, 60);
    carry(hour, day, 24);
    long long monthIndex = month - 1;
    carry(monthIndex, year, 12);
    month = monthIndex + 1;
    // An interval of more than a month runs over several month ends.
    while (day > monthLength(month, year)) {
        day -= monthLength(month, year);
        if (++month > 12) {
            month = 1;
            ++year;
        }
    }
    while (day < 1) {
        if (--month < 1) {
            month = 12;
            --year;
        }
        day += monthLength(month, year);
    }
    return fmt::sprintf("%02d.%02d.%04d %02d:%02d:%02d", day, month, year, hour, minute, second);
}

void advanceZat(GameState& state) {
    if (gameOver(state))
        state.zatText = "--.--.---- --:--:--";
    else
        state.zatText = zatAfter(state.zatText, state.zatMinutes);
}

int victoryThreshold(const GameState& state, int player) {
    static constexpr double kPerPlayer[] = {30.0, 37.5, 50.0, 70.0, 100.0, 50000.0};
    const int condition = state.player(player).victoryCondition;
    if (condition < 1 || condition > 6) return std::numeric_limits<int>::max();
    return truncated(kPerPlayer[condition - 1] * state.playerCount);
}

bool gameOver(const GameState& state) {
    for (int p = 1; p <= state.playerLimit(); ++p)
        if (state.player(p).victoryPoints >= victoryThreshold(state, p)) return true;
    return false;
}

// The driver's phases.
void computeScores(EvaluationContext& ctx) { computeScores(ctx.state); }
void electChief(EvaluationContext& ctx) { electChief(ctx.state, ctx.notices); }
void showRanking(EvaluationContext& ctx) { showRanking(ctx.state); }
void advanceZat(EvaluationContext& ctx) { advanceZat(ctx.state); }

}  // namespace torvinel
