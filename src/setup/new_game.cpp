#include "setup/new_game.h"

#include <algorithm>
#include <cmath>

#include <fmt/printf.h>

#include "evaluation/codewords.h"

namespace torvinel {
namespace {

constexpr int kMaxHeightLevel = 25;

int heightAt(const GameState& state, int x, int y) { return state.height(x, y) - 'a'; }
void setHeight(GameState& state, int x, int y, float h) {
    state.height(x, y) = static_cast<char>('a' + static_cast<int>(h));  // truncates toward 0
}

// Number of i = 0, 1, ... with i < limit.
int countBelow(double limit) { return limit > 0 ? static_cast<int>(std::ceil(limit)) : 0; }
// Number of i = 1, 2, ... with i <= limit.
int countUpTo(double limit) { return limit >= 1 ? static_cast<int>(std::floor(limit)) : 0; }

template <typename Visit>
void forEveryField(const GameState& state, Visit visit) {
    for (int y = 1; y <= state.mapHeight; ++y)
        for (int x = 1; x <= state.mapWidth; ++x) visit(x, y);
}

// A bell-shaped bump around (cx, cy), in single precision; hills raise the land by it and
// valleys lower it. The centre is drawn from 0 to W (H), so it may lie just off the map.
struct Bump {
    float amplitude, steepness, cx, cy;

    // Amplitude, steepness and centre, drawn in this order.
    static Bump draw(const GameState& state, Random& random, double baseAmplitude) {
        Bump b{};
        b.amplitude = static_cast<float>(random.upTo(100) * 0.15 + baseAmplitude);
        b.steepness = static_cast<float>(random.upTo(100) * 0.004 + 0.4);
        b.cx = static_cast<float>(random.upTo(state.mapWidth));
        b.cy = static_cast<float>(random.upTo(state.mapHeight));
        return b;
    }
    float at(int x, int y) const {
        float ex = static_cast<float>(x) - cx;
        float ey = static_cast<float>(y) - cy;
        float sd = steepness * std::sqrt(ex * ex + ey * ey);
        return amplitude * std::exp(-(sd * sd));
    }
};

void clearMap(GameState& state) {
    state.round = 0;
    forEveryField(state, [&](int x, int y) {
        state.surface(x, y) = '.';
        state.underlay(x, y) = '.';
        state.artefactField(x, y) = '.';
        state.combatField(x, y) = '.';
        state.height(x, y) = 'a';
    });
}

void raiseHills(GameState& state, Random& random, int hills) {
    for (int i = 0; i < hills; ++i) {
        const Bump hill = Bump::draw(state, random, 5.0);
        forEveryField(state, [&](int x, int y) {
            float h = static_cast<float>(heightAt(state, x, y)) + hill.at(x, y);
            setHeight(state, x, y, std::min(h, static_cast<float>(kMaxHeightLevel)));
        });
    }
}

// The centre rises by almost 8; what ends below 0 towards the edges becomes sea.
void shapeIsland(GameState& state) {
    const float width = static_cast<float>(state.mapWidth);
    const float height = static_cast<float>(state.mapHeight);
    forEveryField(state, [&](int x, int y) {
        float rx = static_cast<float>(x) / width - 0.5f;
        float ry = static_cast<float>(y) / height - 0.5f;
        float r4 = 4.0f * std::sqrt(rx * rx + ry * ry);
        float h = static_cast<float>(heightAt(state, x, y)) - 0.15f + 8.0f * std::exp(-(r4 * r4));
        if (h > kMaxHeightLevel) h = kMaxHeightLevel;
        if (h < 0) {
            h = 0;
            state.surface(x, y) = 'w';
        }
        setHeight(state, x, y, h);
    });
}

void cutValleys(GameState& state, Random& random, int valleys) {
    for (int i = 0; i < valleys; ++i) {
        const Bump valley = Bump::draw(state, random, 1.0);
        forEveryField(state, [&](int x, int y) {
            float h = static_cast<float>(heightAt(state, x, y)) - valley.at(x, y);
            if (h < -4) {
                state.surface(x, y) = 'w';
                h = 0;
            }
            setHeight(state, x, y, std::max(h, 0.0f));
        });
    }
}

void placeResources(GameState& state, Random& random, const IslandCounts& counts) {
    const int w = state.mapWidth, h = state.mapHeight;
    for (int i = 0; i < counts.quarryDraws; ++i) {
        char& s = state.surface[random.field(w, h)];
        if (s != 'w') s = 'c';
    }
    // Gems may replace gold laid before them; quarries are never replaced.
    for (int i = 0; i < counts.goldDraws; ++i) {
        char& s = state.surface[random.field(w, h)];
        if (s != 'w' && s != 'c') s = 'g';
    }
    for (int i = 0; i < counts.gemDraws; ++i) {
        char& s = state.surface[random.field(w, h)];
        if (s != 'w' && s != 'c') s = 'e';
    }
    for (int i = 0; i < counts.johooDraws; ++i) {
        FieldXY f = random.field(w, h);
        if (state.surface[f] != 'w') state.underlay[f] = 'j';
    }
    placeArtefacts(state, random, counts.artefacts);
}

// Low levels are common, level 9 is rare; about a third of the island keeps '0'.
void placeMagic(GameState& state, Random& random, const IslandCounts& counts) {
    forEveryField(state, [&](int x, int y) { state.magic(x, y) = '0'; });
    for (int level = 1; level <= 9; ++level) {
        for (int j = 0; j < counts.magicFields[level]; ++j) {
            auto f = drawQualifyingField(state, random, [&](FieldXY g) { return state.magic[g] == '0'; });
            if (!f) return;
            state.magic[*f] = static_cast<char>('0' + level);
        }
    }
}

void setFertility(GameState& state) {
    forEveryField(state, [&](int x, int y) {
        state.fertility(x, y) = static_cast<char>('0' + fertilityForHeight(heightAt(state, x, y)));
    });
    state.maxFertility = state.fertility;
}

bool isStartGround(char surface) { return surface != 'w' && surface != 'c' && surface != 'g'; }

void setUpRealms(GameState& state, Random& random, NameLists& names) {
    const int n = state.playerCount;
    const float firstAngle = static_cast<float>(random.upTo(360));
    const auto angles = startAngles(n, firstAngle);
    // Tweets and alliances address realms by name, so no two realms of a game share one: a
    // name drawn again gives way to the next free name of the list.
    std::array<bool, kDefaultPlayerNameCount> taken{};
    for (int p = 1; p <= n; ++p) {
        PlayerState& pl = state.player(p);
        int name = names.defaultPlayerNameIndex();
        while (taken[static_cast<std::size_t>(name)]) name = (name + 1) % kDefaultPlayerNameCount;
        taken[static_cast<std::size_t>(name)] = true;
        pl.playerName = toCp1252(defaultPlayerNameAt(name));
        pl.realmName = fmt::sprintf("Reich %d", p);
        pl.realName = "-";  // no human has taken the position yet
        char code[20];
        for (char& c : code) c = static_cast<char>('0' + random.upTo(10));
        pl.strategyCode = std::string_view(code, sizeof code);

        pl.clanCount = 1;
        ClanRecord& clan = pl.clans[1];
        clan = ClanRecord::fromTemplate();
        clan.setName(names.clanName(p));
        clan.setPosition(formatCoord(startField(state, angles[p])));
        clan.setPeople(600);
        clan.setSupplies(600);
        clan.setMagicEnergy(20);
        pl.growthRate = 12;
    }
}

void setUpStocksAndMessages(GameState& state) {
    const std::string welcome = "Der GM wünscht viel Spaß !"_cp;
    for (int p = 1; p <= state.playerCount; ++p) {
        PlayerState& pl = state.player(p);
        pl.food = 2000;
        pl.johoos = 0;
        pl.wood = 8;
        pl.stone = 4;
        pl.fertilizer = 10;
        pl.foodGain = pl.johooGain = pl.woodGain = pl.stoneGain = pl.fertilizerGain = 0;
        pl.foodUse = pl.johooUse = pl.woodUse = pl.stoneUse = pl.fertilizerUse = 0;
        pl.recomputeSightRange();
        pl.allies = std::string(static_cast<std::size_t>(state.playerCount), '0');
    }
    state.wind = "nord";
    for (int p = 1; p <= state.playerCount; ++p) {
        PlayerState& pl = state.player(p);
        pl.messages.clear();
        state.appendMessage(p, welcome);
        std::string known(kSpellCount, '0');
        known[0] = known[2] = '1';
        pl.knownMagic = known;
        state.appendMessage(p, fmt::sprintf("Du hast den mag. Befehl 'Erkennen' erlernt. Codewort : '%s'",
                                            codeword(1)));
        state.appendMessage(p, fmt::sprintf("Du hast den mag. Befehl 'Verwirrung' erlernt. Codewort : '%s'",
                                            codeword(3)));
    }
    state.magicOrderCount = 0;
    for (int p = 1; p <= state.playerCount; ++p) {
        PlayerState& pl = state.player(p);
        pl.wonFights = pl.tweetCounter = pl.victoryPoints = 0;
    }
}

}  // namespace

IslandCounts islandCounts(int width, int height) {
    const double n = static_cast<double>(width) * height;
    IslandCounts c;
    c.hills = countBelow(0.01 * n);
    c.valleys = countBelow(0.01 * n);
    c.quarryDraws = countUpTo(0.05 * n);
    c.goldDraws = countUpTo(0.015 * n);
    c.gemDraws = countUpTo(0.015 * n);
    c.johooDraws = countUpTo(0.03 * n);
    c.artefacts = countUpTo(0.05 * n);
    for (int level = 1; level <= 9; ++level) c.magicFields[level] = countUpTo((10 - level) * 0.015 * n);
    return c;
}

int fertilityForHeight(int height) { return static_cast<int>((kMaxHeightLevel - height) / 5.2); }

std::array<float, kMaxPlayers + 1> startAngles(int players, float firstAngle) {
    // Players 1..n/2 take every (720/n)-th degree, the rest the angles half-way between. With
    // an odd count that half-step would put player n/2+1 on player 1's ray and the rest on
    // earlier ones (two realms on one start field), so odd counts go round in steps of 360/n.
    std::array<float, kMaxPlayers + 1> angles{};
    float a = firstAngle;
    const bool odd = players % 2 != 0;
    for (int p = 1; p <= players && p <= kMaxPlayers; ++p) {
        if (odd) {
            a += static_cast<float>(std::trunc(360.0 / players));
        } else {
            if (p == players / 2 + 1) a += static_cast<float>(std::trunc(360.0 / players));
            a += static_cast<float>(std::trunc(720.0 / players));
        }
        angles[p] = a;
    }
    return angles;
}

FieldXY startField(const GameState& state, float angleDegrees) {
    const int w = state.mapWidth, h = state.mapHeight;
    const float radians = angleDegrees * 3.1416f / 180.0f;
    const float dx = std::sin(radians);
    const float dy = std::cos(radians);
    float fx = static_cast<float>(w / 2);
    float fy = static_cast<float>(h / 2);
    auto column = [&] { return static_cast<int>(fx); };
    auto row = [&] { return static_cast<int>(fy); };

    // Out to the edge of the map. Steps are at most one field long, so the edge column or
    // row is met; the step bound only guards against a ray that never arrives.
    for (int step = 0; step <= w + h; ++step) {
        if (column() <= 1 || column() >= w || row() <= 1 || row() >= h) break;
        fx += dx;
        fy += dy;
    }
    const FieldXY edge = clampToMap({column(), row()}, w, h);

    // Back towards the centre, and beyond it, until the ground is usable.
    while (state.onMap(column(), row())) {
        if (isStartGround(state.surface(column(), row()))) return {column(), row()};
        fx -= dx;
        fy -= dy;
    }

    // No usable field on the whole ray: the nearest one to where the ray met the coast.
    std::optional<FieldXY> best;
    int bestDistance = 0;
    forEveryField(state, [&](int x, int y) {
        if (!isStartGround(state.surface(x, y))) return;
        int distance = (x - edge.x) * (x - edge.x) + (y - edge.y) * (y - edge.y);
        if (!best || distance < bestDistance) {
            best = FieldXY{x, y};
            bestDistance = distance;
        }
    });
    return best.value_or(FieldXY{std::max(w / 2, 1), std::max(h / 2, 1)});
}

int placeArtefacts(GameState& state, Random& random, int count) {
    for (int i = 0; i < count; ++i) {
        auto f = drawQualifyingField(state, random, [&](FieldXY g) {
            return state.surface[g] != 'w' && state.artefactField[g] != 's';
        });
        if (!f) return i;
        state.artefactField[*f] = 's';
    }
    return count;
}

std::string firstZatText(std::string_view date, std::string_view time) {
    return fmt::sprintf("%s %s:00", std::string(date.substr(0, 10)), std::string(time.substr(0, 5)));
}

void createNewGame(GameState& state, const NewGameParams& params, Random& random, NameLists& names) {
    resetState(state);
    state.gameName = params.gameName;
    state.playerCount = std::clamp(params.playerCount, kMinPlayers, kMaxPlayers);
    state.mapWidth = std::clamp(params.mapWidth, kMinWidth, kMaxWidth);
    state.mapHeight = std::clamp(params.mapHeight, kMinHeight, kMaxHeight);
    state.zatMinutes = params.zatMinutes;
    state.zatText = params.zatText;
    state.currentStep = 0;
    const int victory = std::clamp(params.victoryCondition, kMinVictoryCondition, kMaxVictoryCondition);
    for (int p = 0; p <= state.playerCount; ++p) state.player(p).victoryCondition = victory;

    const IslandCounts counts = islandCounts(state.mapWidth, state.mapHeight);
    clearMap(state);
    random.seed(params.seed);
    raiseHills(state, random, counts.hills);
    shapeIsland(state);
    cutValleys(state, random, counts.valleys);
    placeResources(state, random, counts);
    state.initialSurface = state.surface;
    state.visibleMap = state.surface;
    placeMagic(state, random, counts);
    setFertility(state);
    state.rainClouds[1] = formatCoord(static_cast<int>(0.4 * state.mapWidth), static_cast<int>(0.5 * state.mapHeight));
    state.rainClouds[2] = formatCoord(static_cast<int>(0.6 * state.mapWidth), static_cast<int>(0.5 * state.mapHeight));

    state.settlementCount = 0;
    random.seed(params.seed);
    setUpRealms(state, random, names);
    setUpStocksAndMessages(state);
}

}  // namespace torvinel
