#pragma once
// The ZAT (the deadline of the next evaluation) against one clock: the local time of this
// machine, for the client's countdown and for run-due alike.

#include <ctime>
#include <string>
#include <string_view>

namespace torvinel::exchange {

struct ZatStatus {
    bool over = false;     // the game is over ("--.--.---- --:--:--")
    bool reached = false;  // the ZAT is not later than now, to the minute
    std::string text;      // "(ZAT ist erreicht)", "(noch %d Tage und %d Stunden)", ... (Windows-1252)
};

// zatText is "dd.mm.yyyy hh:mm:ss"; now is a local time.
ZatStatus zatStatus(std::string_view zatText, const std::tm& now);
// The machine's local time now.
std::tm localNow();

}  // namespace torvinel::exchange
