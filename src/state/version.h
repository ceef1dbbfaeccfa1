#pragma once
// The program version that round files and generated move files carry. Readers never
// examine it; it tells a game master which program wrote a file.

#include <string_view>

namespace torvinel {

inline constexpr std::string_view kProgramVersion = "6.22";
inline constexpr std::string_view kProgramRevision = "5";

}  // namespace torvinel
