#include "evaluation/commands.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <fmt/format.h>
#include <fmt/printf.h>

#include "evaluation/evaluation_helpers.h"

namespace torvinel {
namespace {

struct CommandWord {
    std::string_view word;
    void (*run)(ClanAction&);
};

// Exact, case-sensitive words: the upper-case forms are inserted by the evaluation itself.
constexpr std::array<CommandWord, 20> kCommands{{
    {"rufe", callClans},
    {"pfad", startPath},
    {"PFAD", completePath},
    {"mauer", startWall},
    {"MAUER", completeWall},
    {"bruecke", startBridge},
    {"BRUECKE", completeBridge},
    {"falle", startTrap},
    {"FALLE", completeTrap},
    {"zerst", startDestruction},
    {"ZERST", completeDestruction},
    {"bef", setStance},
    {"bund", toggleAlliance},
    {"vrate", requestGrowthRate},
    {"acker", setFarmPercent},
    {"waffen", setWeaponPercent},
    {"baue", build},
    {"bibedi babedi bu", useArtefact},
    {"verschiebe", startSettlementMove},
    {"VERSCHIEBE", completeSettlementMove},
}};

// Pauses before the completing token of each work, and the people it needs.
constexpr int kPathPauses = 8;
constexpr int kWallPauses = 23;
constexpr int kBridgePauses = 38;
constexpr int kTrapPauses = 18;
constexpr int kPathDestructionPauses = 3;
constexpr int kWaterOrWallDestructionPauses = 13;
constexpr int kBuildingPauses = 19;
constexpr int kArtefactPauses = 19;
constexpr int kSettlementMovePauses = 38;
constexpr int kWallPeople = 200;
constexpr int kBridgePeople = 500;
constexpr int kTrapPeople = 50;
constexpr int kBuildingPeople = 80;
constexpr int kMaxSettlementExtent = 25;  // the centre and 24 settlement fields
constexpr int kNewSettlementPercent = 50;

// The action record of some commands names their argument, or its first character.
void logArgument(ClanAction& a, std::string_view argument) {
    a.phase.log.appendToAction(":");
    a.phase.log.appendToAction(argument);
}

bool isMark(char c) { return c == 'h' || c == 'k'; }

// The field below the acting clan.
FieldXY fieldBelow(const ClanAction& a) {
    const GameState& state = a.state();
    return clampToMap(parseCoord(a.record().position()), state.mapWidth, state.mapHeight);
}

// The ground the works look at: under a battle, a sprung trap or a fire, the saved symbol.
char groundBelow(const GameState& state, FieldXY f) {
    const char c = state.surface[f];
    return isMark(c) || c == 'f' ? state.underlay[f] : c;
}

// A percentage argument: digits after optional blanks and sign, read as a leading number;
// nothing for a text without digits, which sets no percentage.
std::optional<int> percentArgument(std::string_view text) {
    std::size_t i = text.find_first_not_of(' ');
    if (i != std::string_view::npos && (text[i] == '+' || text[i] == '-')) ++i;
    if (i == std::string_view::npos || i >= text.size() || text[i] < '0' || text[i] > '9') return std::nullopt;
    const int value = leadingInt(text);
    if (value < 0 || value > 100) return std::nullopt;
    return value;
}

// A field of the map written exactly as fields are written; nothing for any other text.
std::optional<FieldXY> mapField(const GameState& state, std::string_view text) {
    const FieldXY f = parseCoord(text);
    if (!state.onMap(f) || formatCoord(f) != text) return std::nullopt;
    return f;
}

// Puts the completing token and then its pauses in front of the program.
void startWork(ClanAction& a, std::string_view completing, int pauses) {
    a.insertTokens(completing, 1);
    a.pause(pauses);
}

enum class Percentage { Farmland, Weapons };

void setSettlementPercent(ClanAction& a, Percentage which) {
    logArgument(a, a.token.first);
    const std::optional<int> value = percentArgument(a.token.first);
    if (!value) return;
    GameState& state = a.state();
    const FieldXY f = fieldBelow(a);
    const std::string field = formatCoord(f);
    const char* prefix = which == Percentage::Farmland ? "Ackerzahl" : "Proz.Waffen";
    const int s = settlementAt(state, f.x, f.y);
    if (s == 0) {
        state.appendMessage(a.player, fmt::sprintf("%s auf %s : Dort ist keine Siedlung.", prefix, field));
        return;
    }
    SettlementRecord& settlement = state.settlement(s);
    if (settlement.owner() != a.player) {
        state.appendMessage(a.player, fmt::sprintf("%s auf %s : Die Siedlung gehört dir nicht."_cp, prefix, field));
        return;
    }
    if (which == Percentage::Farmland)
        settlement.setMaxFarmPercent(*value);
    else
        settlement.setWeaponPercent(*value);
}

// Adds the field to settlement s as its next settlement field; false after a refusal.
bool addSettlementField(ClanAction& a, FieldXY f, int s) {
    GameState& state = a.state();
    const std::string field = formatCoord(f);
    SettlementRecord& settlement = state.settlement(s);
    if (settlement.extent() >= kMaxSettlementExtent) {
        state.appendMessage(a.player, fmt::sprintf("Siedlungsfeld auf %s : Max. 24 pro Siedlung !", field));
        return false;
    }
    if (!siteIsFree(state, f.x, f.y, s)) {
        state.appendMessage(a.player, fmt::sprintf(
            "Siedlungsfeld auf %s : Der Abstand zur nächsten Siedlung ist zu gering."_cp, field));
        return false;
    }
    state.surface[f] = 'd';
    settlement.setField(settlement.extent(), field);
    settlement.setExtent(settlement.extent() + 1);
    state.appendMessage(a.player, fmt::sprintf("Auf %s wurde ein Siedlungsfeld angelegt.", field));
    return true;
}

// Founds a settlement of the acting player on the field; false after a refusal.
bool foundSettlement(ClanAction& a, FieldXY f) {
    GameState& state = a.state();
    const std::string field = formatCoord(f);
    if (!siteIsFree(state, f.x, f.y, 0)) {
        state.appendMessage(a.player, fmt::sprintf(
            "Bauen auf %s : Der Abstand zur nächsten Siedlung ist zu gering."_cp, field));
        return false;
    }
    // A count outside the table (a damaged file) counts as empty or full.
    const int count = std::clamp(state.settlementCount, 0, kMaxSettlements);
    if (count >= kMaxSettlements) {
        state.appendMessage(a.player, fmt::sprintf("Siedlung auf %s gründen : Zu viele Siedlungen !"_cp, field));
        return false;
    }
    SettlementRecord settlement = SettlementRecord::fromTemplate();
    settlement.setName(a.phase.ctx.names.settlementName(a.player));
    settlement.setPosition(field);
    settlement.setOwner(a.player);
    settlement.setExtent(1);
    settlement.setMaxFarmPercent(kNewSettlementPercent);
    settlement.setWeaponPercent(kNewSettlementPercent);
    state.settlement(count + 1) = settlement;
    state.settlementCount = count + 1;
    state.surface[f] = 'l';
    state.magic[f] = '0';
    state.appendMessage(a.player, fmt::sprintf("Auf %s wurde eine neue Siedlung gegründet."_cp, field));
    return true;
}

// The settlement fields a settlement lists as built, slots 1..extent - 1.
std::vector<std::string> builtFields(const SettlementRecord& settlement) {
    std::vector<std::string> out;
    const int listed = std::min(settlement.extent() - 1, SettlementRecord::kFieldSlots);
    for (int slot = 1; slot <= listed; ++slot)
        if (settlement.fields[slot] != SettlementRecord::kEmptyField) out.push_back(settlement.fields[slot].str());
    return out;
}

// Moves settlement s from the field below to the target: it shrinks to its centre, the
// centre moves, and it grows again around the new centre as far as the ground allows.
void moveSettlement(GameState& state, int s, FieldXY from, FieldXY to) {
    const int extent = state.settlement(s).extent();
    const std::vector<std::string> oldFields = builtFields(state.settlement(s));
    for (int i = 1; i < extent; ++i) shrinkSettlement(state, s);
    state.settlement(s).setPosition(formatCoord(to));
    state.surface[from] = '.';
    // A centre saved under a battle mark would come back with the next evaluation.
    if (!(from == to) && state.underlay[from] == 'l') state.underlay[from] = '.';
    char& centreMark = isMark(state.surface[to]) || state.surface[to] == 'f' ? state.underlay[to] : state.surface[to];
    centreMark = 'l';
    state.magic[to] = '0';
    std::vector<FieldXY> grown;
    for (int i = 1; i < extent; ++i)
        if (std::optional<FieldXY> f = growSettlement(state, s)) grown.push_back(*f);

    // The list names the fields the settlement covers now, so that movement, building and
    // farmland see the moved settlement and not the ground it left.
    SettlementRecord& settlement = state.settlement(s);
    settlement.clearFields();
    for (std::size_t i = 0; i < grown.size() && i < SettlementRecord::kFieldSlots; ++i)
        settlement.setField(static_cast<int>(i) + 1, formatCoord(grown[i]));
    // Old fields out of reach of the shrinking are left behind as open land, unless another
    // settlement covers them.
    for (const std::string& coord : oldFields) {
        const FieldXY f = parseCoord(coord);
        if (!state.onMap(f) || formatCoord(f) != coord || isSettlementGround(state, f.x, f.y)) continue;
        if (state.surface[f] == 'd') state.surface[f] = '.';
        if (isMark(state.surface[f]) && state.underlay[f] == 'd') state.underlay[f] = '.';
    }
}

}  // namespace

bool executeCommand(ClanAction& action) {
    for (const CommandWord& c : kCommands) {
        if (c.word == action.token.word) {
            c.run(action);
            return true;
        }
    }
    return false;
}

std::optional<WorkStart> workStart(std::string_view word) {
    struct Entry {
        std::string_view word;
        WorkStart start;
    };
    static constexpr Entry kWorks[] = {
        {"pfad", {"PFAD", kPathPauses}},
        {"mauer", {"MAUER", kWallPauses}},
        {"bruecke", {"BRUECKE", kBridgePauses}},
        {"falle", {"FALLE", kTrapPauses}},
        {"zerst", {"ZERST", kWaterOrWallDestructionPauses}},
        {"baue", {"", kBuildingPauses}},
        {"bibedi babedi bu", {"", kArtefactPauses}},
        {"verschiebe", {"VERSCHIEBE", kSettlementMovePauses}},
    };
    for (const Entry& e : kWorks)
        if (e.word == word) return e.start;
    return std::nullopt;
}

bool isCommandWord(std::string_view word) {
    return std::any_of(kCommands.begin(), kCommands.end(), [word](const CommandWord& c) { return c.word == word; });
}

void callClans(ClanAction& a) {
    GameState& state = a.state();
    const std::optional<FieldXY> target = mapField(state, a.token.first);
    const FieldXY here = fieldBelow(a);
    if (!target || std::abs(target->x - here.x) > 1 || std::abs(target->y - here.y) > 1) return;
    const std::string message = fmt::sprintf("%s : Message von %s (%s) : %s", a.token.first,
                                             state.player(a.player).playerName.view(), formatCoord(here), a.token.second);
    for (int u = 1; u <= state.playerLimit(); ++u) {
        if (u == a.player) continue;
        const PlayerState& other = state.player(u);
        for (int c = 1; c <= std::min(other.clanCount, kMaxClans); ++c) {
            if (other.clans[c].position() == a.token.first) {
                state.appendMessage(u, message);
                break;
            }
        }
    }
}

void startPath(ClanAction& a) { startWork(a, "PFAD", kPathPauses); }

void completePath(ClanAction& a) {
    GameState& state = a.state();
    const FieldXY f = fieldBelow(a);
    if (a.record().people() > 0 && (state.surface[f] == '.' || state.surface[f] == 'a')) state.surface[f] = '+';
}

void startWall(ClanAction& a) { startWork(a, "MAUER", kWallPauses); }

void completeWall(ClanAction& a) {
    GameState& state = a.state();
    const FieldXY f = fieldBelow(a);
    const char ground = groundBelow(state, f);
    if (a.record().people() >= kWallPeople && ground != 'l' && ground != 'd' && ground != 'w') state.surface[f] = 'm';
}

void startBridge(ClanAction& a) { startWork(a, "BRUECKE", kBridgePauses); }

void completeBridge(ClanAction& a) {
    GameState& state = a.state();
    const FieldXY f = fieldBelow(a);
    if (a.record().people() >= kBridgePeople && groundBelow(state, f) == 'w') state.surface[f] = 'b';
}

void startTrap(ClanAction& a) { startWork(a, "FALLE", kTrapPauses); }

void completeTrap(ClanAction& a) {
    GameState& state = a.state();
    const FieldXY f = fieldBelow(a);
    const char ground = groundBelow(state, f);
    if (a.record().people() < kTrapPeople || ground == 'l' || ground == 'w') return;
    // The trap takes the underlay. Under a battle or sprung-trap mark the underlay holds the
    // ground, which goes back to the surface first (a mark there reads as open land);
    // otherwise the next evaluation would raise the trap symbol as a fire. A burning field
    // takes no trap.
    char& surface = state.surface[f];
    if (isMark(surface)) {
        const char saved = state.underlay[f];
        if (saved == 'f') return;
        surface = isMark(saved) ? '.' : saved;
    } else if (surface == 'f') {
        return;
    }
    state.underlay[f] = 'f';
    state.appendMessage(a.player, fmt::sprintf("Auf Feld %s wurde eine Falle gestellt.", formatCoord(f)));
}

void startDestruction(ClanAction& a) {
    GameState& state = a.state();
    const FieldXY f = fieldBelow(a);
    if (a.record().people() <= 0) return;
    switch (state.surface[f]) {
        case '+': startWork(a, "ZERST", kPathDestructionPauses); break;
        case 'w':
        case 'm': startWork(a, "ZERST", kWaterOrWallDestructionPauses); break;
        case 'l': {
            const int s = settlementAt(state, f.x, f.y);
            if (s != 0 && state.settlement(s).owner() == a.player) removeSettlement(state, s);
            break;
        }
        default: break;
    }
}

void completeDestruction(ClanAction& a) {
    GameState& state = a.state();
    const FieldXY f = fieldBelow(a);
    char& surface = state.surface[f];
    if (a.record().people() > 0 && (surface == '+' || surface == 'w' || surface == 'm')) surface = '.';
}

void setStance(ClanAction& a) {
    const std::string_view first = std::string_view(a.token.first).substr(0, 1);
    logArgument(a, first);
    if (first.size() == 1 && std::string_view("vafns").find(first[0]) != std::string_view::npos)
        a.record().setStance(first[0]);
}

void toggleAlliance(ClanAction& a) {
    const int n = leadingInt(a.token.first);
    logArgument(a, fmt::format("{}", n));
    GameState& state = a.state();
    if (n < 1 || n > state.playerLimit()) return;
    FixedText<kMaxPlayers>& allies = state.player(a.player).allies;
    // A short string counts the missing players as no allies.
    while (allies.size() < static_cast<std::size_t>(n)) allies.put(allies.size(), "0");
    allies.put(static_cast<std::size_t>(n - 1), allies.at(static_cast<std::size_t>(n - 1)) == '0' ? "1" : "0");
}

void requestGrowthRate(ClanAction& a) {
    const std::string_view sign = std::string_view(a.token.first).substr(0, 1);
    logArgument(a, sign);
    // A rate of 100 or more marks the change already asked for this round: the new value
    // plus 100.
    int& rate = a.state().player(a.player).growthRate;
    if (rate >= 100) return;
    if (rate > 5 && sign == "-") rate += 99;
    if (rate < 15 && sign == "+") rate += 101;
}

void setFarmPercent(ClanAction& a) { setSettlementPercent(a, Percentage::Farmland); }

void setWeaponPercent(ClanAction& a) { setSettlementPercent(a, Percentage::Weapons); }

void build(ClanAction& a) {
    GameState& state = a.state();
    PlayerState& realm = state.player(a.player);
    const FieldXY f = fieldBelow(a);
    const std::string field = formatCoord(f);
    if (realm.wood < 2) {
        state.appendMessage(a.player, fmt::sprintf("Bauen auf %s : Du hast nicht genügend Holz !"_cp, field));
        return;
    }
    if (realm.stone < 1) {
        state.appendMessage(a.player, fmt::sprintf("Bauen auf %s : Du hast nicht genügend Steine !"_cp, field));
        return;
    }
    if (settlementAt(state, f.x, f.y) != 0) {
        state.appendMessage(a.player, fmt::sprintf("Bauen auf %s : Dort ist bereits eine Siedlung !", field));
        return;
    }
    if (settlementWithField(state, f.x, f.y) != 0) {
        state.appendMessage(a.player, fmt::sprintf("Bauen auf %s : Dort ist bereits ein Siedlungsfeld !", field));
        return;
    }
    int own = 0;
    int foreign = 0;
    for (int p = 1; p <= state.playerLimit(); ++p) {
        const PlayerState& pl = state.player(p);
        for (int c = 1; c <= std::min(pl.clanCount, kMaxClans); ++c)
            if (pl.clans[c].position() == field) (p == a.player ? own : foreign) += pl.clans[c].people();
    }
    if (own < kBuildingPeople) {
        state.appendMessage(a.player, fmt::sprintf("Bauen auf %s : Du hast dort weniger als %d Leute.", field,
                                                   kBuildingPeople));
        return;
    }
    if (foreign > 0) {
        state.appendMessage(a.player, fmt::sprintf("Bauen auf %s : Du bist nicht alleine dort.", field));
        return;
    }

    const FieldXY neighbours[] = {{f.x - 1, f.y}, {f.x + 1, f.y}, {f.x, f.y - 1}, {f.x, f.y + 1}};
    int next = 0;
    for (const FieldXY& n : neighbours) {
        if ((next = settlementCovering(state, n.x, n.y)) != 0) break;
    }
    const bool built = next != 0 ? addSettlementField(a, f, next) : foundSettlement(a, f);
    if (!built) return;
    realm.wood -= 2;
    realm.woodUse += 2;
    realm.stone -= 1;
    realm.stoneUse += 1;
    a.pause(kBuildingPauses);
}

void useArtefact(ClanAction& a) {
    GameState& state = a.state();
    PlayerState& realm = state.player(a.player);
    const FieldXY f = fieldBelow(a);
    const std::string field = formatCoord(f);
    if (realm.artefactCount <= 0) {
        state.appendMessage(a.player, fmt::sprintf("Feld %s : Du hast kein Artefakt !", field));
        return;
    }
    --realm.artefactCount;
    const int r = a.phase.ctx.random.upTo(100);
    struct Outcome {
        int from;
        char surface;
        const char* message;
    };
    static constexpr Outcome kOutcomes[] = {
        {91, 'w', "Auf Feld %s ist Wasser entstanden."},
        {76, 'c', "Auf Feld %s ist ein Steinbruch entstanden."},
        {61, 'g', "Auf Feld %s ist Gold entstanden."},
        {46, 'e', "Auf Feld %s sind Edelsteine entstanden."},
        {0, '.', "Auf Feld %s ist Wald entstanden."},
    };
    for (const Outcome& o : kOutcomes) {
        if (r < o.from) continue;
        state.surface[f] = o.surface;
        state.appendMessage(a.player, fmt::sprintf(o.message, field));
        break;
    }
    a.pause(kArtefactPauses);
}

void startSettlementMove(ClanAction& a) {
    Token completing = a.token;
    completing.word = "VERSCHIEBE";
    completing.second.clear();
    startWork(a, completing.rebuilt(), kSettlementMovePauses);
}

void completeSettlementMove(ClanAction& a) {
    logArgument(a, a.token.first);
    GameState& state = a.state();
    const FieldXY here = fieldBelow(a);
    const std::string field = formatCoord(here);
    const int s = settlementAt(state, here.x, here.y);
    if (s == 0) {
        state.appendMessage(a.player, fmt::sprintf("Siedlung verschieben auf %s : Dort ist keine Siedlung.", field));
        return;
    }
    if (state.settlement(s).owner() != a.player) {
        state.appendMessage(a.player,
                            fmt::sprintf("Siedlung verschieben auf %s : Die Siedlung gehört dir nicht."_cp, field));
        return;
    }
    // Any other direction keeps the centre where it is and rebuilds the fields around it.
    FieldXY target = here;
    const std::string& d = a.token.first;
    if (d == "o" && here.x < state.mapWidth) ++target.x;
    if (d == "w" && here.x > 1) --target.x;
    if (d == "n" && here.y > 1) --target.y;
    if (d == "s" && here.y < state.mapHeight) ++target.y;
    if (groundBelow(state, target) == 'w') {
        state.appendMessage(a.player, fmt::sprintf("Siedlung verschieben auf %s : Nicht ins Wasser.", field));
        return;
    }
    moveSettlement(state, s, here, target);
    state.appendMessage(a.player, fmt::sprintf("Siedlung auf %s wurde verschoben.", field));
}

}  // namespace torvinel
