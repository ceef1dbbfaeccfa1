#include "state/text.h"

#include <algorithm>
#include <cctype>
#include <climits>
#include <cstdlib>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace torvinel {
namespace {

// Windows-1252 leaves a few byte values, such as 0x81, without a character; they too must come
// back unchanged.
TEST(Cp1252, EveryByteSurvivesARoundTripThroughUtf8) {
    for (int b = 0; b < 256; ++b) {
        std::string one(1, static_cast<char>(b));
        EXPECT_EQ(toCp1252(toUtf8(one)), one) << "byte " << b;
    }
}

TEST(Cp1252, GermanLiteralsBecomeSingleBytes) {
    EXPECT_EQ("Dünger-Vorrat :"_cp, "D\xFCnger-Vorrat :");
    EXPECT_EQ("Gewonnene Kämpfe :"_cp, "Gewonnene K\xE4mpfe :");
    EXPECT_EQ("ÄÖÜäöüß€"_cp, "\xC4\xD6\xDC\xE4\xF6\xFC\xDF\x80");
    // The literal is split because \x takes in every hex digit that follows, and the e would join
    // \xDF.
    EXPECT_EQ(toUtf8("Gr\xF6\xDF" "e"), "Größe");
}

TEST(Cp1252, WhatItCannotHoldBecomesAQuestionMark) {
    // The three bytes of one character give a single question mark.
    EXPECT_EQ(toCp1252("a\xE2\x98\x83z"), "a?z");  // a snowman
    EXPECT_EQ(toCp1252("a\xC3"), "a?");           // cut in the middle of a character
    EXPECT_EQ(toCp1252("\xFF" "b"), "?b");
}

TEST(LeadingInt, ReadsLikeTheFilesExpect) {
    struct Case {
        const char* text;
        int value;
    };
    for (auto [text, value] : std::initializer_list<Case>{{"42", 42},
                                                           {"  7x", 7},
                                                           {"-12", -12},
                                                           {"+3", 3},
                                                           {"", 0},
                                                           {"abc", 0},
                                                           {"000 ", 0},
                                                           {"99999999999999999999", 2147483647},
                                                           {"-99999999999999999999", -2147483647 - 1},
                                                           {"2147483647", 2147483647},
                                                           {"2147483648 9", 2147483647},
                                                           {"-2147483648", -2147483647 - 1},
                                                           {"-2147483647", -2147483647},
                                                           {"\t 5", 5},
                                                           {"- 5", 0},
                                                           {"+-5", 0}})
        EXPECT_EQ(leadingInt(text), value) << '"' << text << '"';
}

// strtol's reading, with the int range as the bound; strtol skips more kinds of space than
// the blanks and tabs a field may be padded with, and those read as no number.
int strtolForm(std::string_view text) {
    const std::size_t start = std::min(text.find_first_not_of(" \t"), text.size());
    const std::string rest(text.substr(start));
    if (!rest.empty() && std::isspace(static_cast<unsigned char>(rest[0]))) return 0;
    const long value = std::strtol(rest.c_str(), nullptr, 10);
    return static_cast<int>(std::clamp<long>(value, INT_MIN, INT_MAX));
}

// Every text of up to four characters made of digits, blanks, signs and others, and long
// numbers around the ends of the range: always strtol's value, never a digit read beyond
// the end of the text (digits follow it in memory).
TEST(LeadingInt, ReadsAsStrtolOverEveryShortTextAndTheRangeEnds) {
    const std::string symbols("0159 \t\r-+a\0", 11);
    std::vector<std::string> texts{""};
    for (std::size_t begin = 0, length = 1; length <= 4; ++length) {
        const std::size_t shorter = texts.size();
        for (std::size_t i = begin; i < shorter; ++i)
            for (char c : symbols) texts.push_back(texts[i] + c);
        begin = shorter;
    }
    for (const char* digits : {"999999999", "1000000000", "2147483647", "2147483648", "4294967296",
                               "0000000000002147483647", "0000000000002147483648", "99999999999999999999"})
        for (const char* head : {"", "-", "+", " ", "\t-", "00", "-0"})
            for (const char* tail : {"", "x", " 5"}) texts.push_back(std::string(head) + digits + tail);
    for (const std::string& text : texts) {
        const std::string memory = text + "7777777777";
        EXPECT_EQ(leadingInt(std::string_view(memory.data(), text.size())), strtolForm(text))
            << '"' << printableText(text) << '"';
    }
}

TEST(Cformat, PadsWindows1252TextByBytes) {
    // "\xC3\xA4" is two characters in Windows-1252 even though it reads as one in UTF-8.
    EXPECT_EQ(cformat("[%-6s]", "\xC3\xA4" "bc"), "[\xC3\xA4" "bc  ]");
    EXPECT_EQ(cformat("%2d %3s", 7, "ab012"), " 7 ab012");
    EXPECT_EQ(cformat("%s", ""), "");
    // Longer than the first buffer: formatted again at its length.
    const std::string longText(700, 'x');
    EXPECT_EQ(cformat("<%s>", longText.c_str()), "<" + longText + ">");
}

// The hand-written conversions give the bytes of their printf forms over the edges: signs,
// the widest values, numbers and texts wider than the field, the precision cut, NULs, and
// Windows-1252 bytes.
TEST(HandWrittenFields, MatchTheirPrintfForms) {
    for (const int value : {0, 1, -1, 9, 10, -9, -10, 99, 100, 999, -99, -999, 1000, 9999, -9999, 12345,
                            2147483647, -2147483647 - 1})
        for (const int width : {0, 1, 2, 3, 4, 12}) {
            std::string out = "#";
            appendInt(out, value, width);
            EXPECT_EQ(out, "#" + cformat("%*d", width, value)) << value << " in " << width;
        }
    const std::string nul("ab\0cd", 5);
    for (const std::string_view text : {std::string_view(""), std::string_view("a"), std::string_view("ab012"),
                                        std::string_view("Sippe mit langem Namen!"), std::string_view("\xC4rger \xDF"),
                                        std::string_view(nul)})
        for (const int width : {0, 3, 5, 20})
            for (const int precision : {0, 2, 20, -1}) {
                const std::string c(text);
                std::string left = "#", right = "#";
                const auto cut = precision < 0 ? std::string_view::npos : static_cast<std::size_t>(precision);
                appendText(left, text, width, true, cut);
                appendText(right, text, width, false, cut);
                const std::string expectedLeft = precision < 0 ? cformat("%-*s", width, c.c_str())
                                                               : cformat("%-*.*s", width, precision, c.c_str());
                const std::string expectedRight = precision < 0 ? cformat("%*s", width, c.c_str())
                                                                : cformat("%*.*s", width, precision, c.c_str());
                EXPECT_EQ(left, "#" + expectedLeft) << '"' << c << "\" in " << width << '.' << precision;
                EXPECT_EQ(right, "#" + expectedRight) << '"' << c << "\" in " << width << '.' << precision;
            }
}

TEST(PrintableText, ControlBytesBecomeCaretNotationAndTheRestStays) {
    struct Case {
        std::string_view text;
        std::string_view shown;
    };
    using namespace std::string_view_literals;
    // The character after the caret is the byte with bit 0x40 flipped: 0x1B gives 0x5B, '[', and
    // 0x7F gives 0x3F, '?'. The sv suffix keeps the text that follows an embedded zero byte.
    for (auto [text, shown] : std::initializer_list<Case>{
             {"Tweet:alle:Hallo\x1B[2J\x1B[H", "Tweet:alle:Hallo^[[2J^[[H"},
             {"a\0b\x07\x08\t"sv, "a^@b^G^H^I"},
             {"Zeile\r\nneu\x1F\x7F", "Zeile^M^Jneu^_^?"},
             {"Gr\xFCnau ^ \x80 ~", "Gr\xFCnau ^ \x80 ~"},  // Windows-1252 letters and '^' stay
             {"Gr\xC3\xBC\xC3\x9F", "Gr\xC3\xBC\xC3\x9F"},  // and UTF-8 too
             {"", ""}})
        EXPECT_EQ(printableText(text), shown) << text;
    // Every byte below 0x20 and DEL, and only those.
    for (int b = 0; b < 256; ++b) {
        const std::string shown = printableText(std::string(1, static_cast<char>(b)));
        EXPECT_EQ(shown.size(), b < 0x20 || b == 0x7F ? 2u : 1u) << "byte " << b;
        for (char c : shown) EXPECT_FALSE(static_cast<unsigned char>(c) < 0x20 || c == 0x7F) << "byte " << b;
    }
}

TEST(FixedText, CutsPadsAndPutsWithinItsCapacity) {
    FixedText<5> t("abcdefgh");
    EXPECT_EQ(t.view(), "abcde");
    t = "ab";
    // Positions count from 0: the gap at 2 becomes a space, X and Y take 3 and 4, and Z falls
    // beyond the capacity of 5.
    t.put(3, "XYZ");
    EXPECT_EQ(t.view(), "ab XY");
    t.put(7, "Q");
    EXPECT_EQ(t.view(), "ab XY");
    EXPECT_EQ(t.slice(3, 10), "XY");
    EXPECT_EQ(t.slice(6, 1), "");
}

}  // namespace
}  // namespace torvinel
