#include "state/text.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <climits>
#include <cstdarg>
#include <cstdio>

namespace torvinel {
namespace {

// Unicode code points of the bytes 0x80-0x9F in Windows-1252; the five unassigned bytes
// keep their own value.
constexpr std::array<char32_t, 32> kHigh = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

char fromCodePoint(char32_t cp) {
    if (cp < 0x80 || (cp >= 0xA0 && cp <= 0xFF)) return static_cast<char>(cp);
    for (std::size_t i = 0; i < kHigh.size(); ++i)
        if (kHigh[i] == cp) return static_cast<char>(0x80 + i);
    return '?';
}

// Three bytes are enough because the callers' code points come from one byte or from kHigh, all
// below 0x10000. The euro sign 0x20AC becomes E2 82 AC.
void appendUtf8(std::string& out, char32_t cp) {
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

// The digits from p on added to value, with the sign; values beyond the int range
// saturate.
int readDigits(const char* p, const char* end, long long value, bool negative) {
    for (; p != end; ++p) {
        const unsigned digit = static_cast<unsigned char>(*p) - unsigned{'0'};
        if (digit > 9) break;
        value = value * 10 + digit;
        // Whatever digits follow, the value stays beyond the range.
        if (value > INT_MAX) return negative ? INT_MIN : INT_MAX;
    }
    return static_cast<int>(negative ? -value : value);
}

}  // namespace

std::string toCp1252(std::string_view utf8) {
    std::string out;
    out.reserve(utf8.size());
    for (std::size_t i = 0; i < utf8.size();) {
        auto b = static_cast<unsigned char>(utf8[i]);
        // The lead byte tells how many continuation bytes follow; -1 marks a byte that cannot
        // start a character.
        int extra = b < 0x80 ? 0 : (b >> 5) == 0x6 ? 1 : (b >> 4) == 0xE ? 2 : (b >> 3) == 0x1E ? 3 : -1;
        if (extra < 0 || i + extra >= utf8.size()) {
            out += '?';
            ++i;
            continue;
        }
        // The mask keeps the lead byte's payload: 0x1F, 0x0F or 0x07 for one, two or three
        // continuation bytes.
        char32_t cp = extra == 0 ? b : b & (0x3F >> extra);
        bool ok = true;
        for (int k = 1; k <= extra; ++k) {
            auto c = static_cast<unsigned char>(utf8[i + k]);
            if ((c & 0xC0) != 0x80) ok = false;
            cp = (cp << 6) | (c & 0x3F);
        }
        // Only the lead byte is given up, so what follows is decoded afresh: the bytes C3 41 give
        // "?A".
        if (!ok) {
            out += '?';
            ++i;
            continue;
        }
        out += fromCodePoint(cp);
        i += 1 + extra;
    }
    return out;
}

std::string toUtf8(std::string_view cp1252) {
    std::string out;
    out.reserve(cp1252.size() + cp1252.size() / 8);
    for (char ch : cp1252) {
        auto b = static_cast<unsigned char>(ch);
        appendUtf8(out, b >= 0x80 && b < 0xA0 ? kHigh[b - 0x80] : char32_t{b});
    }
    return out;
}

std::string cformat(const char* format, ...) {
    va_list args;
    va_start(args, format);
    va_list again;
    va_copy(again, args);
    // Most texts are short: formatted once into a buffer, and again only when longer.
    char buffer[256];
    const int n = std::vsnprintf(buffer, sizeof buffer, format, args);
    va_end(args);
    std::string out;
    if (n > 0 && static_cast<std::size_t>(n) < sizeof buffer) {
        out.assign(buffer, static_cast<std::size_t>(n));
    } else if (n > 0) {
        out.assign(static_cast<std::size_t>(n), '\0');
        std::vsnprintf(out.data(), out.size() + 1, format, again);
    }
    va_end(again);
    return out;
}

// Both written into a buffer of their own and appended at once: the action log's record
// heads and the result files are made of them.
void appendInt(std::string& out, int value, int width) {
    constexpr int kRoom = 16;  // for the blanks before the digits
    char text[kRoom + 16];
    char* const digits = text + kRoom;
    const auto end = std::to_chars(digits, text + sizeof text, value).ptr;
    const int pad = std::max(width - static_cast<int>(end - digits), 0);
    if (pad > kRoom) out.append(static_cast<std::size_t>(pad), ' ');
    char* const start = digits - std::min(pad, kRoom);
    std::fill(start, digits, ' ');
    out.append(start, end);
}

void appendText(std::string& out, std::string_view text, int width, bool left, std::size_t precision) {
    text = text.substr(0, std::min(text.find('\0'), precision));
    const std::size_t pad = width > 0 && text.size() < static_cast<std::size_t>(width)
                                ? static_cast<std::size_t>(width) - text.size()
                                : 0;
    char buffer[64];
    if (pad + text.size() > sizeof buffer) {
        if (!left) out.append(pad, ' ');
        out.append(text);
        if (left) out.append(pad, ' ');
        return;
    }
    char* at = buffer;
    if (!left) at = std::fill_n(at, pad, ' ');
    at = std::copy(text.begin(), text.end(), at);
    if (left) at = std::fill_n(at, pad, ' ');
    out.append(buffer, at);
}

int leadingInt(std::string_view text) {
    // Read some hundred thousand times an evaluation (positions, counts, clan numbers),
    // nearly always a short field of plain digits.
    const char* p = text.data();
    const char* const end = p + text.size();
    while (p != end && (*p == ' ' || *p == '\t')) ++p;
    if (p != end) {
        unsigned value = static_cast<unsigned char>(*p) - unsigned{'0'};
        if (value <= 9) {
            // Nine digits stay below 10^9: they are read without a check of the range.
            const char* const unchecked = p + std::min<std::ptrdiff_t>(end - p, 9);
            for (++p; p != unchecked; ++p) {
                const unsigned digit = static_cast<unsigned char>(*p) - unsigned{'0'};
                if (digit > 9) return static_cast<int>(value);
                value = value * 10 + digit;
            }
            return readDigits(p, end, value, false);
        }
    }
    bool negative = false;
    if (p != end && (*p == '-' || *p == '+')) negative = *p++ == '-';
    return readDigits(p, end, 0, negative);
}

std::string printableText(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        // As unsigned values, bytes from 0x80 up stay clear of the test for small control bytes.
        const auto b = static_cast<unsigned char>(c);
        if (b < 0x20 || b == 0x7F) {
            out += '^';
            out += static_cast<char>(b ^ 0x40);  // 0x1B gives '[', 0x7F gives '?'
        } else {
            out += c;
        }
    }
    return out;
}

namespace {
char lowerAscii(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }
}  // namespace

std::string toLowerAscii(std::string_view text) {
    std::string out(text);
    for (char& c : out) c = lowerAscii(c);
    return out;
}

// Compared in place: game folders are searched by name entry by entry.
bool equalsIgnoreCaseAscii(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (lowerAscii(a[i]) != lowerAscii(b[i])) return false;
    return true;
}

bool startsWithIgnoreCaseAscii(std::string_view text, std::string_view prefix) {
    // The length test comes first, so a text shorter than the prefix is never a match; an empty
    // prefix matches every text.
    return text.size() >= prefix.size() && equalsIgnoreCaseAscii(text.substr(0, prefix.size()), prefix);
}

}  // namespace torvinel
