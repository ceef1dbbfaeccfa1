/*
 * Converts fields between column and row numbers and their text, and limits them to a map whose
 * fields count from 1.
 */
#include "state/coord.h"

#include <algorithm>

#include <fmt/format.h>

#include "state/text.h"

namespace torvinel {

// Written by hand: result files and orders hold a coordinate on most lines.
char* writeCoord(char* out, int x, int y) {
    // Each block holds 26 columns: x = 26 is still "az", while x = 27 falls in block 1 and gives
    // "ba".
    const int block = x <= 26 ? 0 : x <= 52 ? 1 : x <= 78 ? 2 : x <= 104 ? 3 : x <= 130 ? 4 : 5;
    *out++ = static_cast<char>('a' + block);
    *out++ = static_cast<char>('a' + (x - 26 * block) - 1);
    if (y >= 0 && y <= 999) {
        *out++ = static_cast<char>('0' + y / 100);
        *out++ = static_cast<char>('0' + y / 10 % 10);
        *out++ = static_cast<char>('0' + y % 10);
        return out;
    }
    return fmt::format_to(out, "{:03d}", y);  // at most 11 characters for an int
}

std::string formatCoord(int x, int y) {
    char text[kMaxCoordLength];
    return std::string(text, writeCoord(text, x, y));
}

FieldXY parseCoord(std::string_view text) {
    char first = text.size() > 0 ? text[0] : 'a';
    // The character before 'a' counts as 0, so "b" alone gives x = 26.
    char second = text.size() > 1 ? text[1] : 'a' - 1;
    FieldXY f;
    f.x = (first - 'a') * 26 + (second - 'a' + 1);
    f.y = text.size() > 2 ? leadingInt(text.substr(2)) : 0;
    return f;
}

FieldXY clampToMap(FieldXY f, int width, int height) {
    // std::clamp needs an upper bound not below the lower one, so an empty map counts as 1 x 1.
    f.x = std::clamp(f.x, 1, std::max(width, 1));
    f.y = std::clamp(f.y, 1, std::max(height, 1));
    return f;
}

}  // namespace torvinel
