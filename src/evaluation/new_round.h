#pragma once
// The change of round, step by step. newRound (phases.h) runs the steps in their fixed order,
// each after its heading; they are declared here so that a test can run one step on a
// hand-made state. Random draws and messages follow the order of the steps and, within a
// step, players 1.. and their clans 1.. in ascending order.

#include "evaluation/evaluation_context.h"

namespace torvinel::newround {

// The round number and the growth rates (new_round.cpp).
void startRound(EvaluationContext& ctx);  //  0

// Economy (economy.cpp).
void clearFarmland(EvaluationContext& ctx);      //  2
void harvestWood(EvaluationContext& ctx);        //  3
void quarryStone(EvaluationContext& ctx);        //  4
void mineGold(EvaluationContext& ctx);           //  5
void mineGems(EvaluationContext& ctx);           //  6
void gatherMagicEnergy(EvaluationContext& ctx);  //  7
void collectArtefacts(EvaluationContext& ctx);   //  8
void layFarmland(EvaluationContext& ctx);        // 11
void feedAndGrow(EvaluationContext& ctx);        // 12, ends with updateClans
void bringInHarvest(EvaluationContext& ctx);     // 13
void catchJohoos(EvaluationContext& ctx);        // 15, and every realm's sight range

// Nature (nature.cpp).
void recogniseForeignClans(EvaluationContext& ctx);  //  1
void endConfusion(EvaluationContext& ctx);           //  9
void dryRainWater(EvaluationContext& ctx);           // 10
void changeFertility(EvaluationContext& ctx);        // 14
void placeJohooHerds(EvaluationContext& ctx);        // 16
void placeGoldAndGems(EvaluationContext& ctx);       // 17
void scatterArtefacts(EvaluationContext& ctx);       // 18
void moveRainClouds(EvaluationContext& ctx);         // 19
void spreadFire(EvaluationContext& ctx);             // 20
void igniteFires(EvaluationContext& ctx);            // 21
void turnWind(EvaluationContext& ctx);               // 22
void updateInitialSurface(EvaluationContext& ctx);   // 23

// The searches for a free field in steps 16-18 draw at most this many random fields per
// field of the map for one herd, mine or artefact; an island without a qualifying field
// then gets none of it this round instead of keeping the evaluation busy for ever.
inline constexpr int kDrawsPerMapField = 20;

}  // namespace torvinel::newround
