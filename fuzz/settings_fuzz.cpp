// Any bytes as the settings file: reading must not crash, and the text settings keep their
// limits.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "exchange/settings.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    torvinel::exchange::Settings s;
    torvinel::exchange::readSettingsText(s, std::string_view(reinterpret_cast<const char*>(data), size), 3);
    if (s.username.size() > 80 || s.dataPath.size() > 254 || s.backViewWidth > 3 || !(s.graphicFactor > 0.0))
        __builtin_trap();
    torvinel::exchange::Settings back;
    torvinel::exchange::readSettingsText(back, torvinel::exchange::settingsText(s), 3);
    return 0;
}
