#pragma once
// The result file "res%02d_%02d.dat": what one player may know after a round (the game
// master's, player 0, shows the whole island), written from the view layers and the
// player's own data.

#include <string>

#include "evaluation/player_view.h"
#include "state/data_folder.h"
#include "state/game_folder.h"
#include "state/game_state.h"
#include "state/random.h"
#include "state/sinks.h"

namespace torvinel {

// The character the map section shows for a field of visibleMap: settlement centres by
// their size, farmland and open land graded by fertility, all water as 'w'.
char resultSymbol(const GameState& state, int x, int y);

// Writes the result file of the player for state.round into the game folder, replacing an
// existing one. The view of the player must have been built (buildView); the view of each
// of the 24 steps is built here, drawing from random, and currentStep is 0 afterwards.
// From round 1 on the orders the player sent for the evaluated round are listed, each with
// the actions of the clan order preparation gave it (sentLineClans) as the action log of
// the round tells them. When the file cannot be written the notice "Datei 'res%02d_%02d.dat'
// konnte nicht zum Schreiben geöffnet werden !" is given and the result is false.
// The result files of one round may share the views' basis (see ViewBasis).
bool writeResultFile(GameState& state, int player, const DataFolder& game, Random& random, NoticeSink& notices);
bool writeResultFile(GameState& state, int player, const DataFolder& game, Random& random, NoticeSink& notices,
                     ViewBasis& basis);

}  // namespace torvinel
