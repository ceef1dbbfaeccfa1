// Alliance changes in the move files: "Bund+:" or "Bund-:" and a player's game name. An
// alliance is one-sided and takes effect at once for the rest of the evaluation.
#include <fmt/printf.h>

#include "evaluation/evaluation.h"
#include "state/move_files.h"

namespace torvinel {
namespace {

bool isAllianceLine(std::string_view line) { return startsWithIgnoreCaseAscii(line, "bund"); }

// The last player whose game name is name; 0 for none.
int namedPlayer(const GameState& state, std::string_view name) {
    for (int k = state.playerCount; k >= 1; --k)
        if (state.player(k).playerName == name) return k;
    return 0;
}

void setAlly(PlayerState& pl, int k, char flag) {
    while (pl.allies.size() < static_cast<std::size_t>(k - 1)) pl.allies.put(pl.allies.size(), "0");
    pl.allies.put(static_cast<std::size_t>(k - 1), {&flag, 1});
}

void applyAllianceLine(GameState& state, int p, std::string_view line) {
    std::string_view name = line.size() > 6 ? line.substr(6) : std::string_view{};
    int k = namedPlayer(state, name);
    if (k == 0) return;
    char sign = line.size() > 4 ? line[4] : '\0';
    if (sign == '+') {
        setAlly(state.player(p), k, '1');
        state.appendMessage(p, fmt::sprintf("%s wurde als Verbündeter eingetragen."_cp, name));
    } else if (sign == '-') {
        setAlly(state.player(p), k, '0');
        state.appendMessage(p, fmt::sprintf("%s wurde als Verbündeter gelöscht."_cp, name));
    }
}

template <typename Pred>
void removeLines(GameState& state, int p, Pred matches) {
    const MoveLines& lines = state.moveLines[p];
    for (int i = 0; i < kMaxMoveLines && !isEndMarker(lines[i]);) {
        if (matches(lines[i]))
            removeMoveLine(state, p, i);
        else
            ++i;
    }
}

}  // namespace

void editAllies(EvaluationContext& ctx) {
    GameState& state = ctx.state;
    for (int p = 1; p <= state.playerCount; ++p) {
        MoveLines& lines = state.moveLines[p];
        for (int i = 0; i < kMaxMoveLines && !isEndMarker(lines[i]); ++i)
            if (isAllianceLine(lines[i])) applyAllianceLine(state, p, lines[i]);
        // Alliance lines and comments carry no orders; what remains is read in lower case.
        removeLines(state, p, isAllianceLine);
        removeLines(state, p, [](std::string_view line) { return line.starts_with("<---"); });
        for (int i = 0; i < kMaxMoveLines && !isEndMarker(lines[i]); ++i) lines[i] = toLowerAscii(lines[i]);
    }
    ctx.progress.pause(1000);
}

}  // namespace torvinel
