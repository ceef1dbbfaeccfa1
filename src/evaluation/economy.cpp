// The economic steps of the change of round: the clans work the land (wood, stone, gold,
// gems, magic energy, artefacts, farmland), eat and grow, bring in the harvest and catch
// Johoos.
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include <fmt/printf.h>

#include "evaluation/evaluation_helpers.h"
#include "evaluation/new_round.h"
#include "evaluation/phases.h"

namespace torvinel::newround {
namespace {

constexpr int kWorkingClan = 20;  // people a clan needs to fell wood or to mine
constexpr char kDenseForest = '4';
constexpr int kExhaustionChance = 10;  // per cent, each time a field is mined
constexpr int kWorkersPerFarmField = 40;
constexpr int kHighestFertility = 4;
constexpr float kGrowth = 1.25f;
constexpr float kUnclaimedRealmGrowth = 1.35f;
constexpr int kSmallRealm = 1000;  // realms with fewer people grow faster from round 10 on
constexpr int kSmallRealmRound = 10;
constexpr int kMaxStrengthLoss = 20;  // per cent lost this round above which a clan does not grow

int clans(const PlayerState& pl) { return std::min(pl.clanCount, kMaxClans); }

// The field of a clan; false for a position that is not a field of the map.
bool clanField(const GameState& state, const ClanRecord& clan, FieldXY& f) {
    f = parseCoord(clan.position());
    return state.onMap(f);
}

// Calls work(p, c, clan, field) for every clan on the map, players and clans ascending.
template <typename Work>
void forEachClanOnMap(GameState& state, Work work) {
    for (int p = 1; p <= state.playerLimit(); ++p) {
        PlayerState& pl = state.player(p);
        for (int c = 1; c <= clans(pl); ++c) {
            FieldXY f;
            if (clanField(state, pl.clans[c], f)) work(p, c, pl.clans[c], f);
        }
    }
}

struct Resource {
    char symbol;
    int PlayerState::*stock;
    int PlayerState::*gain;
    const char* mined;      // UTF-8, with the field
    const char* exhausted;  // UTF-8, with the field
};

void mine(EvaluationContext& ctx, const Resource& r) {
    GameState& state = ctx.state;
    const std::string mined = toCp1252(r.mined);
    const std::string exhausted = toCp1252(r.exhausted);
    forEachClanOnMap(state, [&](int p, int, ClanRecord& clan, FieldXY f) {
        if (clan.people() < kWorkingClan || state.surface[f] != r.symbol) return;
        PlayerState& pl = state.player(p);
        ++(pl.*r.stock);
        ++(pl.*r.gain);
        const std::string field = formatCoord(f);
        state.appendMessage(p, fmt::sprintf(mined, field));
        if (ctx.random.upTo(100) < kExhaustionChance) {
            state.surface[f] = '.';
            state.appendMessage(p, fmt::sprintf(exhausted, field));
        }
    });
}

bool isTemporaryMark(char c) { return c == 'k' || c == 'f' || c == 'h' || c == 'y'; }

// Farms up to `wanted` open fields of the given fertility in the 3 × 3 block around `around`.
void farmBlock(GameState& state, SettlementRecord& s, FieldXY around, int level, int& wanted) {
    for (int dx = -1; dx <= 1; ++dx) {
        for (int dy = -1; dy <= 1; ++dy) {
            if (wanted <= 0) return;
            const int x = around.x + dx, y = around.y + dy;
            if (!state.onMap(x, y) || state.surface(x, y) != '.' || state.fertility(x, y) != '0' + level) continue;
            state.surface(x, y) = 'a';
            s.setFarmCount(s.farmCount() + 1);
            s.setFertilitySum(s.fertilitySum() + level + 1);
            --wanted;
        }
    }
}

// The settlement the clan stands on the centre of, when it is the player's own; 0 otherwise.
int ownCentreUnder(const GameState& state, int player, FieldXY f) {
    const int s = settlementAt(state, f.x, f.y);
    return s != 0 && state.settlement(s).owner() == player ? s : 0;
}

// The factor by which a clan grows this round, computed in single precision.
float growthFactor(const GameState& state, const PlayerState& pl, const ClanRecord& clan, int realmPeople) {
    // A realm no human has taken carries a '-' before its real name.
    float f = pl.realName.at(0) == '-' ? kUnclaimedRealmGrowth : kGrowth;
    if (state.round >= kSmallRealmRound && realmPeople < kSmallRealm)
        f = f + static_cast<float>(kSmallRealm - realmPeople) / static_cast<float>(kSmallRealm);
    if (f > 1.0f) {
        const char stance = clan.stance();
        const int loss = clan.lossPercent();
        if (stance == 'a' || stance == 'n' || stance == 's')
            f = 1.0f;  // attacking, stealing and scouting clans have no time to grow
        else if (loss > kMaxStrengthLoss)
            f = 1.0f;
        else
            f = f - (static_cast<float>(loss) / 20.0f) * (f - 1.0f);
    }
    return f;
}

}  // namespace

void clearFarmland(EvaluationContext& ctx) {
    GameState& state = ctx.state;
    for (int y = 1; y <= kMaxHeight; ++y)
        for (int x = 1; x <= kMaxWidth; ++x)
            if (state.surface(x, y) == 'a') state.surface(x, y) = '.';
    for (int s = 1; s <= std::min(state.settlementCount, kMaxSettlements); ++s) {
        state.settlement(s).setFertilitySum(0);
        state.settlement(s).setFarmCount(0);
    }
}

void harvestWood(EvaluationContext& ctx) {
    GameState& state = ctx.state;
    auto inDenseForest = [&](const ClanRecord& clan, FieldXY f) {
        return clan.people() >= kWorkingClan && state.surface[f] == '.' && state.fertility[f] == kDenseForest;
    };
    // Every clan in the forest fells its share before the forest thins.
    forEachClanOnMap(state, [&](int p, int, ClanRecord& clan, FieldXY f) {
        if (!inDenseForest(clan, f)) return;
        PlayerState& pl = state.player(p);
        ++pl.wood;
        ++pl.woodGain;
        state.appendMessage(p, fmt::sprintf("Auf Feld %s wurde Holz geerntet.", formatCoord(f)));
    });
    forEachClanOnMap(state, [&](int, int, ClanRecord& clan, FieldXY f) {
        if (inDenseForest(clan, f)) state.fertility[f] = static_cast<char>(kDenseForest - 2);
    });
}

void quarryStone(EvaluationContext& ctx) {
    mine(ctx, {'c', &PlayerState::stone, &PlayerState::stoneGain, "Auf Feld %s wurde Stein abgebaut.",
               "Steinbruch auf Feld %s ist komplett abgebaut."});
}

void mineGold(EvaluationContext& ctx) {
    mine(ctx, {'g', &PlayerState::gold, &PlayerState::goldGain, "Auf Feld %s wurde Gold geschürft.",
               "Gold auf Feld %s ist komplett abgebaut."});
}

void mineGems(EvaluationContext& ctx) {
    mine(ctx, {'e', &PlayerState::gems, &PlayerState::gemsGain, "Auf Feld %s wurden Edelsteine abgebaut.",
               "Edelsteine auf Feld %s sind komplett abgebaut."});
}

void gatherMagicEnergy(EvaluationContext& ctx) {
    GameState& state = ctx.state;
    forEachClanOnMap(state, [&](int, int, ClanRecord& clan, FieldXY f) {
        const char m = state.magic[f];
        if (clan.people() == 0 || m < '0' || m > '9') return;
        clan.setMagicEnergy(std::min(clan.magicEnergy() + (m - '0'), 99));
    });
}

void collectArtefacts(EvaluationContext& ctx) {
    GameState& state = ctx.state;
    const std::string found = toCp1252("Auf Feld %s wurde ein Artefakt gefunden :");
    forEachClanOnMap(state, [&](int p, int, ClanRecord& clan, FieldXY f) {
        PlayerState& pl = state.player(p);
        if (clan.people() == 0 || state.artefactField[f] != 's' || pl.artefactCount >= kMaxArtefacts) return;
        std::string name = ctx.names.artefactName();
        pl.artefacts[pl.artefactCount++] = name;
        state.appendMessage(p, fmt::sprintf(found, formatCoord(f)));
        state.appendMessage(p, "\"" + name + "\"");
        if (!isTemporaryMark(state.surface[f])) {
            state.underlay[f] = state.surface[f];
            state.surface[f] = 'y';
        }
    });
    // A realm that holds all the artefacts it can carry leaves the find behind all the same.
    forEachClanOnMap(state, [&](int, int, ClanRecord& clan, FieldXY f) {
        if (clan.people() != 0 && state.artefactField[f] == 's') state.artefactField[f] = '.';
    });
}

void layFarmland(EvaluationContext& ctx) {
    GameState& state = ctx.state;
    forEachClanOnMap(state, [&](int p, int, ClanRecord& clan, FieldXY f) {
        // Clans hurt this round work less.
        const double share = std::max(0, 100 - 5 * clan.lossPercent()) * 0.01 * clan.people();
        const int workers = static_cast<int>(std::trunc(share));
        const int s = ownCentreUnder(state, p, f);
        if (s == 0) return;
        SettlementRecord& settlement = state.settlement(s);
        int wanted = workers / kWorkersPerFarmField;
        const int listed = std::min(settlement.extent() - 1, SettlementRecord::kFieldSlots);
        // The most fertile land is farmed first, near the centre before the outer fields.
        for (int level = kHighestFertility; level >= 0 && wanted > 0; --level) {
            farmBlock(state, settlement, f, level, wanted);
            for (int j = 1; j <= listed && wanted > 0; ++j) {
                const FieldXY around = parseCoord(settlement.fields[j]);
                if (!state.onMap(around)) continue;  // an empty slot ("-----") or no field of this map
                farmBlock(state, settlement, around, level, wanted);
            }
        }
    });
}

void feedAndGrow(EvaluationContext& ctx) {
    GameState& state = ctx.state;
    const std::string eaten = toCp1252("Es wurden %d Nahrungsvorräte verbraucht.");
    for (int p = 1; p <= state.playerLimit(); ++p) {
        PlayerState& pl = state.player(p);
        const int need = state.totalPeople(p);
        if (pl.food >= need || need <= 0) {
            pl.food -= need;
            pl.foodUse += need;
            state.appendMessage(p, fmt::sprintf(eaten, need));
        } else {
            // What is missing costs 40 per cent of it in people.
            const int have = pl.food;
            const double ratio = (have + (need - have) * 0.6) / need;
            state.appendMessage(p, fmt::sprintf(eaten, have));
            pl.foodUse += have;
            pl.food = 0;
            for (int c = 1; c <= clans(pl); ++c) {
                ClanRecord& clan = pl.clans[c];
                clan.setConstitution(std::max(clan.constitution() - 2, 0));
                clan.setPeople(static_cast<int>(std::trunc(clan.people() * ratio)));
            }
        }

        const int total = state.totalPeople(p);
        for (int c = 1; c <= clans(pl); ++c) {
            ClanRecord& clan = pl.clans[c];
            const float f = growthFactor(state, pl, clan, total);
            clan.setPeople(static_cast<int>(std::trunc(static_cast<float>(clan.people()) * f)));
            // Rested clans gain strength, clans that walked most of the round lose some.
            const int steps = clan.stepsLeft();
            int constitution = clan.constitution();
            if (steps > 0.8 * state.stepsPerRound)
                ++constitution;
            else if (steps < 0.5 * state.stepsPerRound)
                --constitution;
            clan.setConstitution(std::clamp(constitution, 0, 9));
        }
    }
    updateClans(ctx);
}

void bringInHarvest(EvaluationContext& ctx) {
    GameState& state = ctx.state;
    for (int p = 1; p <= state.playerLimit(); ++p) {
        PlayerState& pl = state.player(p);
        int harvest = 0;
        for (int c = 1; c <= clans(pl); ++c) {
            const ClanRecord& clan = pl.clans[c];
            FieldXY f;
            if (clan.people() <= 0 || !clanField(state, clan, f)) continue;
            const int s = ownCentreUnder(state, p, f);
            if (s == 0) continue;
            // Every clan on the centre brings in the settlement's harvest.
            const SettlementRecord& settlement = state.settlement(s);
            harvest += static_cast<int>(
                std::trunc(settlement.fertilitySum() * ((settlement.extent() - 1) * 1.0 + 12.0)));
        }
        pl.food += harvest;
        pl.foodGain += harvest;
        state.appendMessage(p, fmt::sprintf("Nahrungs-Ernte : %d", harvest));
    }
}

void catchJohoos(EvaluationContext& ctx) {
    GameState& state = ctx.state;
    // The clans with people, by field: herds are visited column by column, and on each herd
    // the clans catch in the order of their players and their own numbers.
    struct Catcher {
        int key, player, clan;
    };
    auto keyOf = [](int x, int y) { return x * (kMaxHeight + 1) + y; };
    std::vector<Catcher> catchers;
    forEachClanOnMap(state, [&](int p, int c, ClanRecord& clan, FieldXY f) {
        // Only a clan whose position names the field exactly stands on it.
        if (clan.people() != 0 && clan.position() == formatCoord(f)) catchers.push_back({keyOf(f.x, f.y), p, c});
    });
    std::stable_sort(catchers.begin(), catchers.end(), [](const Catcher& a, const Catcher& b) { return a.key < b.key; });

    const int width = std::min(state.mapWidth, kMaxWidth), height = std::min(state.mapHeight, kMaxHeight);
    for (int x = 1; x <= width; ++x) {
        for (int y = 1; y <= height; ++y) {
            // Tested once: every clan on the herd's field catches, also after the first.
            if (state.underlay(x, y) != 'j') continue;
            auto [first, last] = std::equal_range(catchers.begin(), catchers.end(), Catcher{keyOf(x, y), 0, 0},
                                                  [](const Catcher& a, const Catcher& b) { return a.key < b.key; });
            for (auto it = first; it != last; ++it) {
                PlayerState& pl = state.player(it->player);
                const int people = pl.clans[it->clan].people();
                int n = ctx.random.upTo(40) + 10;
                // A small clan catches 40 to 60 per cent of its own number.
                if (n > people * 0.5) n = static_cast<int>(std::trunc((ctx.random.upTo(100) * 0.002 + 0.4) * people));
                pl.johoos += n;
                pl.johooGain += n;
                state.underlay(x, y) = '.';
                state.appendMessage(it->player, fmt::sprintf("Auf Feld %s wurden %d Johoos gefangen.", formatCoord(x, y), n));
            }
        }
    }
    for (int p = 1; p <= state.playerLimit(); ++p) {
        PlayerState& pl = state.player(p);
        pl.sightRange = 0.008f * static_cast<float>(pl.johoos) + 3.0f;
    }
}

}  // namespace torvinel::newround
