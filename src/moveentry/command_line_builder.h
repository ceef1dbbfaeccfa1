#pragma once
// The move entry's line under construction, without any widget: the people count typed, the
// start field and the presses and clicks that follow, the running step estimate, and the
// rules for saving the finished line. Texts are Windows-1252.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "state/coord.h"
#include "state/game_state.h"

namespace torvinel::moveentry {

// The people field from what the player typed: "alle" when the text is empty or begins with
// 'a' or 'A'; otherwise its leading decimal number raised to 1 and cut to 9999, as "%04d".
// Nothing for a text with no digit at all ("zehn"): the prompt stays. Only the first 100
// characters are read.
std::optional<std::string> parsePeopleCount(std::string_view typed);

// The estimate of the steps a line will take ("verbrauchte Schritte"). A field not seen in
// the player's map makes it a lower bound ("> %d"); fire, battle, trap, rain and walls make
// it unknown ("???"), and it stays unknown until the line ends, whatever follows.
class StepEstimate {
public:
    // A move onto a field that shows this symbol.
    void enter(char symbol);
    void add(int steps) { steps_ += steps; }
    void clear() { *this = StepEstimate(); }

    bool unknown() const { return unknown_; }
    bool lowerBound() const { return unseen_; }
    int steps() const { return steps_; }
    // "%d", "> %d" or "???".
    std::string text() const;

private:
    int steps_ = 0;
    bool unseen_ = false;
    bool unknown_ = false;
};

// A button of the move entry that appends one token: its control number, the token and the
// steps it adds to the estimate.
struct TokenButton {
    int control;
    std::string_view token;
    int steps;
};
inline constexpr TokenButton kTokenButtons[] = {
    {407, "p", 1},       {411, "bef:v", 1}, {412, "bef:a", 1}, {413, "bef:f", 1},
    {414, "bef:s", 1},   {415, "bef:n", 1}, {420, "baue", 20}, {422, "bibedi babedi bu", 20},
};
// The button with that control number, if any.
const TokenButton* tokenButton(int control);

// What "Befehlszeile abschließen" makes of a line.
struct FinishedLine {
    std::string text;       // the line to append to the move file; empty when too short
    bool cut = false;       // longer than 140: "Befehlszeile wird abgeschnitten (max. 140 Zeichen) !"
    bool tooShort = false;  // 11 characters or fewer: "Befehlszeile ist zu kurz !\nSie wird nicht gespeichert."
};

// A line longer than 140 characters is cut at the last ',' at or before the 140th, so that
// only whole tokens remain; a line of 11 characters or fewer is not saved.
FinishedLine finishLine(std::string_view line);

// The line being built. The map is the player's: its width, height and the symbols of the
// displayed round (surface).
class CommandLineBuilder {
public:
    explicit CommandLineBuilder(const GameState& map) : map_(map) {}

    // Starts a line at a field: "ab012,".
    void start(FieldXY field);
    // Appends the people field ("alle" or "%04d").
    void setCount(std::string_view count);
    // One press of "nord", "west", "ost" or "süd" ('n', 'w', 'o', 's'): ignored (false) when
    // the move would leave the map; otherwise ",n" … is appended and the estimate grows by
    // the symbol of the field entered.
    bool step(char direction);
    // The presses a click on a field stands for: along one axis only, horizontally when
    // |dy| < |dx|, otherwise vertically.
    std::vector<char> pressesTowards(FieldXY target) const;
    // Appends "," + token and adds its steps.
    void append(std::string_view token, int steps);
    void clear();

    const std::string& line() const { return line_; }
    FieldXY position() const { return position_; }
    const StepEstimate& estimate() const { return estimate_; }
    FinishedLine finish() const { return finishLine(line_); }

private:
    const GameState& map_;
    std::string line_;
    FieldXY position_;
    StepEstimate estimate_;
};

}  // namespace torvinel::moveentry
