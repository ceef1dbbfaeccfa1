/*
 * Puts deadlines and clock times on one scale of minutes, the day number from daysOf times 1440
 * plus the minutes of the day, so that they can be compared directly. zatStatus turns the distance
 * into the countdown text, zatMinute and minuteOf give the number itself, and minuteText leads
 * back to a date. Local times are taken as written, without regard to daylight saving, and seconds
 * are ignored.
 */
#include "exchange/zat.h"

#include "state/game_folder.h"
#include "state/text.h"

namespace torvinel::exchange {
namespace {

// Days since 1 March of year 0 of the proleptic Gregorian calendar.
long daysOf(int year, int month, int day) {
    // The year is counted from March, so the leap day falls at its end. 29 February 2000 belongs
    // to year 1999 and gives 730484; 1 March 2000 gives 730485.
    year -= month <= 2;
    long era = (year >= 0 ? year : year - 399) / 400;
    long yoe = year - era * 400;
    long doy = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
    long doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + doe;
}

int field(std::string_view text, std::size_t at, std::size_t n) {
    // A text that ends early gives 0 for its missing fields; substr would throw for a start beyond
    // the end.
    return at < text.size() ? leadingInt(text.substr(at, n)) : 0;
}

}  // namespace

ZatStatus zatStatus(std::string_view zat, const std::tm& now) {
    ZatStatus s;
    if (isFinishedZat(zat)) {
        s.over = true;
        s.text = "(Spiel ist beendet)";
        return s;
    }
    int day = field(zat, 0, 2), month = field(zat, 3, 2), year = field(zat, 6, 4), hour = field(zat, 11, 2),
        minute = field(zat, 14, 2);
    int nowYear = now.tm_year + 1900, nowMonth = now.tm_mon + 1;
    long zatDays = daysOf(year, month, day), today = daysOf(nowYear, nowMonth, now.tm_mday);
    long zatMinute = zatDays * 1440 + hour * 60 + minute;
    long nowMinute = today * 1440 + now.tm_hour * 60 + now.tm_min;
    // Equality counts as reached. Past this point the ZAT lies ahead, so the differences below
    // cannot come out negative as a whole.
    if (zatMinute <= nowMinute) {
        s.reached = true;
        s.text = "(ZAT ist erreicht)";
        return s;
    }
    if (zatDays > today) {
        long d = zatDays - today;
        int h = hour - now.tm_hour;
        // Borrows a day: from 20:00 to 18:00 two days later is 2 days and -2 hours, shown as 1 day
        // and 22 hours.
        if (h < 0) {
            d -= 1;
            h += 24;
        }
        s.text = cformat("(noch %ld Tage und %d Stunden)", d, h);
    } else {
        int h = hour - now.tm_hour, m = minute - now.tm_min;
        // Borrows an hour: from 16:40 to 18:10 is 2 hours and -30 minutes, shown as 1 hour and 30
        // minutes.
        if (m < 0) {
            h -= 1;
            m += 60;
        }
        s.text = cformat("(noch %d Stunden und %d Minuten)", h, m);
    }
    return s;
}

long long zatMinute(std::string_view zat) {
    return static_cast<long long>(daysOf(field(zat, 6, 4), field(zat, 3, 2), field(zat, 0, 2))) * 1440 +
           field(zat, 11, 2) * 60 + field(zat, 14, 2);
}

long long minuteOf(const std::tm& t) {
    return static_cast<long long>(daysOf(t.tm_year + 1900, t.tm_mon + 1, t.tm_mday)) * 1440 + t.tm_hour * 60 +
           t.tm_min;
}

std::string minuteText(long long minute) {
    // Back from days since 1 March of year 0 to a civil date.
    long long days = minute / 1440, rest = minute % 1440;
    long long era = (days >= 0 ? days : days - 146096) / 146097;
    long long doe = days - era * 146097;
    long long yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    long long year = yoe + era * 400;
    long long doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    // Months count from March as 0. Day 306 gives mp 10 and day 1, which is 1 January, and so
    // belongs to the next calendar year.
    long long mp = (5 * doy + 2) / 153;
    long long day = doy - (153 * mp + 2) / 5 + 1;
    long long month = mp < 10 ? mp + 3 : mp - 9;
    if (month <= 2) ++year;
    return cformat("%02lld.%02lld.%04lld %02lld:%02lld", day, month, year, rest / 60, rest % 60);
}

std::tm localNow() {
    std::time_t t = std::time(nullptr);
    std::tm out{};
    localtime_r(&t, &out);
    return out;
}

}  // namespace torvinel::exchange
