#pragma once
// FieldCoord: a field written as two lowercase letters for the column and three digits for
// the row, aa001 to ez100.

#include <cstddef>
#include <string>
#include <string_view>

namespace torvinel {

struct FieldXY {
    int x = 0;
    int y = 0;
    friend bool operator==(const FieldXY&, const FieldXY&) = default;
};

// The five characters for (x, y); rows above 999 give more digits, as "%03d" does.
std::string formatCoord(int x, int y);
// The same characters written at out, which has room for kMaxCoordLength; returns their end.
inline constexpr std::size_t kMaxCoordLength = 13;
char* writeCoord(char* out, int x, int y);
inline std::string formatCoord(FieldXY f) { return formatCoord(f.x, f.y); }
// The inverse of formatCoord; the range is not checked. Missing characters count as 'a'
// before the letters and give row 0.
FieldXY parseCoord(std::string_view text);
// Clamps a field onto a map of width × height.
FieldXY clampToMap(FieldXY f, int width, int height);

}  // namespace torvinel
