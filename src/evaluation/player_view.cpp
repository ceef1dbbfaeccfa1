// The view step: what one player may see of the island after the round.
#include "evaluation/player_view.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>

#include "evaluation/scores.h"

namespace torvinel {
namespace {

// Whether the clan stands on the map in the step being viewed, and where. A snapshot of a
// clan that did not exist yet is empty, or blank where the round file padded it.
bool clanField(const GameState& state, int p, int c, FieldXY& f) {
    const std::string_view position = state.clanPosition(p, c);
    if (position.find_first_not_of(' ') == std::string_view::npos) return false;
    f = parseCoord(position);
    return state.onMap(f);
}

void addPeople(GameState& state, ViewBasis& basis, FieldXY f, int people, bool own) {
    int& cell = (own ? state.ownPeople : state.foreignPeople)[f];
    cell = std::min(cell + std::max(people, 0), kMaxViewPeople);
    basis.gavePeople(f, own);
}

void markClouds(GameState& state) {
    state.cloudMarks.fill(' ');
    if (state.round <= 0) return;
    for (int k = 1; k <= 2; ++k) {
        const FieldXY cloud = parseCoord(state.rainClouds[k]);
        // The 3 × 3 block and the two fields beyond it in each axis direction.
        for (int dx = -2; dx <= 2; ++dx)
            for (int dy = -2; dy <= 2; ++dy)
                if (std::abs(dx * dy) < 2)
                    state.cloudMarks[clampToMap({cloud.x + dx, cloud.y + dy}, state.mapWidth, state.mapHeight)] = 'r';
    }
}

// In a step view the slots are those of the snapshots: clans merged away after the actions
// are shown where they stood, and the live slots, renumbered since, are not looked at.
void markElfStones(GameState& state, ViewBasis& basis) {
    for (int q = 1; q <= state.playerLimit(); ++q)
        for (const ViewClan& clan : basis.clans(state, q))
            if (clan.elfStones && clan.onMap) state.visibleMap[clan.field] = 'y';
}

void fullView(GameState& state, ViewBasis& basis, bool withMap) {
    if (withMap) state.visibleMap = state.surface;
    for (int q = 1; q <= state.playerLimit(); ++q)
        for (const ViewClan& clan : basis.clans(state, q))
            if (clan.onMap) addPeople(state, basis, clan.field, clan.people, true);
    if (withMap) markElfStones(state, basis);
}

// The fields closer to a clan than range: for each column offset |dx| up to the reach, the
// largest |dy| of such a field (-1 for none). The test grows with |dy|, so it is found from
// the edge inwards; the table serves every clan of the player (views are built 25 times
// for every player and clan).
std::vector<int> sightHalfHeights(const GameState& state, double range) {
    if (!(range > 0)) return {};
    const int span = std::max(state.mapWidth, state.mapHeight);
    const int k = range >= span ? span : static_cast<int>(range);
    auto within = [range](int dx, int dy) { return std::sqrt(static_cast<double>(dx * dx + dy * dy)) < range; };
    std::vector<int> halves(static_cast<std::size_t>(k) + 1);
    for (int dx = 0; dx <= k; ++dx) {
        int half = k;
        while (half >= 0 && !within(dx, half)) --half;
        halves[static_cast<std::size_t>(dx)] = half;
    }
    return halves;
}

// Calls run(x, from, to) for each column of the map within the sight of a clan at `at`:
// the fields of a column in sight are one run of rows.
template <typename Run>
void forEachSightColumn(const GameState& state, FieldXY at, const std::vector<int>& halves, Run run) {
    const int k = static_cast<int>(halves.size()) - 1;
    for (int i = std::max(1, at.x - k); i <= std::min(state.mapWidth, at.x + k); ++i) {
        const int half = halves[static_cast<std::size_t>(std::abs(at.x - i))];
        const int from = std::max(1, at.y - half), to = std::min(state.mapHeight, at.y + half);
        if (from <= to) run(i, from, to);
    }
}

// Every field within the sight of a clan at `at` shows its surface; a column lies together
// in the layers.
void uncover(GameState& state, FieldXY at, const std::vector<int>& halves) {
    forEachSightColumn(state, at, halves, [&state](int x, int from, int to) {
        std::copy(&state.surface(x, from), &state.surface(x, to) + 1, &state.visibleMap(x, from));
    });
}

// The fields within the sight of a player's clans, as bits per column: what uncover() shows
// without the surface copied, for a view that needs to know only what is seen.
class SightColumns {
public:
    void add(const GameState& state, FieldXY at, const std::vector<int>& halves) {
        forEachSightColumn(state, at, halves, [this](int x, int from, int to) {
            // Rows from..to: those below to + 1 that are not below from.
            const Column& below = kBelow[static_cast<std::size_t>(to + 1)];
            const Column& before = kBelow[static_cast<std::size_t>(from)];
            Column& column = bits_[static_cast<std::size_t>(x)];
            column[0] |= below[0] & ~before[0];
            column[1] |= below[1] & ~before[1];
        });
    }
    // Whether the field, one of the map, shows in the view: within sight, and a surface to show.
    bool shows(const GameState& state, FieldXY f) const {
        return (bits_[static_cast<std::size_t>(f.x)][static_cast<std::size_t>(f.y / 64)] >> (f.y % 64) & 1u) != 0 &&
               state.surface[f] != ' ';
    }

private:
    using Column = std::array<std::uint64_t, 2>;
    static_assert(kMaxHeight < 128);
    // kBelow[n]: the bits of rows 0..n - 1.
    static constexpr std::array<Column, kMaxHeight + 2> kBelow = [] {
        std::array<Column, kMaxHeight + 2> below{};
        for (int n = 0; n <= kMaxHeight + 1; ++n) {
            below[static_cast<std::size_t>(n)][0] = n >= 64 ? ~std::uint64_t{0} : (std::uint64_t{1} << n) - 1;
            below[static_cast<std::size_t>(n)][1] = n <= 64 ? 0 : (std::uint64_t{1} << (n - 64)) - 1;
        }
        return below;
    }();
    std::array<Column, kMaxWidth + 1> bits_{};
};

// withMap false: the people alone, visibleMap untouched (see buildViewPeople).
void playerView(GameState& state, int p, Random& random, ViewBasis& basis, bool withMap) {
    const int n = state.playerLimit();
    const std::vector<int> halves = sightHalfHeights(state, 3 + 0.008 * state.player(p).johoos);
    SightColumns sight;
    for (const ViewClan& clan : basis.clans(state, p)) {
        if (!clan.onMap) continue;
        addPeople(state, basis, clan.field, clan.people, true);
        state.ownStance[clan.field] = clan.stance;
        if (withMap)
            uncover(state, clan.field, halves);
        else
            sight.add(state, clan.field, halves);
    }
    auto seen = [&](FieldXY f) { return withMap ? state.visibleMap[f] != ' ' : sight.shows(state, f); };

    for (int q = 1; q <= n; ++q) {
        if (q == p) continue;
        for (const ViewClan& clan : basis.clans(state, q)) {
            if (!clan.onMap || !seen(clan.field)) continue;
            // Small scouting parties are seen only now and then.
            if (clan.stance == 's' && clan.people <= 10 && random.upTo(100) >= 10) continue;
            addPeople(state, basis, clan.field, clan.people, false);
        }
    }

    for (int i = 1; i <= std::min(state.magicOrderCount, kMaxMagicOrders); ++i) {
        const std::string_view order = state.magicOrders[i];
        if (leadingInt(order.substr(std::min<std::size_t>(4, order.size()), 2)) != kIllusionSpell) continue;
        if (order.size() < 11) continue;
        const FieldXY target = parseCoord(order.substr(6, 5));
        if (!state.onMap(target) || !seen(target)) continue;
        addPeople(state, basis, target, random.upTo(2000) + 100, false);
    }

    // Wild Johoos where the field is seen, then fires, battles, sprung traps and rain, which
    // are seen from everywhere (each field on its own, so the order of the fields is free).
    for (const FieldXY f : basis.wildJohoos(state))
        if (seen(f) && state.foreignPeople[f] == 0) state.foreignPeople[f] = -1;
    if (!withMap) return;
    for (const auto& [f, mark] : basis.marks(state)) state.visibleMap[f] = mark;
    markElfStones(state, basis);
}

}  // namespace

const std::vector<ViewClan>& ViewBasis::clans(const GameState& state, int player) {
    const int step = std::clamp(state.currentStep, 0, kMaxSteps);
    if (!stepRead_[step]) {
        stepRead_[step] = true;
        for (int q = 1; q <= state.playerLimit(); ++q) {
            std::vector<ViewClan>& list = clans_[step][q];
            list.resize(state.clanLimitAtCurrentStep(q));
            for (int c = 1; c <= static_cast<int>(list.size()); ++c) {
                ViewClan& clan = list[c - 1];
                clan.onMap = clanField(state, q, c, clan.field);
                clan.people = state.clanPeople(q, c);
                clan.stance = state.clanStance(q, c);
                clan.elfStones = state.clanElfStones(q, c) > 0;
            }
        }
    }
    return clans_[step][player];
}

void ViewBasis::readFields(const GameState& state) {
    if (fieldsRead_) return;
    fieldsRead_ = true;
    for (int x = 1; x <= state.mapWidth; ++x) {
        for (int y = 1; y <= state.mapHeight; ++y) {
            if (state.underlay(x, y) == 'j') {
                wildJohoos_.push_back({x, y});
                wildJohooBits_[y][x / 64] |= std::uint64_t{1} << (x % 64);
            }
            const char surface = state.surface(x, y);
            const bool shown = surface == 'f' || surface == 'k' || surface == 'h';
            if (state.cloudMarks(x, y) == 'r')
                marks_.push_back({{x, y}, 'r'});
            else if (shown)
                marks_.push_back({{x, y}, surface});
        }
    }
}

const std::vector<std::pair<FieldXY, char>>& ViewBasis::marks(const GameState& state) {
    readFields(state);
    return marks_;
}

const std::vector<FieldXY>& ViewBasis::wildJohoos(const GameState& state) {
    readFields(state);
    return wildJohoos_;
}

void ViewBasis::beginView(GameState& state, bool withMap) {
    if (!viewBuilt_) {
        viewBuilt_ = true;
        markClouds(state);
        // The layers as whole blocks, once; the views after this one clear what they find in
        // the bits of the view before (325 views a round, most fields of a layer never written).
        static_assert(sizeof(CountLayer) == sizeof(int) * (kMaxWidth + 1) * (kMaxHeight + 1));
        static_assert(sizeof(MapLayer) == (kMaxWidth + 1) * (kMaxHeight + 1));
        std::memset(state.ownPeople.cells.data(), 0, sizeof state.ownPeople);
        std::memset(state.foreignPeople.cells.data(), 0, sizeof state.foreignPeople);
        state.ownStance.fill(' ');  // a count layer: ' ' in every int, not in every byte
        ownBits_ = {};
        foreignBits_ = {};
    } else {
        // People and stances are written only on the fields of the bits, but for the wild
        // Johoos (-1 in foreignPeople).
        for (const bool own : {true, false}) {
            RowBits& bits = own ? ownBits_ : foreignBits_;
            for (int y = 0; y <= kMaxHeight; ++y)
                for (std::size_t word = 0; word < bits[y].size(); ++word) {
                    for (std::uint64_t rest = bits[y][word]; rest != 0; rest &= rest - 1) {
                        const int x = static_cast<int>(word * 64) + std::countr_zero(rest);
                        if (own) {
                            state.ownPeople(x, y) = 0;
                            state.ownStance(x, y) = ' ';
                        } else {
                            state.foreignPeople(x, y) = 0;
                        }
                    }
                    bits[y][word] = 0;
                }
        }
        if (fieldsRead_)
            for (const FieldXY f : wildJohoos_) state.foreignPeople[f] = 0;
    }
    if (withMap) std::memset(state.visibleMap.cells.data(), ' ', sizeof state.visibleMap);
}

void ViewBasis::gavePeople(FieldXY field, bool own) {
    // Layers hold no field beyond the largest map.
    if (field.x < 0 || field.x > kMaxWidth || field.y < 0 || field.y > kMaxHeight) return;
    (own ? ownBits_ : foreignBits_)[field.y][field.x / 64] |= std::uint64_t{1} << (field.x % 64);
}

const std::vector<FieldXY>& ViewBasis::peopleFields(bool own, bool wildJohoos) {
    fields_.clear();
    const RowBits& bits = own ? ownBits_ : foreignBits_;
    for (int y = 0; y <= kMaxHeight; ++y)
        for (std::size_t word = 0; word < bits[y].size(); ++word)
            for (std::uint64_t rest = bits[y][word] | (wildJohoos ? wildJohooBits_[y][word] : 0); rest != 0;
                 rest &= rest - 1)
                fields_.push_back({static_cast<int>(word * 64) + std::countr_zero(rest), y});
    return fields_;
}

void buildView(GameState& state, int player, Random& random) {
    ViewBasis basis;
    buildView(state, player, random, basis);
}

namespace {

void buildView(GameState& state, int player, Random& random, ViewBasis& basis, bool withMap) {
    basis.beginView(state, withMap);
    if (player == 0 || gameOver(state))
        fullView(state, basis, withMap);
    else
        playerView(state, player, random, basis, withMap);
}

}  // namespace

void buildView(GameState& state, int player, Random& random, ViewBasis& basis) {
    buildView(state, player, random, basis, true);
}

void buildViewPeople(GameState& state, int player, Random& random, ViewBasis& basis) {
    buildView(state, player, random, basis, false);
}

}  // namespace torvinel
