#include "mapview/colours.h"

#include <array>

namespace torvinel::mapview {

QColor colourOf(int number) {
    static constexpr std::array<std::array<int, 3>, 13> table = {{
        {0, 0, 0},        // unused
        {0, 0, 0},        // 1 black
        {170, 170, 255},  // 2 light blue
        {170, 0, 255},    // 3 violet
        {0, 120, 0},      // 4 dark green
        {0, 0, 255},      // 5 blue
        {255, 0, 0},      // 6 red
        {212, 212, 0},    // 7 yellow
        {255, 140, 0},    // 8 orange
        {0, 180, 0},      // 9 green
        {120, 120, 255},  // 10 blue-violet
        {255, 100, 100},  // 11 light red
        {140, 255, 200},  // 12 mint
    }};
    if (number < 1 || number > 12) return QColor(0, 0, 0);
    const auto& c = table[static_cast<std::size_t>(number)];
    return QColor(c[0], c[1], c[2]);
}

}  // namespace torvinel::mapview
