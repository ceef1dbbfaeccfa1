#include "evaluation/commands.h"

#include <array>
#include <string_view>

#include <fmt/format.h>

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

// The action record of some commands names their argument, or its first character.
void logArgument(ClanAction& a, std::string_view argument) {
    a.phase.log.appendToAction(":");
    a.phase.log.appendToAction(argument);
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

// The rules of these commands are added one by one; until then they take their step.
void callClans(ClanAction&) {}
void startPath(ClanAction&) {}
void completePath(ClanAction&) {}
void startWall(ClanAction&) {}
void completeWall(ClanAction&) {}
void startBridge(ClanAction&) {}
void completeBridge(ClanAction&) {}
void startTrap(ClanAction&) {}
void completeTrap(ClanAction&) {}
void startDestruction(ClanAction&) {}
void completeDestruction(ClanAction&) {}

void setStance(ClanAction& a) { logArgument(a, std::string_view(a.token.first).substr(0, 1)); }

void toggleAlliance(ClanAction& a) { logArgument(a, fmt::format("{}", leadingInt(a.token.first))); }

void requestGrowthRate(ClanAction& a) { logArgument(a, std::string_view(a.token.first).substr(0, 1)); }

void setFarmPercent(ClanAction& a) { logArgument(a, a.token.first); }

void setWeaponPercent(ClanAction& a) { logArgument(a, a.token.first); }

void build(ClanAction&) {}
void useArtefact(ClanAction&) {}
void startSettlementMove(ClanAction&) {}

void completeSettlementMove(ClanAction& a) { logArgument(a, a.token.first); }

}  // namespace torvinel
