#pragma once
// The secret codewords of the 18 spells. A clan casts a spell by naming its word; players
// learn a word only when the game tells them (two at the start, more by play).

#include <string_view>

namespace torvinel {

inline constexpr int kSpellCount = 18;

// The codeword of spell n (1-18, in the order of the spell table); empty for any other n.
std::string_view codeword(int n);
// The spell whose codeword the text is, ignoring case (1-18); 0 when it is none of them.
int spellNumber(std::string_view text);

}  // namespace torvinel
