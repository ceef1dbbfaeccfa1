/*
 * Fills fixed-width number fields and strips the blanks that pad text fields.
 */
#include "state/records.h"

#include <algorithm>
#include <cstdio>

namespace torvinel::record {

void putNumber(char* out, std::size_t width, int value, int low, int high) {
    value = std::clamp(value, low, high);
    // Digits are written from the right, so 42 in width 4 becomes 0042.
    for (std::size_t i = width; i-- > 0;) {
        out[i] = static_cast<char>('0' + value % 10);
        value /= 10;
    }
}

std::string_view trimmedRight(std::string_view text) {
    while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
    return text;
}

}  // namespace torvinel::record
