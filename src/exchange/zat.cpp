#include "exchange/zat.h"

#include "state/text.h"

namespace torvinel::exchange {
namespace {

// Days since 1 March of year 0 of the proleptic Gregorian calendar.
long daysOf(int year, int month, int day) {
    year -= month <= 2;
    long era = (year >= 0 ? year : year - 399) / 400;
    long yoe = year - era * 400;
    long doy = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
    long doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + doe;
}

int field(std::string_view text, std::size_t at, std::size_t n) {
    return at < text.size() ? leadingInt(text.substr(at, n)) : 0;
}

}  // namespace

ZatStatus zatStatus(std::string_view zat, const std::tm& now) {
    ZatStatus s;
    if (zat.starts_with("--.--.----")) {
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
    if (zatMinute <= nowMinute) {
        s.reached = true;
        s.text = "(ZAT ist erreicht)";
        return s;
    }
    if (zatDays > today) {
        long d = zatDays - today;
        int h = hour - now.tm_hour;
        if (h < 0) {
            d -= 1;
            h += 24;
        }
        s.text = cformat("(noch %ld Tage und %d Stunden)", d, h);
    } else {
        int h = hour - now.tm_hour, m = minute - now.tm_min;
        if (m < 0) {
            h -= 1;
            m += 60;
        }
        s.text = cformat("(noch %d Stunden und %d Minuten)", h, m);
    }
    return s;
}

std::tm localNow() {
    std::time_t t = std::time(nullptr);
    std::tm out{};
    localtime_r(&t, &out);
    return out;
}

}  // namespace torvinel::exchange
