// Tweets: messages the players send each other in their move files, "Tweet:" recipient ":"
// text. A recipient that names no player makes the message public; a text that starts
// with '&' continues the message before it.
#include <limits>

#include <fmt/printf.h>

#include "evaluation/evaluation.h"
#include "state/move_files.h"

namespace torvinel {
namespace {

constexpr std::string_view kSeparator = "__________________________";

bool isTweet(std::string_view line) { return line.starts_with("Tweet"); }

// The first player whose game name or real name is the recipient; 0 for none.
int recipientPlayer(const GameState& state, std::string_view recipient) {
    for (int p = 1; p <= state.playerCount; ++p) {
        const PlayerState& pl = state.player(p);
        if (pl.playerName == recipient || pl.realName == recipient) return p;
    }
    return 0;
}

void deliver(GameState& state, std::string_view line) {
    std::size_t first = line.find(':');
    std::size_t second = line.find(':', 6);
    if (second == std::string_view::npos) return;
    std::string_view recipient;
    if (first < second) recipient = line.substr(first + 1, second - first - 1).substr(0, kNameLength);
    std::string_view text = line.substr(second + 1);
    bool continued = text.starts_with('&');
    if (continued) text.remove_prefix(1);
    std::string indented = fmt::sprintf("    %s", text);

    auto addHeader = [&state](int p, std::string_view title) {
        state.appendMessage(p, kSeparator);
        state.appendMessage(p, " ");
        state.appendMessage(p, title);
    };
    if (int r = recipientPlayer(state, recipient)) {
        if (!continued) addHeader(r, "*** Private Message :");
        state.appendMessage(r, indented);
        return;
    }
    for (int p = 1; p <= state.playerCount; ++p) {
        if (!continued) addHeader(p, "*** Public Message :");
        state.appendMessage(p, indented);
    }
}

}  // namespace

void copyTweets(EvaluationContext& ctx) {
    GameState& state = ctx.state;
    // The game master's tweets are delivered too; the sender is never named.
    for (int p = 0; p <= state.playerCount; ++p) {
        const MoveLines& lines = state.moveLines[p];
        for (int i = 0; i < kMaxMoveLines && !isEndMarker(lines[i]); ++i)
            if (isTweet(lines[i])) deliver(state, lines[i]);
    }
    for (int p = 1; p <= state.playerCount; ++p) {
        state.appendMessage(p, kSeparator);
        state.appendMessage(p, " ");
    }
    // The players' tweet lines are done with; the counter counts rounds with tweets, not tweets.
    for (int p = 1; p <= state.playerCount; ++p) {
        MoveLines& lines = state.moveLines[p];
        bool removed = false;
        for (int i = 0; i < kMaxMoveLines && !isEndMarker(lines[i]);) {
            if (isTweet(lines[i])) {
                removeMoveLine(state, p, i);
                removed = true;
            } else {
                ++i;
            }
        }
        // The counter comes from the round file; it stops at the largest number.
        int& counter = state.player(p).tweetCounter;
        if (removed && counter < std::numeric_limits<int>::max()) ++counter;
    }
    ctx.progress.pause(1000);
}

}  // namespace torvinel
