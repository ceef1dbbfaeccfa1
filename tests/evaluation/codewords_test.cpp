/*
 * Checks the numbered word table from both directions: numbers 1 to kSpellCount must give distinct
 * capital words and other numbers the empty text, while spellNumber must lead a word in any letter
 * case back to its number and answer 0 for text that is not a whole word of the table.
 */
#include "evaluation/codewords.h"

#include <set>
#include <string>

#include <gtest/gtest.h>

#include "state/text.h"

namespace torvinel {
namespace {

TEST(Codewords, EighteenCapitalWordsOfFiveOrSixLettersAllDifferentIgnoringCase) {
    std::set<std::string> seen;
    int five = 0, six = 0;
    for (int n = 1; n <= kSpellCount; ++n) {
        std::string_view word = codeword(n);
        for (char c : word) EXPECT_TRUE(c >= 'A' && c <= 'Z') << word;
        five += word.size() == 5;
        six += word.size() == 6;
        // insert reports false for a word already present, so two words that differ in case alone
        // would fail here.
        EXPECT_TRUE(seen.insert(toLowerAscii(word)).second) << word;
    }
    EXPECT_EQ(five, 14);
    EXPECT_EQ(six, 4);
}

TEST(Codewords, NumbersOutsideTheSpellsGiveTheEmptyText) {
    for (int n : {-1, 0, 19, 1000}) EXPECT_EQ(codeword(n), "") << n;
}

TEST(Codewords, SpellNumberFindsTheWordInAnyLetterCase) {
    struct Case {
        std::string_view text;
        int spell;
    };
    for (const Case& c : {Case{"ZUNKA", 1}, Case{"zunka", 1}, Case{"takur", 5}, Case{"GromBe", 6}, Case{"veska", 18},
                          Case{"", 0}, Case{"zunk", 0}, Case{"zunkaa", 0}, Case{" zunka", 0}, Case{"magie", 0}})
        EXPECT_EQ(spellNumber(c.text), c.spell) << c.text;
    for (int n = 1; n <= kSpellCount; ++n) EXPECT_EQ(spellNumber(toLowerAscii(codeword(n))), n);
}

}  // namespace
}  // namespace torvinel
