// Order preparation: every command line names a field and a number of people; it becomes
// the program of the clan on that field, or of a new clan split off from it.
#include <cmath>
#include <optional>

#include <fmt/printf.h>

#include "evaluation/command_language.h"
#include "evaluation/phases.h"

namespace torvinel {
namespace {

// The first own clan standing on the field, 0 if none.
int clanOnField(const GameState& state, int player, std::string_view field) {
    const PlayerState& pl = state.player(player);
    for (int c = 1; c <= pl.clanCount; ++c)
        if (pl.clans[c].position() == field) return c;
    return 0;
}

// The people a line orders: "alle", "   a" and "a   " mean the whole clan; otherwise the
// leading decimal number of the field. Nothing for a field without one or with a number
// below 0.
std::optional<int> orderedPeople(std::string_view peopleField, int clanPeople) {
    if (peopleField == "alle" || peopleField == "   a" || peopleField == "a   ") return clanPeople;
    // Read as leadingInt reads it: blanks, an optional "+", then at least one digit.
    std::size_t digits = peopleField.find_first_not_of(' ');
    if (digits != std::string_view::npos && peopleField[digits] == '+') ++digits;
    if (digits >= peopleField.size() || peopleField[digits] < '0' || peopleField[digits] > '9') return std::nullopt;
    return leadingInt(peopleField);
}

// What a split-off group takes along besides its people.
struct SplitShares {
    int johoos = 0;
    int magic = 0;
};

// Reads the transport token at the front of a split line (johoo, trans:johoo:n,
// trans:magie:n) into the shares; any other token is put back.
void takeTransportToken(GameState& state, int player, CommandLine line, std::string_view field, int people,
                        const ClanRecord& old, SplitShares& shares) {
    const int johoos = old.johoos();
    const int energy = old.magicEnergy();
    Token token = line.takeToken();
    if (token.word == "johoo") {
        if (johoos < people)
            state.appendMessage(player, fmt::sprintf("Leute bewegen : auf %s stehen weniger als %d Johoos.", field, people));
        else
            shares.johoos = people;
    } else if (token.word == "trans" && token.first == "johoo") {
        // A negative amount would hand the old clan more Johoos than it had.
        shares.johoos = std::max(leadingInt(token.second), 0);
        if (johoos < shares.johoos) {
            state.appendMessage(player, fmt::sprintf("Johoos transportieren : auf %s stehen weniger als %d Johoos.",
                                                     field, shares.johoos));
            shares.johoos = johoos;
        }
        if (5 * people < shares.johoos) {
            state.appendMessage(player, fmt::sprintf("Auf %s : %d Leute können nicht %d Johoos transportieren."_cp,
                                                     field, people, shares.johoos));
            shares.johoos = 5 * people;
        }
    } else if (token.word == "trans" && token.first == "magie") {
        shares.magic = std::max(leadingInt(token.second), 0);
        if (energy < shares.magic) {
            state.appendMessage(player, fmt::sprintf("Magie transportieren : auf %s hast du weniger als %d Magie.",
                                                     field, shares.magic));
            shares.magic = energy;
        }
    } else if (token.word == "trans") {
        // An unknown transport is dropped.
    } else if (!token.empty()) {
        // The token was just taken from this line, and its rebuilt form is never longer, so
        // it always fits back, even where a new token would reach the 140 characters.
        const std::string back = token.rebuilt();
        if (!insertText(line.text(), back + ",", kProgramOffset + 1)) insertText(line.text(), back, kProgramOffset + 1);
    }
}

// Splits people of clan `from` off into a new clan that takes over the line.
void splitClan(EvaluationContext& ctx, int player, CommandLine line, std::string_view field, int from, int people) {
    GameState& state = ctx.state;
    PlayerState& pl = state.player(player);
    ClanRecord& old = pl.clans[from];
    const int total = old.people();

    SplitShares shares;
    shares.magic = static_cast<int>(std::trunc(static_cast<float>(old.magicEnergy()) * static_cast<float>(people) /
                                               static_cast<float>(total)));
    // Elf stones stay with the larger part; at exactly half they go with the new clan.
    const bool newTakesStones = !(total * 0.5 > people);
    takeTransportToken(state, player, line, field, people, old, shares);

    const int newNumber = ++pl.clanCount;
    ClanRecord& split = pl.clans[newNumber];
    split = old;
    split.setName(ctx.names.clanName(player));

    const int supplies = old.supplies();
    const float fraction = static_cast<float>(people) / static_cast<float>(total);
    const int suppliesAlong = static_cast<int>(std::trunc(static_cast<float>(supplies) * fraction));
    const int stones = old.elfStones();

    old.setPeople(total - people);
    old.setJohoos(old.johoos() - shares.johoos);
    old.setMagicEnergy(old.magicEnergy() - shares.magic);
    old.setSupplies(supplies - suppliesAlong);
    old.setElfStones(newTakesStones ? 0 : stones);

    split.setPeople(people);
    split.setJohoos(shares.johoos);
    split.setMagicEnergy(shares.magic);
    split.setSupplies(suppliesAlong);
    split.setElfStones(newTakesStones ? stones : 0);

    line.setClanNumber(newNumber);
}

void prepareLine(EvaluationContext& ctx, int player, OrderLine& text) {
    GameState& state = ctx.state;
    CommandLine line(text);
    // The field is used in messages after the line has been rewritten.
    const std::string field(line.field());

    const int clan = clanOnField(state, player, field);
    if (clan == 0) {
        line.reject();
        state.appendMessage(player, fmt::sprintf("Auf %s steht keine Sippe !", field));
        return;
    }
    const int available = state.clan(player, clan).people();
    const std::optional<int> ordered = orderedPeople(line.peopleField(), available);
    if (!ordered) {
        // A negative number would hand the old clan more than it had; a field without a
        // number would split off an empty clan.
        line.reject();
        state.appendMessage(player, fmt::sprintf("Leute bewegen : auf %s ist '%s' keine gültige Zahl von Leuten."_cp,
                                                 field, line.peopleField()));
        return;
    }
    const int people = *ordered;
    if (people > available) {
        line.reject();
        state.appendMessage(player, fmt::sprintf("Leute bewegen : auf %s stehen weniger als %d Leute.", field, people));
        return;
    }
    if (people == available) {
        line.setClanNumber(clan);
        // The whole clan takes all its Johoos and energy anyway.
        char first = text.at(kProgramOffset);
        if (first == 'j' || first == 't') line.takeToken();
        return;
    }
    if (state.player(player).clanCount >= kMaxClans) {
        line.reject();
        state.appendMessage(player, "Du hast zu viele Sippen !");
        return;
    }
    splitClan(ctx, player, line, field, clan, people);
}

}  // namespace

void prepareOrders(EvaluationContext& ctx) {
    GameState& state = ctx.state;
    for (int p = 1; p <= state.playerCount && p <= kMaxPlayers; ++p) {
        MoveLines& lines = state.moveLines[p];
        for (int j = 0; j < kMaxMoveLines && !isEndMarker(lines[j]); ++j) {
            prepareLine(ctx, p, lines[j]);
            // The result shows each line as sent with the actions of the clan it went to.
            const int sent = state.moveLineSource[p][j];
            if (sent >= 0 && sent < kMaxMoveLines)
                state.sentLineClans[p][sent] = static_cast<std::int16_t>(CommandLine(lines[j]).clanNumber());
        }
    }
}

}  // namespace torvinel
