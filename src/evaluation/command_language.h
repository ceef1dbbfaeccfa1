#pragma once
// The command language: a command line names a field, a number of people and a program of
// comma-separated tokens, "ab012,0040,o,o,s". Order preparation turns the field into the
// clan number ("00017,0040,o,o,s"); the step loop then consumes the program token by token
// and puts pauses and completing tokens in front of it.

#include <cstddef>
#include <string>
#include <string_view>

#include "state/game_state.h"

namespace torvinel {

using OrderLine = FixedText<kMoveLineLength>;

// Layout of a command line (0-based character positions).
inline constexpr std::size_t kFieldLength = 5;         // 0-4: field, after preparation the clan number
inline constexpr std::size_t kPeopleOffset = 6;        // 6-9: people, "%04d" or "alle", "   a", "a   "
inline constexpr std::size_t kPeopleLength = 4;
inline constexpr std::size_t kProgramOffset = 11;      // 11...: the program
// A token longer than this counts as its first 40 characters.
inline constexpr std::size_t kMaxTokenLength = 40;

inline constexpr std::string_view kPauseToken = "p";

// One token split at its first two colons: word, first argument, and the rest (which may
// itself hold colons, as a message text does).
struct Token {
    std::string word;
    std::string first;
    std::string second;

    bool empty() const { return word.empty() && first.empty() && second.empty(); }
    // The token written back: word, then ":first" and ":second" where they are not empty.
    std::string rebuilt() const;
};

// Splits one token text (cut to kMaxTokenLength first).
Token splitToken(std::string_view text);

// Text primitives with 1-based positions. deleteChars removes what exists of the count
// characters from position; insertText puts the piece before position (size + 1 appends)
// and does nothing when the position lies beyond that or the result would not fit.
void deleteChars(OrderLine& text, std::size_t position, std::size_t count);
bool insertText(OrderLine& text, std::string_view piece, std::size_t position);

// Removes the first token of the program and returns its parts. An empty first token (the
// program is empty or starts with a comma) is not consumed: the result is empty and the
// line stays as it is, so such a line makes no further progress.
Token takeToken(OrderLine& line);

// Puts up to count copies of token + "," in front of the program. A copy is only inserted
// while the line stays below 140 characters; the result is the number inserted.
int insertTokens(OrderLine& line, std::string_view token, int count);

// Empties the program of every line of the player that belongs to the clan.
void clearProgram(GameState& state, int player, int clan);

// A view of one command line that names its parts.
class CommandLine {
public:
    explicit CommandLine(OrderLine& line) : line_(line) {}

    OrderLine& text() const { return line_; }
    // Before preparation: the field where the group stands.
    std::string_view field() const { return line_.slice(0, kFieldLength); }
    std::string_view peopleField() const { return line_.slice(kPeopleOffset, kPeopleLength); }
    // After preparation: the clan number, 0 for a rejected line.
    int clanNumber() const;
    void setClanNumber(int clan);
    void reject() { setClanNumber(0); }
    std::string_view program() const { return line_.slice(kProgramOffset, kMoveLineLength); }
    // Lines of 11 characters or fewer carry no program and are skipped by the steps.
    bool hasProgram() const { return line_.size() > kProgramOffset; }

    Token takeToken() const { return torvinel::takeToken(line_); }
    int insertTokens(std::string_view token, int count) const { return torvinel::insertTokens(line_, token, count); }

private:
    OrderLine& line_;
};

// Calls f(line) for each line of the player up to the end marker or the 200th line.
template <typename F>
void forEachOrderLine(GameState& state, int player, F&& f) {
    for (OrderLine& line : state.moveLines[player]) {
        if (isEndMarker(line)) break;
        f(line);
    }
}

}  // namespace torvinel
