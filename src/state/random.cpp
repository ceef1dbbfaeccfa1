/*
 * Draws map fields from the generator's stream and can restart that stream from the clock.
 */
#include "state/random.h"

#include <ctime>

namespace torvinel {

void Random::seedFromClock() { seed(static_cast<std::uint32_t>(std::time(nullptr))); }

FieldXY Random::field(int width, int height) {
    int x = upTo(width) + 1;
    int y = upTo(height) + 1;
    return clampToMap({x, y}, width, height);
}

}  // namespace torvinel
