#include "evaluation/computer_player.h"

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include <fmt/printf.h>

#include "evaluation/evaluation_helpers.h"
#include "evaluation/path_finding.h"
#include "state/move_files.h"
#include "state/version.h"

namespace torvinel {
namespace {

// Clans sent to a Johoo herd or a mine must be closer than this (|dx| + |dy|).
constexpr int kSendDistance = 6;

enum class Direction { West, East, North, South };

// A random step: the direction and the draw r (0..100) it came from; several searches end
// when r is 0.
struct Step {
    Direction direction;
    int r;
};

const char* token(Direction d) {
    switch (d) {
        case Direction::West: return ",w";
        case Direction::East: return ",o";
        case Direction::North: return ",n";
        case Direction::South: return ",s";
    }
    return "";
}

FieldXY neighbour(FieldXY f, Direction d) {
    switch (d) {
        case Direction::West: return {f.x - 1, f.y};
        case Direction::East: return {f.x + 1, f.y};
        case Direction::North: return {f.x, f.y - 1};
        case Direction::South: return {f.x, f.y + 1};
    }
    return f;
}

// Writes the orders of one player. The clans' people are tracked in a table of its own: each
// section lowers them by the people it has given orders, so later sections only use free
// people, and the state itself stays as it was read.
class ComputerPlayer {
public:
    ComputerPlayer(EvaluationContext& ctx, int player, int maxRedraws)
        : ctx_(ctx), state_(ctx.state), player_(player), maxRedraws_(std::max(maxRedraws, 1)),
          clanCount_(ctx.state.player(player).clanLimit()),
          people_(clanCount_ + 1, 0), where_(clanCount_ + 1), onSettlement_(clanCount_ + 1, false) {
        siteFree_.fill(-1);
        for (int c = 1; c <= clanCount_; ++c) {
            const ClanRecord& clan = state_.clan(player_, c);
            where_[c] = parseCoord(clan.position());
            // A clan whose position is not a field of this map can be given no orders.
            people_[c] = state_.onMap(where_[c]) ? clan.people() : 0;
            onSettlement_[c] = settlementCovering(state_, where_[c].x, where_[c].y) != 0;
        }
        markForeignCentres();
    }

    void run() {
        write("<----autogenerierter Zug---->");
        write(fmt::sprintf("<----Programmversion %s Rev.%s---->", kProgramVersion, kProgramRevision));
        foundSettlements();
        catchJohoos();
        collectStone();
        collectGoldAndGems();
        leaveSettlements();
        write("<----Siedlungen erweitern---->");
        moveIntoForest();
    }

private:
    void write(std::string_view line) { appendOrderLine(state_, ctx_.game, ctx_.notices, line, player_); }

    std::string coordOf(int clan) const { return formatCoord(where_[clan]); }

    Step randomStep() {
        int r = ctx_.random.upTo(100);
        Direction d = r < 25 ? Direction::West : r < 50 ? Direction::East : r < 75 ? Direction::North : Direction::South;
        return {d, r};
    }

    // Beyond the edge of the map is sea.
    bool isWater(int x, int y) const { return !state_.onMap(x, y) || state_.surface(x, y) == 'w'; }

    // siteIsFree(x, y, 0) for a field of the map, remembered: the settlements do not change
    // while orders are written, and the founding search asks for the same fields many times.
    bool siteFree(int x, int y) {
        if (!state_.onMap(x, y)) return false;
        signed char& known = siteFree_(x, y);
        if (known < 0) known = siteIsFree(state_, x, y, 0) ? 1 : 0;
        return known == 1;
    }

    int freeSiteCount(int x, int y) {
        int count = 0;
        for (int i = x - 2; i <= x + 2; ++i)
            for (int j = y - 2; j <= y + 2; ++j)
                if (siteFree(i, j)) ++count;
        return count;
    }

    // The highest-numbered clan of the player on the field that still has free people; 0 if none.
    int ownClanOn(FieldXY f) const {
        for (int c = clanCount_; c >= 1; --c)
            if (people_[c] > 0 && where_[c] == f) return c;
        return 0;
    }

    // The clan with the smallest |dx| + |dy| to the field among those with more than 9 free
    // people that stand off settlement ground or have more than 180; the lower number wins a
    // tie. 0 if there is none.
    int nearestClan(FieldXY f, int& distance) const {
        int best = 0;
        distance = 0;
        for (int c = 1; c <= clanCount_; ++c) {
            if (people_[c] <= 9) continue;
            if (people_[c] <= 180 && onSettlement_[c]) continue;
            int d = std::abs(where_[c].x - f.x) + std::abs(where_[c].y - f.y);
            if (best == 0 || d < distance) {
                best = c;
                distance = d;
            }
        }
        return best;
    }

    // Sends a group of the nearest clan to the field: all of it below `all` people, otherwise
    // `group` people.
    void sendNearestClan(FieldXY target, int all, int group) {
        int distance = 0;
        int c = nearestClan(target, distance);
        if (c == 0 || distance >= kSendDistance) return;
        int sent = people_[c] < all ? people_[c] : group;
        people_[c] -= sent;
        write(coordOf(c) + fmt::sprintf(",%04d,", sent) +
              findPath(state_, ctx_.random, where_[c].x, where_[c].y, target.x, target.y));
    }

    void foundSettlements() {
        write("<----Siedlungen gründen---->"_cp);
        const PlayerState& me = state_.player(player_);
        if (me.stone < 1 || me.wood < 2) return;
        for (int c = 1; c <= clanCount_; ++c) {
            FieldXY at = where_[c];
            if (people_[c] < 80 || state_.surface(at.x, at.y) != '.') continue;

            FieldXY site{};
            int bestCount = -1;
            for (int dx = -2; dx <= 2; ++dx) {
                for (int dy = -2; dy <= 2; ++dy) {
                    int x = at.x + dx, y = at.y + dy;
                    if (!state_.onMap(x, y) || state_.surface(x, y) != '.' || !siteFree(x, y)) continue;
                    int count = freeSiteCount(x, y);
                    if (count > bestCount) {
                        bestCount = count;
                        site = {x, y};
                    }
                }
            }
            if (bestCount <= 6) continue;

            std::string line = coordOf(c);
            if (people_[c] < 200) {
                line += ",alle,bef:v";
                people_[c] = 0;
            } else {
                line += ",0160,bef:v";
                people_[c] -= 160;
            }
            FieldXY p = at;
            for (int round = 0; round < 2; ++round) {
                if (site.x < p.x) line += ",w", --p.x;
                else if (site.x > p.x) line += ",o", ++p.x;
                if (site.y < p.y) line += ",n", --p.y;
                else if (site.y > p.y) line += ",s", ++p.y;
            }
            line += ",baue";
            write(line);
        }
    }

    void catchJohoos() {
        write("<----Johoos fangen---->");
        for (int x = 1; x <= state_.mapWidth; ++x) {
            for (int y = 1; y <= state_.mapHeight; ++y) {
                if (state_.underlay(x, y) != 'j') continue;
                if (int c = ownClanOn({x, y})) {
                    people_[c] = 0;  // stays with the herd
                    continue;
                }
                sendNearestClan({x, y}, 60, 40);
            }
        }
    }

    // A clan on the field keeps 40 people there and sends the rest one step onto open land
    // (a clan of fewer than 50 simply stays); otherwise the nearest clan sends miners.
    void sendMiner(FieldXY f) {
        if (int c = ownClanOn(f)) {
            if (people_[c] >= 50) {
                std::string line = formatCoord(f) + fmt::sprintf(",%04d", people_[c] - 40);
                const char* step = nullptr;
                for (int draw = 0; draw < 100 && step == nullptr; ++draw) {
                    Direction d = randomStep().direction;
                    FieldXY n = neighbour(f, d);
                    if (state_.onMap(n) && state_.surface(n.x, n.y) == '.') step = token(d);
                }
                if (step == nullptr) step = f.x == 1 ? ",o" : ",w";
                write(line + step);
            }
            people_[c] = 0;
            return;
        }
        sendNearestClan(f, 30, 20);
    }

    void collectStone() {
        write("<----Steine sammeln---->");
        if (state_.player(player_).stone >= 15) return;
        for (int y = 1; y <= state_.mapHeight; ++y)
            for (int x = 1; x <= state_.mapWidth; ++x)
                if (state_.surface(x, y) == 'c') sendMiner({x, y});
    }

    void collectGoldAndGems() {
        write("<----Gold und Edelsteine sammeln---->");
        for (int y = 1; y <= state_.mapHeight; ++y)
            for (int x = 1; x <= state_.mapWidth; ++x)
                if (state_.surface(x, y) == 'g' || state_.surface(x, y) == 'e') sendMiner({x, y});
    }

    // The first six steps of settlers: away from a near edge or corner, otherwise in a random
    // direction. Returns the tokens and sets the offsets they lead to.
    std::string firstLeg(FieldXY centre, int& ox, int& oy) {
        const int x = centre.x, y = centre.y, w = state_.mapWidth, h = state_.mapHeight;
        struct Leg {
            const char* tokens;
            int ox, oy;
        };
        static constexpr Leg kEast{",o,o,o,o,o,o", 6, 0}, kWest{",w,w,w,w,w,w", -6, 0},
            kSouth{",s,s,s,s,s,s", 0, 6}, kNorth{",n,n,n,n,n,n", 0, -6};
        Leg leg;
        if (x < 10 && y < 10) leg = {",o,s,o,s,o,s", 3, 3};
        else if (x < 10 && y > h - 10) leg = {",o,n,o,n,o,n", 3, -3};
        else if (x > w - 10 && y < 10) leg = {",w,s,w,s,w,s", -3, 3};
        else if (x > w - 10 && y > h - 10) leg = {",w,n,w,n,w,n", -3, -3};
        else if (x < 10) leg = kEast;
        else if (x > w - 10) leg = kWest;
        else if (y < 10) leg = kSouth;
        else if (y > h - 10) leg = kNorth;
        else {
            switch (randomStep().direction) {
                case Direction::West: leg = kWest; break;
                case Direction::East: leg = kEast; break;
                case Direction::North: leg = kNorth; break;
                case Direction::South: leg = kSouth; break;
            }
        }
        ox = leg.ox;
        oy = leg.oy;
        return leg.tokens;
    }

    // One further step of settlers from the centre: directions are drawn, each moving the
    // offsets (except towards a near edge), until the offsets point at dry land or a draw gives
    // 0; the last direction drawn is the step, turned round close to the edge.
    std::string settlerStep(FieldXY centre, int& ox, int& oy) {
        const int x = centre.x, y = centre.y, w = state_.mapWidth, h = state_.mapHeight;
        Step step{};
        for (int draw = 0; draw < maxRedraws_; ++draw) {
            step = randomStep();
            switch (step.direction) {
                case Direction::West: if (x > 3) --ox; break;
                case Direction::East: if (x < w - 3) ++ox; break;
                case Direction::North: if (y > 3) --oy; break;
                case Direction::South: if (y < h - 3) ++oy; break;
            }
            if (!isWater(x + ox, y + oy) || step.r == 0) break;
        }
        switch (step.direction) {
            case Direction::West: return x > 9 ? ",w" : ",o";
            case Direction::East: return x < w - 9 ? ",o" : ",w";
            case Direction::North: return y > 9 ? ",n" : ",s";
            case Direction::South: return y < h - 9 ? ",s" : ",n";
        }
        return "";
    }

    void leaveSettlements() {
        write("<----Siedlungen verlassen---->");
        for (int s = 1; s <= state_.settlementCount; ++s) {
            const SettlementRecord& settlement = state_.settlement(s);
            if (settlement.owner() != player_) continue;
            FieldXY centre = parseCoord(settlement.position());
            if (!state_.onMap(centre)) continue;
            int c = ownClanOn(centre);
            if (c == 0) continue;
            // Each group takes at least 50 people and leaves at least 160, so the loop ends.
            while (people_[c] >= 20 * settlement.extent() + 190) {
                int m = std::min(ctx_.random.upTo(75) + 75, people_[c] - 160);
                people_[c] -= m;
                std::string line = formatCoord(centre) + fmt::sprintf(",%04d", m);
                int r = ctx_.random.upTo(100);
                line += r < 20 ? ",bef:a" : r < 40 ? ",bef:f" : ",bef:v";
                int ox = 0, oy = 0;
                line += firstLeg(centre, ox, oy);
                for (int k = 0; k < 3; ++k) line += settlerStep(centre, ox, oy);
                write(line);
            }
        }
    }

    bool standsOnForeignCentre(FieldXY f) const {
        if (state_.onMap(f)) return foreignCentres_(f.x, f.y) != 0;
        std::string coord = formatCoord(f);
        for (int s = 1; s <= state_.settlementCount; ++s)
            if (state_.settlement(s).position() == coord && state_.settlement(s).owner() != player_) return true;
        return false;
    }

    // The fields of the map on which a foreign settlement is centred, its position written as
    // a field is written: asked for every clan, and the settlements do not change meanwhile.
    void markForeignCentres() {
        for (int s = 1; s <= state_.settlementCount; ++s) {
            const SettlementRecord& settlement = state_.settlement(s);
            const FieldXY centre = parseCoord(settlement.position());
            if (settlement.owner() != player_ && state_.onMap(centre) && formatCoord(centre) == settlement.position())
                foreignCentres_(centre.x, centre.y) = 1;
        }
    }

    // Four steps from the field; each draws directions afresh until its neighbour is dry or a
    // draw gives 0, and moves (and writes its token) unless it points at a near edge.
    std::string forestSteps(FieldXY& at) {
        const int w = state_.mapWidth, h = state_.mapHeight;
        std::string tokens;
        for (int k = 0; k < 4; ++k) {
            Step step{};
            int ox = 0, oy = 0;
            for (int draw = 0; draw < maxRedraws_; ++draw) {
                ox = oy = 0;
                step = randomStep();
                switch (step.direction) {
                    case Direction::West: if (at.x > 3) ox = -1; break;
                    case Direction::East: if (at.x < w - 3) ox = 1; break;
                    case Direction::North: if (at.y > 3) oy = -1; break;
                    case Direction::South: if (at.y < h - 3) oy = 1; break;
                }
                if (!isWater(at.x + ox, at.y + oy) || step.r == 0) break;
            }
            if (ox != 0 || oy != 0) tokens += token(step.direction);
            at.x += ox;
            at.y += oy;
        }
        return tokens;
    }

    // One more step onto dense forest (fertility 4) when the field reached is not: directions
    // are drawn until one leads there or a draw gives 0.
    std::string stepIntoForest(FieldXY at) {
        if (state_.fertility(at.x, at.y) == '4') return {};
        for (int draw = 0; draw < maxRedraws_; ++draw) {
            Step step = randomStep();
            FieldXY n = neighbour(at, step.direction);
            bool fertile = state_.onMap(n) && state_.fertility(n.x, n.y) == '4';
            if (step.r == 0) return {};
            if (fertile) return token(step.direction);
        }
        return {};
    }

    void moveIntoForest() {
        write("<----Sippen im Wald bewegen---->");
        static constexpr std::string_view kMovingGround = ".adwcge";
        for (int c = 1; c <= clanCount_;) {
            FieldXY at = where_[c];
            if (people_[c] <= 0 ||
                (!standsOnForeignCentre(at) && kMovingGround.find(state_.surface(at.x, at.y)) == std::string_view::npos)) {
                ++c;
                continue;
            }
            std::string line = coordOf(c);
            // A large clan goes in halves, one line each, until the rest is small enough.
            bool again = false;
            if (people_[c] < 251) {
                line += ",alle";
                people_[c] = 0;
            } else {
                int m = static_cast<int>(people_[c] * 0.5);
                line += fmt::sprintf(",%04d", m);
                people_[c] -= m;
                again = true;
            }
            int r = ctx_.random.upTo(100);
            line += r < 15 ? ",bef:a" : r < 30 ? ",bef:f" : ",bef:v";
            line += forestSteps(at);
            line += stepIntoForest(at);
            write(line);
            if (!again) ++c;
        }
    }

    EvaluationContext& ctx_;
    const GameState& state_;
    const int player_;
    const int maxRedraws_;
    const int clanCount_;
    std::vector<int> people_;      // free people per clan, 1..clanCount
    std::vector<FieldXY> where_;   // the clans' fields
    // Whether a clan stands on settlement ground: the settlements do not change while
    // orders are written, and the search for the nearest clan asks for every clan each time.
    std::vector<bool> onSettlement_;
    Grid<signed char> foreignCentres_;
    Grid<signed char> siteFree_;   // siteIsFree per field: -1 not asked yet, else 0 or 1
};

}  // namespace

void generateComputerMove(EvaluationContext& ctx, int player, int maxRedraws) {
    if (player < 1 || player > kMaxPlayers) return;
    ComputerPlayer(ctx, player, maxRedraws).run();
}

void generateComputerMove(EvaluationContext& ctx, int player) { generateComputerMove(ctx, player, kMaxDirectionRedraws); }

}  // namespace torvinel
