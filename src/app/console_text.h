#pragma once
// Texts from game files on the terminal. Names and messages come from other players' orders
// and from the server, so none of their bytes may steer the terminal.

#include <string>
#include <string_view>

#include "state/text.h"

namespace torvinel::gm {

// A Windows-1252 text from a file, still Windows-1252 and ready for a printf format: control
// bytes in caret notation (printableText), and the five bytes Windows-1252 leaves unassigned
// as '?', since toUtf8 would turn them into C1 controls.
inline std::string shownText(std::string_view cp1252) {
    std::string text = printableText(cp1252);
    for (char& c : text) {
        const auto b = static_cast<unsigned char>(c);
        if (b == 0x81 || b == 0x8D || b == 0x8F || b == 0x90 || b == 0x9D) c = '?';
    }
    return text;
}

}  // namespace torvinel::gm
