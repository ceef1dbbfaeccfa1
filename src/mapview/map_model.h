#pragma once
// What the map of one round shows, read once when the round is loaded: the drawing reads
// only this, never a file, so a repaint can neither be slow nor raise a message.

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "state/data_folder.h"
#include "state/game_state.h"
#include "state/result_reader.h"
#include "state/sinks.h"

namespace torvinel::mapview {

// One path of a move: the field it starts from and one character per program token, 'n',
// 's', 'w' or 'o' for a step and '.' for a token that stays on its field.
struct MovePath {
    FieldXY start;
    std::string steps;
    friend bool operator==(const MovePath&, const MovePath&) = default;
};

struct MapModel {
    std::filesystem::path folder;  // the game's folder: another folder is another game
    bool gameMaster = false;  // the round file's letters, with fertility
    int player = 0;           // whose area is outlined in the grid colour
    int round = 0;
    int width = 0;
    int height = 0;
    std::string playerName;  // Windows-1252

    MapLayer surface, visible, fertility, heights, stance, clanMarks;
    CountLayer influence, ownPeople, foreignPeople;
    Grid<bool> messageDot;  // the field's coordinate occurs in an own message

    std::vector<MovePath> lastMove;  // from the result file's orders and actions
    std::vector<MovePath> newMove;   // from the move file

    // Influence of a field, 0 beyond the map's last column or row.
    int influenceAt(int x, int y) const {
        return x >= 1 && y >= 1 && x <= width && y <= height ? influence(x, y) : 0;
    }
};

// The model of a round already read into `state`: the round file for the game master
// (position 0, influence computed afresh), the result file of `player` otherwise (the map
// layers of this and every earlier round through loadMapView and the cache, people of
// movement step `step`, 0 for the final state). The paths are read from the result and the
// move file of the round. Missing result files are reported to notices unless
// `resultsReported` says the reading of the round has reported them already.
std::unique_ptr<MapModel> buildMapModel(const GameState& state, int player, const DataFolder& folder, int step,
                                        NoticeSink& notices, ResultCache* cache, bool resultsReported);

// Reads a round and builds its model, for drawing without a window. None when the round
// file (game master) or the result file of the round cannot be read or is damaged; then
// exactly one notice says why. A missing earlier result file is one notice and the map is
// drawn without what it showed.
std::unique_ptr<MapModel> loadMapModel(const DataFolder& folder, int round, int player, int step,
                                       NoticeSink& notices, ResultCache* cache = nullptr);

// The paths of the last move, from the lines of a result file: the pairs of order and
// action lines after "----Zuege und Aktionen".
std::vector<MovePath> lastMovePaths(LineReader& lines);
// The paths of a move file's command lines ("ab012,0040,o,o,bef:a,n"); tweets and lines
// beginning with '-' draw nothing.
std::vector<MovePath> newMovePaths(LineReader& lines);
// Reads the new move again, after the move file changed.
void reloadNewMove(MapModel& model, const DataFolder& folder);

// Marks every field of the map whose coordinate text occurs in one of the texts.
void markMessageFields(MapModel& model, const std::vector<std::string_view>& texts);

}  // namespace torvinel::mapview
