/*
 * Grows a command line as comma-separated text and keeps the current field and the step estimate
 * in line with it. start resets all three and writes the field, setCount must come next, and step
 * and append then add tokens. The order matters because start leaves a trailing comma for the
 * count, while later tokens bring their own comma in front. finish hands a view of the line to
 * finishLine and leaves the builder unchanged.
 */
#include "moveentry/command_line_builder.h"

#include <algorithm>
#include <cstdlib>

#include <fmt/printf.h>

#include "state/text.h"

namespace torvinel::moveentry {
namespace {

constexpr std::size_t kTypedLimit = 100;
constexpr std::size_t kShortestLine = 11;  // field, people and their commas: no program yet

}  // namespace

std::optional<std::string> parsePeopleCount(std::string_view typed) {
    typed = typed.substr(0, std::min(typed.size(), kTypedLimit));
    if (typed.empty() || typed[0] == 'a' || typed[0] == 'A') return std::string("alle");
    // German writes "Alle"; a word without any digit ("zehn") names no count, and reading it
    // as 0 would move one person.
    if (typed.find_first_of("0123456789") == std::string_view::npos) return std::nullopt;
    // The clamp also keeps the field four characters wide, the same as "alle": 7 becomes "0007"
    // and 20000 becomes "9999".
    const int people = std::clamp(leadingInt(typed), 1, 9999);
    return fmt::sprintf("%04d", people);
}

// Steps go on adding up after a flag is set, and the flags last until clear. Entering 'd', then '
// ', then 's' counts 1 + 0 + 2 and reads "> 3". A symbol not listed adds nothing.
void StepEstimate::enter(char symbol) {
    switch (symbol) {
        case '1': case '2': case '3': case '4': case 'd': case 'j': case 'l': case 'n': case 'o':
        case 'p': case 'c': case 'g': case 'e': case 'b': case 'q':
            steps_ += 1;
            break;
        case 's': steps_ += 2; break;
        case 't': steps_ += 3; break;
        case 'u': steps_ += 4; break;
        case 'v': steps_ += 5; break;
        case 'w': steps_ += 10; break;
        case 'f': case 'k': case 'h': case 'r': case 'm':
            unknown_ = true;
            break;
        case ' ':
            unseen_ = true;
            break;
        default:
            break;
    }
}

// Unknown is tested first because it outweighs a lower bound when both flags are set.
std::string StepEstimate::text() const {
    if (unknown_) return "???";
    if (unseen_) return fmt::sprintf("> %d", steps_);
    return fmt::sprintf("%d", steps_);
}

const TokenButton* tokenButton(int control) {
    for (const TokenButton& b : kTokenButtons)
        if (b.control == control) return &b;
    return nullptr;
}

FinishedLine finishLine(std::string_view line) {
    FinishedLine done;
    if (line.size() > kMoveLineLength) {
        done.cut = true;
        // Only whole tokens: a cut inside one would save "bef:" or half a codeword.
        const std::size_t comma = line.rfind(',', kMoveLineLength);
        // The search starts at index 140, just past the last character allowed: a comma there
        // means the first 140 characters end with a whole token and all are kept. Without any
        // comma the cut is hard.
        line = line.substr(0, comma == std::string_view::npos ? kMoveLineLength : comma);
    }
    // Tested after the cut, so a line can be both cut and too short. "ab012,alle" has 10
    // characters and is refused; with a first ",n" it has 12 and passes.
    if (line.size() <= kShortestLine) {
        done.tooShort = true;
        return done;
    }
    done.text = line;
    return done;
}

void CommandLineBuilder::start(FieldXY field) {
    clear();
    position_ = field;
    line_ = formatCoord(field) + ",";
}

void CommandLineBuilder::setCount(std::string_view count) { line_ += count; }

// Fields count from 1 to the width or height inclusive, so 'n' is refused in row 1 and 'o' in the
// last column. A refused press returns before position, line or estimate is touched.
bool CommandLineBuilder::step(char direction) {
    FieldXY next = position_;
    switch (direction) {
        case 'n': if (position_.y < 2) return false; --next.y; break;
        case 'w': if (position_.x < 2) return false; --next.x; break;
        case 'o': if (position_.x >= map_.mapWidth) return false; ++next.x; break;
        case 's': if (position_.y >= map_.mapHeight) return false; ++next.y; break;
        default: return false;
    }
    position_ = next;
    line_ += ',';
    line_ += direction;
    // The cost is that of the field entered, not the one left. start takes a field unchecked, so
    // next may still lie outside the map; it then counts as unseen instead of being looked up in
    // surface.
    estimate_.enter(map_.onMap(next) ? map_.surface[next] : ' ');
    return true;
}

// Only lists the presses; nothing moves until each is given to step. With dx 3 and dy -2 it gives
// three 'o', with dx 2 and dy -2 two 'n', and for the current field none. A target off both axes
// therefore isn't reached by one click.
std::vector<char> CommandLineBuilder::pressesTowards(FieldXY target) const {
    const int dx = target.x - position_.x;
    const int dy = target.y - position_.y;
    if (std::abs(dy) < std::abs(dx))
        return std::vector<char>(static_cast<std::size_t>(std::abs(dx)), dx > 0 ? 'o' : 'w');
    return std::vector<char>(static_cast<std::size_t>(std::abs(dy)), dy > 0 ? 's' : 'n');
}

void CommandLineBuilder::append(std::string_view token, int steps) {
    line_ += ',';
    line_ += token;
    estimate_.add(steps);
}

void CommandLineBuilder::clear() {
    line_.clear();
    position_ = {};
    estimate_.clear();
}

}  // namespace torvinel::moveentry
