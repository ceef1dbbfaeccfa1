#pragma once
// An evaluation context over a small state, with the game folder and the name lists in one
// scratch folder, a fixed seed and recording sinks.

#include <initializer_list>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <fmt/format.h>

#include "evaluation/command_language.h"
#include "evaluation/evaluation_context.h"
#include "support/test_support.h"

namespace torvinel::test {

struct EvaluationFixture {
    explicit EvaluationFixture(int width = 5, int height = 5, int players = 2)
        : state(makeState(width, height, players)), game(dir.path()), lists(dir.path()),
          ctx(*state, game, lists, random, progress, notices) {}

    // A clan as the evaluation's start leaves it: 24 steps left, named "Sippe <p>-<c>".
    ClanRecord& addClan(int player, std::string_view field, int people) {
        PlayerState& pl = state->player(player);
        ClanRecord& c = pl.clans[++pl.clanCount];
        c = ClanRecord::fromTemplate();
        c.setPosition(field);
        c.setPeople(people);
        c.setSupplies(0);
        c.setStepsLeft(24);
        c.setName(fmt::format("Sippe {}-{}", player, pl.clanCount));
        c.setCameFrom(1, field);
        return c;
    }

    // The player's order lines, followed by the end marker.
    void setLines(int player, std::initializer_list<std::string_view> lines) {
        MoveLines& table = state->moveLines[player];
        std::size_t i = 0;
        for (std::string_view line : lines) table[i++] = line;
        if (i < table.size()) table[i] = kEndMarker;
    }
    OrderLine& line(int player, int index) { return state->moveLines[player][index]; }

    std::vector<std::string> messages(int player) const {
        const MessageList& list = state->player(player).messages;
        std::vector<std::string> out;
        for (int i = 1; i <= list.count; ++i) out.push_back(list.entries[i].str());
        return out;
    }

    ScratchDir dir;
    std::unique_ptr<GameState> state;
    DataFolder game;
    DataFolder lists;
    Random random{1};
    RecordingProgress progress;
    RecordingNotices notices;
    EvaluationContext ctx;
};

}  // namespace torvinel::test
