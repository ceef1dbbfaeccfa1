#pragma once
// The remembered map of the client: the map of the displayed round, and beneath it what the
// player's clans saw in earlier rounds, so that a field seen once stays on the map.

#include "state/data_folder.h"
#include "state/game_state.h"
#include "state/result_reader.h"
#include "state/sinks.h"

namespace torvinel {

// Fills the map and view layers of the state for the displayed round of a player from the
// result files of that round and every earlier one; mapWidth and mapHeight are those
// readResultFile set.
//  - surface: the symbols of the displayed round;
//  - visibleMap: for every field the newest symbol of an earlier round that is no passing
//    mark (battle 'k', fire 'f', sprung trap 'h', rain 'r'), ' ' where none was seen;
//  - height: the newest height known;
//  - ownPeople, ownStance, ownClanMarks, foreignPeople: from the displayed round, of the
//    final state or, while currentStep is 1-24, of that movement step.
// People lines whose field lies off the map (a blank position among them) are left out.
// A file that cannot be opened is reported ("Resultfile res03_01.dat kann nicht geoeffnet
// werden !") and skipped; the result is then false. Files already merged into the cache are
// not read again while they stay unchanged. Without a cache, a fresh one is used.
bool loadMapView(GameState& state, int displayedRound, int player, const DataFolder& folder, NoticeSink& notices,
                 ResultCache* cache = nullptr);

}  // namespace torvinel
