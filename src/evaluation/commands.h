#pragma once
// The commands besides movement and magic: calls, terrain works, stances, alliances, growth
// rate, settlement settings, building, artefacts and moving settlements. Works that take many
// steps put pauses and their completing upper-case token in front of the program.

#include <optional>
#include <string_view>

#include "evaluation/action_phase.h"

namespace torvinel {

// Executes the token's word when it is one of these commands. False for the pause "p" and
// for every word no command knows: they take their step and do nothing.
bool executeCommand(ClanAction& action);
// True when executeCommand knows the word (exact letter case).
bool isCommandWord(std::string_view word);

// What a work puts in front of the program when it starts: its completing token (empty for
// building and the artefact, which only pause; for verschiebe the token is "VERSCHIEBE:" and
// the direction) and its pauses (for zerst those of water or a wall). Nothing for other words.
struct WorkStart {
    std::string_view completing;
    int pauses = 0;
};
std::optional<WorkStart> workStart(std::string_view word);

void callClans(ClanAction& action);               // rufe:field:text
void startPath(ClanAction& action);               // pfad
void completePath(ClanAction& action);            // PFAD
void startWall(ClanAction& action);               // mauer
void completeWall(ClanAction& action);            // MAUER
void startBridge(ClanAction& action);             // bruecke
void completeBridge(ClanAction& action);          // BRUECKE
void startTrap(ClanAction& action);               // falle
void completeTrap(ClanAction& action);            // FALLE
void startDestruction(ClanAction& action);        // zerst
void completeDestruction(ClanAction& action);     // ZERST
void setStance(ClanAction& action);               // bef:x
void toggleAlliance(ClanAction& action);          // bund:n
void requestGrowthRate(ClanAction& action);       // vrate:+ / vrate:-
void setFarmPercent(ClanAction& action);          // acker:n
void setWeaponPercent(ClanAction& action);        // waffen:n
void build(ClanAction& action);                   // baue
void useArtefact(ClanAction& action);             // bibedi babedi bu
void startSettlementMove(ClanAction& action);     // verschiebe:d
void completeSettlementMove(ClanAction& action);  // VERSCHIEBE:d

}  // namespace torvinel
