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
// The minute a "dd.mm.yyyy hh:mm[:ss]" text names, counted on one scale with minuteOf.
long long zatMinute(std::string_view zatText);
long long minuteOf(const std::tm& time);
// The text of a minute on that scale: "dd.mm.yyyy hh:mm".
std::string minuteText(long long minute);

// The machine's local time now.
std::tm localNow();

}  // namespace torvinel::exchange
