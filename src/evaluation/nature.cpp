// The nature steps of the change of round: foreign clans recognised by magic, confusion and
// rain water vanish, fertility drifts, new Johoo herds, gold, gems and artefacts appear, the
// rain clouds rain and drift with the wind, fires spread downwind, burn out and drive clans
// away, the wind turns, and the lasting map remembers paths and water.
#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <string_view>
#include <vector>

#include <fmt/printf.h>

#include "evaluation/evaluation_helpers.h"
#include "evaluation/new_round.h"

namespace torvinel::newround {
namespace {

constexpr int kRecognise = 1;  // the spell number of Erkennen
constexpr int kHerdHeight = 20;
constexpr int kFireChance = 3;                // of a draw 0..10: about 30 per cent per cell downwind
constexpr int kFireproofFortification = 40;  // a settlement of 10 fields does not burn

int clans(const PlayerState& pl) { return std::min(pl.clanCount, kMaxClans); }
int width(const GameState& state) { return std::clamp(state.mapWidth, 1, kMaxWidth); }
int height(const GameState& state) { return std::clamp(state.mapHeight, 1, kMaxHeight); }

FieldXY onMap(const GameState& state, int x, int y) { return clampToMap({x, y}, width(state), height(state)); }

// Calls visit(x, y) for every field of the map, row by row.
template <typename Visit>
void forEveryField(const GameState& state, Visit visit) {
    for (int y = 1; y <= height(state); ++y)
        for (int x = 1; x <= width(state); ++x) visit(x, y);
}

bool isOneOf(char c, std::string_view symbols) { return symbols.find(c) != std::string_view::npos; }

// Draws random fields until one qualifies, at most kDrawsPerMapField per field of the map.
template <typename Qualifies>
bool drawField(EvaluationContext& ctx, Qualifies qualifies, FieldXY& out) {
    const GameState& state = ctx.state;
    const long long draws = static_cast<long long>(kDrawsPerMapField) * width(state) * height(state);
    for (long long i = 0; i < draws; ++i) {
        const FieldXY f = ctx.random.field(width(state), height(state));
        if (qualifies(f)) {
            out = f;
            return true;
        }
    }
    return false;
}

// How many of a thing appear per round: a tenth of the players times tenths, rounded down.
int perRound(const GameState& state, int tenths) { return state.playerLimit() * tenths / 10; }

// The three cells downwind of (x, y), folded onto the map at the edges.
std::array<FieldXY, 3> downwind(const GameState& state, int x, int y) {
    const std::string_view wind = state.wind;
    if (wind == "nord") return {onMap(state, x - 1, y + 1), onMap(state, x, y + 1), onMap(state, x + 1, y + 1)};
    if (wind == "sued") return {onMap(state, x - 1, y - 1), onMap(state, x, y - 1), onMap(state, x + 1, y - 1)};
    if (wind == "west") return {onMap(state, x + 1, y - 1), onMap(state, x + 1, y), onMap(state, x + 1, y + 1)};
    if (wind == "ost") return {onMap(state, x - 1, y - 1), onMap(state, x - 1, y), onMap(state, x - 1, y + 1)};
    return {};
}

bool isFireproof(const GameState& state, FieldXY f) {
    if (state.surface[f] != 'l') return false;
    const int s = settlementAt(state, f.x, f.y);
    return s != 0 && state.settlement(s).fortification() >= kFireproofFortification;
}

}  // namespace

void recogniseForeignClans(EvaluationContext& ctx) {
    GameState& state = ctx.state;
    for (int i = 1; i <= std::min(state.magicOrderCount, kMaxMagicOrders); ++i) {
        const auto& order = state.magicOrders[i];
        if (leadingInt(order.slice(4, 2)) != kRecognise) continue;
        const int caster = leadingInt(order.slice(0, 3));
        if (caster < 1 || caster > state.playerLimit()) continue;
        const std::string_view target = order.slice(6, 5);
        for (int q = 1; q <= state.playerLimit(); ++q) {
            if (q == caster) continue;
            const PlayerState& other = state.player(q);
            for (int c = 1; c <= clans(other); ++c) {
                if (other.clans[c].position() != target) continue;
                state.appendMessage(caster, fmt::sprintf("Auf Feld %s befindet sich %s.", target, other.playerName.view()));
            }
        }
    }
}

void endConfusion(EvaluationContext& ctx) {
    GameState& state = ctx.state;
    forEveryField(state, [&](int x, int y) {
        if (state.underlay(x, y) == 'v') state.underlay(x, y) = '.';
    });
}

void dryRainWater(EvaluationContext& ctx) {
    GameState& state = ctx.state;
    forEveryField(state, [&](int x, int y) {
        if (state.surface(x, y) == 'W') state.surface(x, y) = '.';
    });
}

void changeFertility(EvaluationContext& ctx) {
    GameState& state = ctx.state;
    forEveryField(state, [&](int x, int y) {
        char& f = state.fertility(x, y);
        const char fmax = state.maxFertility(x, y);
        const char c = state.surface(x, y);
        if (f < '0' || f > '9' || fmax < '0' || fmax > '9') return;
        // Farming exhausts the soil; land left alone recovers up to what it can carry.
        if (c == 'a' && f > '0') --f;
        if (!isOneOf(c, "aldwmc") && f < fmax) ++f;
    });
}

void placeJohooHerds(EvaluationContext& ctx) {
    GameState& state = ctx.state;
    // Herds prefer high ground: a field of height 20 or more always passes the height test.
    auto fits = [&](FieldXY f) {
        const int t = ctx.random.upTo(26) + (state.height[f] - 'a');
        return t >= kHerdHeight && state.underlay[f] == '.' && !isOneOf(state.surface[f], "wkhflc");
    };
    for (int i = 1; i <= perRound(state, 8); ++i) {
        FieldXY f;
        if (drawField(ctx, fits, f)) state.underlay[f] = 'j';
    }
}

void placeGoldAndGems(EvaluationContext& ctx) {
    GameState& state = ctx.state;
    auto openLand = [&](FieldXY f) { return state.surface[f] == '.'; };
    for (char mineral : {'g', 'e'}) {
        for (int i = 1; i <= perRound(state, 2); ++i) {
            FieldXY f;
            if (drawField(ctx, openLand, f)) state.surface[f] = mineral;
        }
    }
}

void scatterArtefacts(EvaluationContext& ctx) {
    GameState& state = ctx.state;
    auto free = [&](FieldXY f) { return state.surface[f] != 'w' && state.artefactField[f] != 's'; };
    for (int i = 1; i <= perRound(state, 4); ++i) {
        FieldXY f;
        if (drawField(ctx, free, f)) state.artefactField[f] = 's';
    }
}

void moveRainClouds(EvaluationContext& ctx) {
    GameState& state = ctx.state;
    const std::string_view wind = state.wind;
    for (int k = 1; k <= 2; ++k) {
        const int d = ctx.random.upTo(13) + 3;
        const int drift = static_cast<int>(std::trunc(d * 0.6 * (ctx.random.upTo(101) - 50.0) / 50.0));
        FieldXY cloud = parseCoord(state.rainClouds[k]);
        // No rain on the island's first round.
        if (state.round > 1) {
            for (int dx = -2; dx <= 2; ++dx) {
                for (int dy = -2; dy <= 2; ++dy) {
                    if (std::abs(dx * dy) >= 2) continue;
                    const FieldXY f = onMap(state, cloud.x + dx, cloud.y + dy);
                    if (ctx.random.upTo(10) == 0 && isOneOf(state.surface[f], ".a")) state.surface[f] = 'W';
                }
            }
        }
        if (wind == "nord") {
            cloud.y += d;
            cloud.x += drift;
        } else if (wind == "sued") {
            cloud.y -= d;
            cloud.x += drift;
        } else if (wind == "west") {
            cloud.x += d;
            cloud.y += drift;
        } else if (wind == "ost") {
            cloud.x -= d;
            cloud.y += drift;
        }
        state.rainClouds[k] = formatCoord(onMap(state, cloud.x, cloud.y));
    }
}

void spreadFire(EvaluationContext& ctx) {
    GameState& state = ctx.state;
    // Cells that catch fire are marked after the pass: marking a field that still burns
    // would overwrite the ground saved under its fire before the fire goes out.
    std::vector<FieldXY> catching;
    forEveryField(state, [&](int x, int y) {
        if (state.surface(x, y) != 'f') return;
        for (FieldXY cell : downwind(state, x, y)) {
            if (cell.x == 0 || isOneOf(state.surface[cell], "bw") || isFireproof(state, cell)) continue;
            if (ctx.random.upTo(10) < kFireChance) catching.push_back(cell);
        }
        // The fire goes out and shows the ground it burned on. A field set on fire by magic
        // while it burned has lost that ground to the mark and shows open land.
        const char ground = state.underlay(x, y);
        state.surface(x, y) = ground == 'x' ? '.' : ground;
    });
    for (FieldXY cell : catching) {
        // A battle, trap or find mark gives its ground back, so that the ground burns.
        if (isOneOf(state.surface[cell], "khy")) state.surface[cell] = state.underlay[cell];
        // What the underlay held (a herd, a trap) burns.
        state.underlay[cell] = 'x';
    }
}

void igniteFires(EvaluationContext& ctx) {
    GameState& state = ctx.state;
    forEveryField(state, [&](int x, int y) {
        if (state.underlay(x, y) != 'x') return;
        state.underlay(x, y) = state.surface(x, y);
        state.surface(x, y) = 'f';
        const std::string field = formatCoord(x, y);
        for (int p = 1; p <= state.playerLimit(); ++p) {
            PlayerState& pl = state.player(p);
            for (int c = 1; c <= clans(pl); ++c) {
                ClanRecord& clan = pl.clans[c];
                if (clan.position() != field) continue;
                const int people = clan.people();
                const int loss = static_cast<int>(std::trunc(people * (ctx.random.upTo(100) * 0.002 + 0.2)));
                state.appendMessage(p, fmt::sprintf("'%s' sind auf %s in ein Feuer geraten. Verluste : %u", clan.name(),
                                                    field, loss));
                // The clan flees to a diagonal neighbour.
                const int fx = x - 1 + 2 * ctx.random.upTo(2);
                const int fy = y - 1 + 2 * ctx.random.upTo(2);
                clan.setPosition(formatCoord(onMap(state, fx, fy)));
                clan.setPeople(people - loss);
            }
        }
    });
}

void turnWind(EvaluationContext& ctx) {
    static constexpr std::array<std::string_view, 4> kWinds{"nord", "sued", "west", "ost"};
    const int r = ctx.random.upTo(4);
    if (r < 4) ctx.state.wind = kWinds[r];
}

void updateInitialSurface(EvaluationContext& ctx) {
    GameState& state = ctx.state;
    forEveryField(state, [&](int x, int y) {
        char& s = state.surface(x, y);
        char& m = state.initialSurface(x, y);
        if (s == '.' && m != '.') {
            if (m == 'l') s = 'l';
            else if (m == 'a') s = 'a';
            else if (m == '+' || m == 'w') m = '.';
        }
        if (s == '+') m = '+';
        if (s == 'w') m = 'w';
    });
}

}  // namespace torvinel::newround
