/*
 * Edits the program of an order line in place. Taking a token cuts it off the front and splits it
 * at its colons; inserting tokens writes at that same spot, so the line itself holds what is still
 * to do. Both rest on text edits that count positions from 1, while the layout constants count
 * from 0.
 */
#include "evaluation/command_language.h"

#include <algorithm>
#include <array>

#include <fmt/printf.h>

namespace torvinel {

std::string Token::rebuilt() const {
    std::string out = word;
    if (!first.empty()) out.append(":").append(first);
    if (!second.empty()) out.append(":").append(second);
    return out;
}

Token splitToken(std::string_view text) {
    text = text.substr(0, kMaxTokenLength);
    Token t;
    std::size_t colon = text.find(':');
    t.word = text.substr(0, colon);
    if (colon == std::string_view::npos) return t;
    std::string_view rest = text.substr(colon + 1);
    std::size_t second = rest.find(':');
    t.first = rest.substr(0, second);
    // Without the test, npos + 1 would wrap to 0 and repeat the first argument here. "x:a:b:c"
    // gives "x", "a" and "b:c".
    if (second != std::string_view::npos) t.second = rest.substr(second + 1);
    return t;
}

void deleteChars(OrderLine& text, std::size_t position, std::size_t count) {
    std::string_view v = text.view();
    if (position < 1 || position > v.size()) return;
    std::size_t at = position - 1;
    count = std::min(count, v.size() - at);
    // v looks into text itself, so the result is built in a buffer first.
    std::array<char, kMoveLineLength> buf;
    std::copy(v.begin(), v.begin() + at, buf.begin());
    std::copy(v.begin() + at + count, v.end(), buf.begin() + at);
    text.assign({buf.data(), v.size() - count});
}

bool insertText(OrderLine& text, std::string_view piece, std::size_t position) {
    std::string_view v = text.view();
    if (position < 1 || position > v.size() + 1 || v.size() + piece.size() > kMoveLineLength) return false;
    std::size_t at = position - 1;
    std::array<char, kMoveLineLength> buf;
    auto out = std::copy(v.begin(), v.begin() + at, buf.begin());
    out = std::copy(piece.begin(), piece.end(), out);
    out = std::copy(v.begin() + at, v.end(), out);
    text.assign({buf.data(), static_cast<std::size_t>(out - buf.begin())});
    return true;
}

Token takeToken(OrderLine& line) {
    std::string_view v = line.view();
    if (v.size() <= kProgramOffset) return {};
    std::size_t comma = v.find(',', kProgramOffset);
    std::size_t end = comma == std::string_view::npos ? v.size() : comma;
    if (end == kProgramOffset) return {};
    Token t = splitToken(v.substr(kProgramOffset, end - kProgramOffset));
    // The whole token goes, even what splitToken cut off, then its comma if there is one:
    // "00017,0040,o,s" becomes "00017,0040,,s", then "00017,0040,s".
    deleteChars(line, kProgramOffset + 1, end - kProgramOffset);
    if (line.at(kProgramOffset) == ',') deleteChars(line, kProgramOffset + 1, 1);
    return t;
}

// A later call lands in front of an earlier one, so a completing token goes in before its pauses.
int insertTokens(OrderLine& line, std::string_view token, int count) {
    // All copies go to the same place, so the copies that fit can be put in at once.
    const std::size_t piece = token.size() + 1;
    std::size_t length = line.size();
    int fitting = 0;
    // A line of 16 characters takes at most 61 copies of "p", since 138 + 2 is not below 140.
    while (fitting < count && length + piece < kMoveLineLength) {
        length += piece;
        ++fitting;
    }
    if (fitting == 0) return 0;
    std::string copies;
    copies.reserve(piece * fitting);
    for (int i = 0; i < fitting; ++i) copies.append(token).append(",");
    return insertText(line, copies, kProgramOffset + 1) ? fitting : 0;
}

void clearProgram(GameState& state, int player, int clan) {
    forEachOrderLine(state, player, [clan](OrderLine& line) {
        CommandLine command(line);
        if (command.clanNumber() != clan) return;
        // Each word taken shortens the line, so the loop ends.
        while (!command.takeToken().word.empty()) {
        }
    });
}

int CommandLine::clanNumber() const { return leadingInt(line_.slice(0, kFieldLength)); }

// Five digits cover the field exactly, so people and program keep their offsets.
void CommandLine::setClanNumber(int clan) { line_.put(0, fmt::sprintf("%05d", clan)); }

}  // namespace torvinel
