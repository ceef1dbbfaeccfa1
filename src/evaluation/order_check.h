#pragma once
// The order check: what the next evaluation will make of a player's move, told before it is
// sent. The player's own clans (as the result file shows them) go into a scratch state, and
// the move runs through the evaluation's own loading rules, tweet, alliance and comment
// removal and order preparation; every message the preparation gives is reported on the line
// it belongs to, with the evaluation's text. Besides, the check warns about what the
// evaluation drops without a word. Magic codewords are never judged: the check must not tell
// a player which words are secret spells.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "state/data_folder.h"
#include "state/game_state.h"

namespace torvinel {

enum class FindingKind {
    Refusal,  // the evaluation will say so in the result: the line is refused or cut short
    Warning,  // the evaluation will drop something without a word
};

struct OrderFinding {
    int line = 0;  // 1-based line of the move as written
    FindingKind kind = FindingKind::Warning;
    std::string text;  // Windows-1252

    friend bool operator==(const OrderFinding&, const OrderFinding&) = default;
};

// The check of a move given as its lines (Windows-1252, without line ends, any length).
// `result` is the player's state as readResultFile leaves it: the own clans in slot 0 from
// index 0, game parameters, the names of the realms known; its surface layer (loadMapView)
// is used for the pauses of moves when present. `player` is the player's number (1-12).
// The findings come in line order, refusals of a line before its warnings.
std::vector<OrderFinding> checkOrders(const GameState& result, int player, const std::vector<std::string>& lines);

// The same for a move file of the folder. Nothing when the file is missing or cannot be
// read; error (when given) then holds the system's error number (ENOENT when missing).
std::optional<std::vector<OrderFinding>> checkMoveFile(const GameState& result, int player, const DataFolder& folder,
                                                       std::string_view name, int* error = nullptr);

}  // namespace torvinel
