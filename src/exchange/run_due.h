#pragma once
// Unattended evaluation at the ZAT: for every game of the server's list whose ZAT has passed
// and whose next round is not on the server yet, what a player's "fetch the result" does when
// it finds no result. Meant for a cron job; a second run right after finds nothing to do.

#include <ctime>
#include <optional>
#include <string>
#include <vector>

#include "exchange/exchange_commands.h"

namespace torvinel::exchange {

// The highest round (0 to 999) whose round file the server holds, from one listing of the
// game's directory; none when the directory or round 0 is missing or the server fails, and
// then `why` (when given) says which.
std::optional<int> highestRemoteRound(const Exchange& ex, std::string_view game, std::string* why = nullptr);

struct DueReport {
    std::vector<std::string> lines;  // one per game (UTF-8), saying what was done
    bool listFetched = false;
    std::string problem;  // what was wrong with the list itself
    int failures = 0;
};

// Goes through the server's game list once; now is the local time to judge the ZATs by.
DueReport runDue(const Exchange& ex, const EvaluationTools& tools, const std::tm& now);

}  // namespace torvinel::exchange
