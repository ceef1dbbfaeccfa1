// Encounters. Every pair of clans of two players on one field meets, in the order of the pair
// loop (player, clan, other player, other clan); a meeting is a food theft, a fight or a
// contact. The clans are grouped by field once per step, so that crowded fields cost what
// their meetings cost and no more: a meeting that can change nothing (no thief, nobody
// aggressive, every contact already reported) is passed over without work.
#include "evaluation/encounters.h"

#include <algorithm>
#include <array>
#include <bit>
#include <climits>
#include <cmath>
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include <fmt/printf.h>

#include "evaluation/command_language.h"
#include "evaluation/evaluation_helpers.h"

namespace torvinel {
namespace {

constexpr int kTheftBelow = 34;       // randomUpTo(100) below this: the thief strikes
constexpr int kFlightFailsFrom = 67;  // randomUpTo(100) from this on: the flight fails
constexpr int kWinnerPauses = 39;     // winners tend their wounded for the rest of the round
constexpr char kAttack = 'a';
constexpr char kFlight = 'f';
constexpr char kTheft = 'n';


// A clan position as a map key: its characters as they stand (at most five).
std::uint64_t fieldKey(std::string_view position) {
    std::uint64_t key = position.size();
    for (char c : position.substr(0, 5)) key = key << 8 | static_cast<unsigned char>(c);
    return key;
}

// A list without room for one more entry takes no report.
bool hasRoom(const MessageList& list) { return list.count < kMaxMessages; }

// Whether an entry, searched from the last one back, begins with key.
bool hasEntry(const MessageList& list, std::string_view key) {
    for (int i = std::min(list.count, kMaxMessages); i >= 1; --i)
        if (list.entries[i].view().starts_with(key)) return true;
    return false;
}

struct ClanRef {
    int player = 0;
    int clan = 0;
    friend auto operator<=>(const ClanRef&, const ClanRef&) = default;
};

// Per-player flags of one meeting, indexed 0..playerCount + 1 (the last one stays false).
using Flags = std::array<bool, kPlayerSlots + 1>;

// The clans on one field, dead ones included, in the order of the pair loop, and what a
// meeting there needs to know of each player.
struct FieldGroup {
    std::string field;  // the clans' position text
    std::vector<ClanRef> clans;
    std::array<int, kPlayerSlots> live{};       // clans with people, per player
    std::array<int, kPlayerSlots> attacking{};  // of those, with stance 'a'
    std::array<int, kPlayerSlots> thieves{};    // of those, with stance 'n'
    unsigned contactSettled = 0;  // bit K: K's contact report for this field needs no more work
    int centre = -1;              // the settlement centred here, 0 for none; -1 until asked
    // Any change of live, attacking or contactSettled raises the version.
    unsigned version = 0;
    unsigned quietVersion = ~0u;
    int quietFrom = 0;
    bool quiet = false;
};

class Encounters {
public:
    Encounters(EvaluationContext& ctx, int step)
        : ctx_(ctx), state_(ctx.state), step_(step), players_(ctx.state.playerLimit()) {}

    void run() {
        if (!groupClans()) return;
        for (int a = 1; a < players_; ++a)
            for (int c = 1; c <= state_.player(a).clanLimit(); ++c) meetAll({a, c});
    }

private:
    ClanRecord& record(ClanRef r) { return state_.clan(r.player, r.clan); }
    bool allied(int p, int q) const { return allied_[p][q]; }

    // The group of a field, made on first use from the positions at the start of the step:
    // until then no clan has come or gone there, since every move uses both groups.
    FieldGroup& groupAt(std::string_view position) {
        const std::uint64_t key = fieldKey(position);
        auto [it, added] = groups_.try_emplace(key);
        FieldGroup& g = it->second;
        if (added) {
            g.field = std::string(position);
            auto first = std::lower_bound(start_.begin(), start_.end(), std::pair{key, ClanRef{}});
            for (; first != start_.end() && first->first == key; ++first) {
                const ClanRef r = first->second;
                g.clans.push_back(r);  // in player, clan order within one key
                if (alive_[r.player][r.clan]) count(g, r, +1);
            }
        }
        return g;
    }
    FieldGroup& groupOf(ClanRef r) { return groupAt(record(r).position()); }

    void count(FieldGroup& g, ClanRef r, int delta) {
        g.live[r.player] += delta;
        const char stance = record(r).stance();
        if (stance == kAttack) g.attacking[r.player] += delta;
        if (stance == kTheft) g.thieves[r.player] += delta;
        ++g.version;
    }

    // Notes where every clan stands and which fields hold live clans of two players; false
    // when there is no such field, so that nobody meets.
    bool groupClans() {
        for (int p = 1; p <= players_; ++p)
            for (int q = 1; q <= players_; ++q) allied_[p][q] = state_.player(p).allies.at(q - 1) == '1';

        start_.reserve(static_cast<std::size_t>(players_) * kMaxClans);
        for (int p = 1; p <= players_; ++p)
            for (int c = 1; c <= state_.player(p).clanLimit(); ++c) {
                alive_[p][c] = state_.clan(p, c).people() > 0;
                start_.push_back({fieldKey(state_.clan(p, c).position()), {p, c}});
            }
        std::sort(start_.begin(), start_.end());
        bool anyMeeting = false;
        for (std::size_t i = 0; i < start_.size();) {
            std::size_t j = i;
            int firstLive = 0;
            bool mixed = false;
            for (; j < start_.size() && start_[j].first == start_[i].first; ++j) {
                const ClanRef r = start_[j].second;
                if (!alive_[r.player][r.clan]) continue;
                if (firstLive == 0) firstLive = r.player;
                else if (r.player != firstLive) mixed = true;
            }
            for (std::size_t k = i; k < j; ++k) mixed_[start_[k].second.player][start_[k].second.clan] = mixed;
            anyMeeting = anyMeeting || mixed;
            i = j;
        }
        return anyMeeting;
    }

    // Meets every clan of a later player on the field where clan a stands, as long as a has
    // people; a may be moved on by its own meetings and then meets the clans of its new field.
    void meetAll(ClanRef a) {
        if (!alive_[a.player][a.clan]) return;
        // A clan that never moved, on a field of one player's clans, meets nobody.
        if (!mixed_[a.player][a.clan] && !groups_.contains(fieldKey(record(a).position()))) return;
        ClanRef cursor{a.player, kMaxClans + 1};
        while (alive_[a.player][a.clan]) {
            FieldGroup& g = groupOf(a);
            const unsigned epoch = epoch_;
            auto it = std::upper_bound(g.clans.begin(), g.clans.end(), cursor);
            bool again = false;
            while (it != g.clans.end()) {
                const ClanRef b = *it;
                if (isQuiet(g, a.player) && !mayStealFrom(a, b.player, g)) {
                    // Nothing can happen between a and this player's clans: on to the next player.
                    cursor = {b.player, kMaxClans + 1};
                    it = std::lower_bound(it, g.clans.end(), ClanRef{b.player + 1, 0});
                    continue;
                }
                cursor = b;
                ++it;
                if (!alive_[b.player][b.clan]) continue;
                const Thief thief = thiefOf(a, b, g);
                if (!thief.found && isQuiet(g, a.player)) continue;
                meet(a, g, thief);
                if (epoch_ != epoch) {  // clans moved: the field's list changed
                    again = true;
                    break;
                }
                if (!alive_[a.player][a.clan]) break;
            }
            if (!again) break;
        }
    }

    struct Thief {
        bool found = false;
        ClanRef thief, victim;
    };

    int centreOf(FieldGroup& g) {
        if (g.centre < 0) {
            const FieldXY f = parseCoord(g.field);
            g.centre = state_.onMap(f) && formatCoord(f) == g.field ? settlementAt(state_, f.x, f.y) : 0;
        }
        return g.centre;
    }

    Thief thiefOf(ClanRef a, ClanRef b, FieldGroup& g) {
        const char sa = record(a).stance();
        const char sb = record(b).stance();
        if (sa == kTheft && sb != kTheft && !allied(a.player, b.player) && centreOf(g) == 0) return {true, a, b};
        if (sb == kTheft && sa != kTheft && !allied(b.player, a.player) && centreOf(g) == 0) return {true, b, a};
        return {};
    }

    // Whether a and a clan of player b can meet as thief and victim.
    bool mayStealFrom(ClanRef a, int b, FieldGroup& g) {
        if (centreOf(g) != 0) return false;
        if (record(a).stance() == kTheft) return !allied(a.player, b) && g.live[b] > g.thieves[b];
        return !allied(b, a.player) && g.thieves[b] > 0;
    }

    // Whether a meeting without a thief, among players from first on, would change nothing:
    // nobody aggressive and every present player's contact report settled.
    bool isQuiet(FieldGroup& g, int first) {
        if (g.quietVersion != g.version || g.quietFrom != first) {
            g.quiet = true;
            for (int k = first; k <= players_ && g.quiet; ++k)
                if (g.attacking[k] > 0 || (g.live[k] > 0 && !(g.contactSettled >> k & 1u))) g.quiet = false;
            g.quietVersion = g.version;
            g.quietFrom = first;
        }
        return g.quiet;
    }

    void meet(ClanRef a, FieldGroup& g, const Thief& thief) {
        if (thief.found && ctx_.random.upTo(100) < kTheftBelow) {
            stealFood(thief.thief, thief.victim, g);
            return;
        }
        Flags present{}, opposing{}, aggressive{};
        bool anyAggressive = false;
        for (int k = a.player; k <= players_; ++k) {
            present[k] = g.live[k] > 0;
            aggressive[k] = g.attacking[k] > 0;
            anyAggressive = anyAggressive || aggressive[k];
        }
        if (!anyAggressive) return reportContacts(g, present);

        // The draw can give playerCount; aggressive[playerCount + 1] is never set, so it is drawn again.
        int attacker = 0;
        do attacker = ctx_.random.upTo(players_) + 1;
        while (!aggressive[attacker]);
        bool anyOpposing = false;
        for (int l = 1; l <= players_; ++l) {
            if (l == attacker || !present[l]) continue;
            if (!allied(attacker, l) || (aggressive[l] && !allied(l, attacker))) {
                opposing[l] = true;
                present[l] = false;
                anyOpposing = true;
            }
        }
        if (!anyOpposing) return reportContacts(g, present);
        fight(g, present, opposing);
    }

    void reportContacts(FieldGroup& g, const Flags& present) {
        const std::string key = g.field + " : Kontakt";
        for (int k = 1; k <= players_; ++k) {
            if (!present[k] || (g.contactSettled >> k & 1u)) continue;
            PlayerState& pl = state_.player(k);
            if (hasRoom(pl.contacts) && !hasEntry(pl.contacts, key)) {
                std::string report = key + " mit ";
                const char* separator = "";
                for (int l = 1; l <= players_; ++l) {
                    if (l == k || !present[l]) continue;
                    report += separator;
                    report += state_.player(l).playerName.view();
                    separator = " / ";
                }
                state_.appendContact(k, report);
                state_.appendMessage(k, report);
            }
            // Reported now, reported before, or no room: the same for the rest of the step.
            g.contactSettled |= 1u << k;
            ++g.version;
        }
    }

    void moveClan(ClanRef r, const std::string& to) {
        ClanRecord& c = record(r);
        if (c.position() == to) return;
        FieldGroup& from = groupOf(r);
        from.clans.erase(std::lower_bound(from.clans.begin(), from.clans.end(), r));
        if (alive_[r.player][r.clan]) count(from, r, -1);
        c.setPosition(to);
        FieldGroup& into = groupOf(r);
        into.clans.insert(std::lower_bound(into.clans.begin(), into.clans.end(), r), r);
        if (alive_[r.player][r.clan]) count(into, r, +1);
        ++epoch_;
    }

    // Moves a clan off the field of a meeting and clears its programs; gives its new field.
    std::string flee(ClanRef r, const FieldGroup& g) {
        const FieldXY here = parseCoord(g.field);
        const std::string to = formatCoord(fleeTarget(state_, here, here, here));
        moveClan(r, to);
        clearProgram(state_, r.player, r.clan);
        return to;
    }

    void setPeople(ClanRef r, int people) {
        ClanRecord& c = record(r);
        c.setPeople(people);
        const bool nowAlive = c.people() > 0;
        if (nowAlive == alive_[r.player][r.clan]) return;
        alive_[r.player][r.clan] = nowAlive;
        count(groupOf(r), r, nowAlive ? +1 : -1);
    }

    void stealFood(ClanRef thief, ClanRef victim, FieldGroup& g) {
        PlayerState& robbed = state_.player(victim.player);
        PlayerState& robber = state_.player(thief.player);
        if (robbed.food <= 0) return;
        const int people = record(thief).people();
        const int amount =
            std::min({ctx_.random.upTo(people) + people, robbed.food, record(victim).people()});
        robbed.food -= amount;
        robber.food = static_cast<int>(std::min<long long>(static_cast<long long>(robber.food) + amount, INT_MAX));
        const std::string field = g.field;  // g's list changes with the move
        const std::string to = flee(thief, g);
        state_.appendMessage(thief.player,
                             fmt::sprintf("%s, %d. Schritt : Nahrungsdiebstahl an %s ist gelungen (+%d Vorräte)."_cp,
                                          to, step_, robbed.playerName.view(), amount));
        state_.appendMessage(victim.player,
                             fmt::sprintf("%s, %d. Schritt : Du hast durch Diebstahl %d Vorräte an %s verloren."_cp,
                                          field, step_, amount, robber.playerName.view()));
    }

    void fight(FieldGroup& g, Flags& present, Flags& opposing) {
        std::array<long long, kPlayerSlots> fightPeople{};
        long long p = 0, q = 0;
        const int centre = centreOf(g);
        const std::vector<ClanRef> here = g.clans;  // fleeing clans leave the list
        for (const ClanRef r : here) {
            ClanRecord& c = record(r);
            int people = c.people();
            if (c.stance() == kFlight) {
                if (ctx_.random.upTo(100) >= kFlightFailsFrom) {
                    state_.appendMessage(r.player, fmt::sprintf("%s, %d. Schritt : Deine Sippe konnte leider nicht fliehen.",
                                                                g.field, step_));
                } else {
                    people = 0;
                    flee(r, g);
                    state_.appendMessage(r.player,
                                         fmt::sprintf("%s, %d. Schritt : Deine Sippe mußte fliehen."_cp, g.field, step_));
                    for (int l = 1; l <= players_; ++l)
                        if (l != r.player && (present[l] || opposing[l]))
                            state_.appendMessage(l, fmt::sprintf("%s, %d. Schritt : Deine Sippe ist geflohen.", g.field, step_));
                }
            }
            fightPeople[r.player] += people;
            double strength = std::trunc(people * (state_.player(r.player).artefactCount * 0.1 + 1.0));
            if (centre != 0) {
                const SettlementRecord& s = state_.settlement(centre);
                const int wall = s.owner() == r.player ? s.fortification() : 0;
                strength = std::trunc(strength * (wall * 0.02 + 1.0));
            }
            (present[r.player] ? p : q) += static_cast<long long>(strength);
        }
        // The weaker side loses; on equal strengths the attacker's side.
        if (q < p) {
            std::swap(p, q);
            std::swap(present, opposing);
        }
        if (p == 0 || q == 0) return;
        battle(g, present, opposing, fightPeople, p, q);
    }

    void markBattle(const FieldGroup& g) {
        const FieldXY f = parseCoord(g.field);
        if (!state_.onMap(f)) return;
        char& surface = state_.surface[f];
        if (surface != 'k' && surface != 'f' && surface != 'h') state_.underlay[f] = surface;
        surface = 'k';
        state_.magic[f] = '0';
    }

    // Lines of the player whose first five characters are the clan's number.
    void pauseClan(ClanRef r) {
        const std::string number = fmt::sprintf("%05d", r.clan);
        forEachOrderLine(state_, r.player, [&](OrderLine& line) {
            if (line.slice(0, 5) == number) insertTokens(line, kPauseToken, kWinnerPauses);
        });
    }

    // Clans of one player on the field, from the field's list (which does not change here).
    std::vector<ClanRef> clansOf(const FieldGroup& g, int player) {
        auto first = std::lower_bound(g.clans.begin(), g.clans.end(), ClanRef{player, 0});
        auto last = std::lower_bound(first, g.clans.end(), ClanRef{player + 1, 0});
        return {first, last};
    }

    void battle(FieldGroup& g, const Flags& losers, const Flags& winners,
                const std::array<long long, kPlayerSlots>& fightPeople, long long p, long long q) {
        markBattle(g);
        auto lossesOf = [&](long long people) { return q < 1 ? 0LL : people * p / q; };
        const std::string key = fmt::sprintf("%s, %d. Schritt : Kampf", g.field, step_);
        const std::string head = key + " gegen ";
        int winnerCount = 0;
        for (int k = 1; k <= players_; ++k) winnerCount += winners[k];

        long long loot = 0;
        for (int k = 1; k <= players_; ++k) {
            PlayerState& pl = state_.player(k);
            if (losers[k]) {
                for (const ClanRef r : clansOf(g, k)) {
                    ClanRecord& c = record(r);
                    setPeople(r, 0);
                    c.setLossPercent(100);
                    c.setStepsLeft(0);
                    // The supplies go to the loot once; a later fight here must not take them again.
                    loot += c.supplies();
                    c.setSupplies(0);
                    dropElfStones(state_, r.player, r.clan);
                }
                if (hasRoom(pl.fights) && !hasEntry(pl.fights, key)) {
                    std::string report = head;
                    for (int d = 1; d <= players_; ++d)
                        if (winners[d])
                            report += std::string(state_.player(d).playerName.view()) +
                                      fmt::sprintf(" (-%d) ", lossesOf(fightPeople[d]));
                    report += ":" + fmt::sprintf(" (-%d, total)", fightPeople[k]);
                    state_.appendFight(k, report);
                    state_.appendMessage(k, report);
                }
            } else if (winners[k]) {
                // Loot of losers with higher numbers is not shared yet when this winner is handled.
                const long long share = winnerCount > 0 ? loot / winnerCount : 0;
                bool shared = false;
                for (const ClanRef r : clansOf(g, k)) {
                    ClanRecord& c = record(r);
                    const int people = c.people();
                    const long long lost = lossesOf(people);
                    if (people > 0) c.setLossPercent(c.lossPercent() + static_cast<int>(lost * 100 / people));
                    setPeople(r, static_cast<int>(people - lost));
                    // The share goes to a clan with people, not to one left dead here earlier.
                    if (!shared && people > 0) {
                        c.setSupplies(static_cast<int>(std::min<long long>(c.supplies() + share, INT_MAX)));
                        shared = true;
                    }
                    pauseClan(r);
                }
                if (hasRoom(pl.fights) && !hasEntry(pl.fights, key)) {
                    std::string report = head;
                    for (int f = 1; f <= players_; ++f)
                        if (losers[f])
                            report += std::string(state_.player(f).playerName.view()) +
                                      fmt::sprintf(" (-%d) ", fightPeople[f]);
                    report += ":" + fmt::sprintf(" (-%d", lossesOf(fightPeople[k]));
                    report += share < 1 ? std::string(")") : fmt::sprintf(", +%d Vorrat)", share);
                    state_.appendFight(k, report);
                    state_.appendMessage(k, report);
                    ++pl.wonFights;
                }
            }
        }
    }

    EvaluationContext& ctx_;
    GameState& state_;
    const int step_;
    const int players_;
    std::array<std::array<bool, kPlayerSlots>, kPlayerSlots> allied_{};
    std::array<std::array<bool, kMaxClans + 1>, kPlayerSlots> alive_{};
    std::array<std::array<bool, kMaxClans + 1>, kPlayerSlots> mixed_{};  // on a field of two players' clans at the start
    std::vector<std::pair<std::uint64_t, ClanRef>> start_;  // where the clans stood at the start, sorted
    std::unordered_map<std::uint64_t, FieldGroup> groups_;
    unsigned epoch_ = 0;  // raised whenever a clan changes field
};

// Places one artefact, starting at start; false when no field is free.
bool placeArtefact(GameState& state, FieldXY start) {
    const int width = std::min(state.mapWidth, kMaxWidth);
    const int height = std::min(state.mapHeight, kMaxHeight);
    if (width < 1 || height < 1) return false;
    auto take = [&](int x, int y) {
        if (state.artefactField(x, y) == 's') return false;
        state.artefactField(x, y) = 's';
        return true;
    };
    FieldXY f = clampToMap(start, width, height);
    // Eastwards along the row, then down the east edge to the south-east corner.
    for (;;) {
        if (take(f.x, f.y)) return true;
        if (f.x < width) ++f.x;
        else if (f.y < height) ++f.y;
        else break;
    }
    // From the last row the walk turns up once at the corner. Going on as the rules' walk
    // would swing between the last two fields of the east edge forever; instead the search
    // starts again at the north-west corner.
    if (start.y >= height && height > 1 && take(width, height - 1)) return true;
    for (int y = 1; y <= height; ++y)
        for (int x = 1; x <= width; ++x)
            if (take(x, y)) return true;
    return false;
}

}  // namespace

FieldXY fleeTarget(const GameState& state, FieldXY field, FieldXY a, FieldXY b) {
    const FieldXY other = a != field ? a : b;
    FieldXY to = field;
    if (other == field) {
        to.x += 1;
        to.y += 1;
    } else {
        to.x += other.x < field.x ? 1 : other.x > field.x ? -1 : 0;
        to.y += other.y < field.y ? 1 : other.y > field.y ? -1 : 0;
    }
    return clampToMap(to, state.mapWidth, state.mapHeight);
}

void dropElfStones(GameState& state, int player, int clan) {
    ClanRecord& c = state.clan(player, clan);
    const FieldXY start = parseCoord(c.position());
    const int stones = std::clamp(c.elfStones(), 0, 9);  // a stray character in the record is no count
    for (int i = 0; i < stones; ++i)
        if (!placeArtefact(state, start)) break;  // every field holds an artefact: the rest are lost
    c.setElfStones(0);
}

void resolveEncounters(EvaluationContext& ctx, int step) { Encounters(ctx, step).run(); }

void occupySettlements(EvaluationContext& ctx, int) {
    GameState& state = ctx.state;
    const int count = std::clamp(state.settlementCount, 0, kMaxSettlements);
    if (count == 0) return;
    // The players with live clans on each settlement centre, as bits.
    std::unordered_map<std::uint64_t, unsigned> holders;
    for (int s = 1; s <= count; ++s) holders.emplace(fieldKey(state.settlement(s).position()), 0u);
    for (int p = 1; p <= state.playerLimit(); ++p)
        for (int c = 1; c <= state.player(p).clanLimit(); ++c) {
            const ClanRecord& clan = state.clan(p, c);
            if (clan.people() <= 0) continue;
            auto it = holders.find(fieldKey(clan.position()));
            if (it != holders.end()) it->second |= 1u << p;
        }
    for (int s = 1; s <= count; ++s) {
        SettlementRecord& settlement = state.settlement(s);
        const unsigned here = holders[fieldKey(settlement.position())];
        const int owner = settlement.owner();
        if (owner >= 1 && owner <= kMaxPlayers && (here >> owner & 1u)) continue;
        if (std::popcount(here) != 1) continue;
        const int taker = std::countr_zero(here);
        settlement.setOwner(taker);
        state.appendMessage(taker, fmt::sprintf("Siedlung auf %s wurde besetzt.", settlement.position()));
    }
}

}  // namespace torvinel
