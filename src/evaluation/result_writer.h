#pragma once
// The result file "res%02d_%02d.dat": what one player may know after a round (the game
// master's, player 0, shows the whole island), written from the view layers and the
// player's own data.

#include <array>
#include <map>
#include <optional>
#include <string>
#include <vector>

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
// The result files of one round may share what they read of it (see RoundResults).
bool writeResultFile(GameState& state, int player, const DataFolder& game, Random& random, NoticeSink& notices);

// One executed token of the action log.
struct LoggedAction {
    int player;
    int clan;
    std::string position;
    std::string name;
    std::string command;
};

// The records of a round's action log in log order (step headers passed over), and each
// realm's by clan.
struct ActionLogRecords {
    bool opened = false;
    std::vector<LoggedAction> actions;
    std::array<std::map<int, std::vector<const LoggedAction*>>, kPlayerSlots> byPlayer;
};

// What the result files of one round share: the views' basis, and the action log, read
// by the first file that lists actions. Meant for the files of one round of one folder.
struct RoundResults {
    ViewBasis basis;
    std::optional<ActionLogRecords> log;
};
bool writeResultFile(GameState& state, int player, const DataFolder& game, Random& random, NoticeSink& notices,
                     RoundResults& shared);

}  // namespace torvinel
