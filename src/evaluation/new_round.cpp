// The change of round: the island lives through the time between two rounds. The steps run
// in a fixed order, each after handing its heading to the progress sink; random draws and
// messages follow that order.
#include "evaluation/new_round.h"

#include <array>

#include "evaluation/phases.h"

namespace torvinel {
namespace newround {
namespace {

constexpr int kMaxGrowthRate = 12;
// The realm command that asks for another growth rate stores the new rate + 100 until the
// change of round takes it up.
constexpr int kPendingGrowthRate = 100;
constexpr int kStepPauseMs = 1000;

struct Step {
    const char* heading;  // UTF-8; published in Windows-1252
    void (*run)(EvaluationContext&);
    const char* secondHeading = nullptr;  // published right after the first
};

constexpr std::array<Step, 24> kSteps{{
    {"neue Runde berechnen", startRound},
    {"Berge versetzen / Fremde erkennen", recogniseForeignClans},
    {"Äcker löschen", clearFarmland},
    {"Holz ernten", harvestWood},
    {"Stein abbauen", quarryStone},
    {"Gold abbauen", mineGold},
    {"Edelsteine abbauen", mineGems},
    {"magische Energie sammeln", gatherMagicEnergy},
    {"Artefakte sammeln", collectArtefacts},
    {"Felder mit Verwirrung loeschen", endConfusion},
    {"Felder mit Wasser aus Regenwolken loeschen", dryRainWater},
    {"Äcker setzen", layFarmland, "Befestigung / Bewaffnung erhöhen"},
    {"Sippenernährung und -vermehrung", feedAndGrow},
    {"Ernte", bringInHarvest},
    {"Fruchtbarkeit ändern", changeFertility},
    {"Johoos fangen", catchJohoos},
    {"Johoos setzen", placeJohooHerds},
    {"Gold und Edelsteine setzen", placeGoldAndGems},
    {"Artefakte setzen", scatterArtefacts},
    {"Regenwolken bewegen", moveRainClouds},
    {"Feuerausbreitung", spreadFire},
    {"Sippen im Feuer", igniteFires},
    {"Windrichtung", turnWind},
    {"Feld aktualisieren", updateInitialSurface},
}};

}  // namespace

void startRound(EvaluationContext& ctx) {
    GameState& state = ctx.state;
    ++state.round;
    for (int p = 1; p <= state.playerLimit(); ++p) {
        int& rate = state.player(p).growthRate;
        // A requested change takes effect now, within the usual limit.
        if (rate >= kPendingGrowthRate) rate -= kPendingGrowthRate;
        if (rate > kMaxGrowthRate) rate = kMaxGrowthRate;
    }
}

}  // namespace newround

void newRound(EvaluationContext& ctx) {
    for (std::size_t i = 0; i < newround::kSteps.size(); ++i) {
        const newround::Step& step = newround::kSteps[i];
        ctx.progress.progress(toCp1252(step.heading));
        if (step.secondHeading) ctx.progress.progress(toCp1252(step.secondHeading));
        if (i > 0) ctx.progress.pause(newround::kStepPauseMs);
        step.run(ctx);
    }
}

}  // namespace torvinel
