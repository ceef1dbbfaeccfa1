#pragma once
// Game text is held as Windows-1252 bytes. Literals in the source are UTF-8 and go through
// toCp1252 (or the _cp literal) once; output for a UTF-8 terminal goes through toUtf8.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

namespace torvinel {

// Converts UTF-8 to Windows-1252. Characters that Windows-1252 cannot hold become '?'.
std::string toCp1252(std::string_view utf8);
// Converts Windows-1252 to UTF-8. The five unassigned bytes map to the C1 controls of the
// same value, so every byte survives a round trip.
std::string toUtf8(std::string_view cp1252);

inline namespace literals {
inline std::string operator""_cp(const char* utf8, std::size_t n) { return toCp1252({utf8, n}); }
}  // namespace literals

// The leading decimal number of a text: leading blanks are skipped, an optional sign and the
// digits up to the first other character are read; no digits give 0. Values beyond the int
// range saturate instead of overflowing.
int leadingInt(std::string_view text);

// printf into a std::string. Use it for formats that pad text to a width ("%-20s"): it
// counts bytes, as the fixed-width Windows-1252 layouts need, while fmt counts a byte pair
// that happens to be valid UTF-8 as one character.
std::string cformat(const char* format, ...) __attribute__((format(printf, 1, 2)));

// Two printf conversions written by hand, for the few fixed-width fields written hundreds
// of thousands of times a round; the bytes are those of the format named:
// appendInt: "%*d" (width, value): right-aligned, '-' for negatives, never cut.
void appendInt(std::string& out, int value, int width);
// appendText: "%-*.*s" (left) or "%*.*s" (width, precision, text): the text as %s reads
// it (up to its first NUL), at most precision bytes of it, padded with blanks to width.
void appendText(std::string& out, std::string_view text, int width, bool left,
                std::size_t precision = std::string_view::npos);

// A text from a file or another realm, made safe to print on a terminal: every control byte
// below 0x20 and DEL (0x7F) becomes its caret notation, "^@" to "^_" and "^?" (ESC is "^[",
// a line end "^M^J"), so the text cannot move the cursor, clear the screen or ring the
// bell. All other bytes stay, so it suits Windows-1252 and UTF-8 text alike.
std::string printableText(std::string_view text);

// ASCII lower case; bytes above 127 (umlauts) stay as they are.
std::string toLowerAscii(std::string_view text);
bool equalsIgnoreCaseAscii(std::string_view a, std::string_view b);
bool startsWithIgnoreCaseAscii(std::string_view text, std::string_view prefix);

// A text slot of fixed capacity N: longer input is cut to N characters. No heap memory, so
// the large tables of the game state stay one flat block.
template <std::size_t N>
class FixedText {
public:
    static constexpr std::size_t capacity = N;

    FixedText() = default;
    FixedText(std::string_view text) { assign(text); }  // NOLINT: implicit by design
    FixedText& operator=(std::string_view text) {
        assign(text);
        return *this;
    }

    void assign(std::string_view text) {
        size_ = static_cast<std::uint16_t>(std::min(text.size(), N));
        // memmove stays a call to the library's copy: memcpy of a length known to be at
        // most N is inlined as `rep movs`, which costs several times as much for the 20 to
        // 100 bytes of a game text. An empty view may hold null.
        if (size_ > 0) std::memmove(data_, text.data(), size_);
    }
    void clear() { size_ = 0; }

    std::string_view view() const { return {data_, size_}; }
    std::string str() const { return std::string(view()); }
    operator std::string_view() const { return view(); }  // NOLINT: implicit by design
    std::size_t size() const { return size_; }
    bool empty() const { return size_ == 0; }
    // The character at i, or '\0' beyond the text.
    char at(std::size_t i) const { return i < size_ ? data_[i] : '\0'; }

    // Makes the text at least n characters long, filling with blanks.
    void padTo(std::size_t n) {
        n = std::min(n, N);
        if (size_ < n) {
            std::memset(data_ + size_, ' ', n - size_);
            size_ = static_cast<std::uint16_t>(n);
        }
    }
    // Writes piece at offset, padding with blanks up to the offset and growing the text as
    // needed; whatever does not fit into N is cut.
    void put(std::size_t offset, std::string_view piece) {
        if (offset >= N) return;
        padTo(offset);
        std::size_t n = std::min(piece.size(), N - offset);
        if (n > 0) std::memcpy(data_ + offset, piece.data(), n);
        if (offset + n > size_) size_ = static_cast<std::uint16_t>(offset + n);
    }
    // The characters [offset, offset + count) that exist.
    std::string_view slice(std::size_t offset, std::size_t count) const {
        if (offset >= size_) return {};
        return view().substr(offset, count);
    }

    friend bool operator==(const FixedText& a, const FixedText& b) { return a.view() == b.view(); }
    friend bool operator==(const FixedText& a, std::string_view b) { return a.view() == b; }

private:
    char data_[N]{};
    std::uint16_t size_ = 0;
};

}  // namespace torvinel
