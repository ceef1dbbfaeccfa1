/*
 * Builds a new game state, empties one and keeps its message lists. The constructor runs
 * resetState and then sets the player count and map size to the capacities, so a new state differs
 * from a merely reset one. Order lines and their source and clan tables are not touched by
 * resetState; the constructor prepares them itself, partly through resetOrderLineClans.
 */
#include "state/game_state.h"

namespace torvinel {

void MessageList::append(std::string_view text) {
    // The test for start 0 lets an empty text through once. A text of 200 characters gives pieces
    // from 0, 90 and 180, the last one 20 long.
    for (std::size_t start = 0; start == 0 || (start < text.size() && start < 5 * kMessageLength);
         start += kMessageLength) {
        // Entries are numbered from 1, so count goes up before the store. In a full list it goes
        // from 499 to 500 and straight back, and the piece is dropped.
        if (++count >= kMaxMessages + 1) {
            --count;
            continue;
        }
        entries[count] = start < text.size() ? text.substr(start, kMessageLength) : std::string_view{};
    }
}

void MessageList::clear() {
    count = 0;
    for (auto& e : entries) e.clear();
}

GameState::GameState() {
    // Must come first, since it sets the player count and map size to 0.
    resetState(*this);
    // Start-up values before any file is read.
    playerCount = kMaxPlayers;
    mapWidth = kMaxWidth;
    mapHeight = kMaxHeight;
    for (auto& lines : moveLines) lines[0] = lines[1] = kEndMarker;
    previousMoveLines[0] = previousMoveLines[1] = kEndMarker;
    resetOrderLineClans(*this);
}

void resetOrderLineClans(GameState& state) {
    for (auto& sources : state.moveLineSource)
        for (std::size_t j = 0; j < sources.size(); ++j) sources[j] = static_cast<std::int16_t>(j);
    for (auto& clans : state.sentLineClans) clans.fill(0);
}

void GameState::appendMessage(int p, std::string_view text) {
    if (p > 0) players[p].messages.append(text);
}
void GameState::appendFight(int p, std::string_view text) {
    if (p > 0) players[p].fights.append(text);
}
void GameState::appendContact(int p, std::string_view text) {
    if (p > 0) players[p].contacts.append(text);
}

int GameState::totalPeople(int p) const {
    int sum = 0;
    for (int c = 1; c <= players[p].clanCount; ++c) sum += players[p].clans[c].people();
    return sum;
}

void resetState(GameState& state) {
    state.gameName.clear();
    state.playerCount = 0;
    state.mapWidth = 0;
    state.mapHeight = 0;
    // Slot 0 is left out here, so its names, stocks and messages survive a reset.
    for (int p = 1; p <= kMaxPlayers; ++p) {
        PlayerState& pl = state.players[p];
        pl.realName.clear();
        pl.playerName.clear();
        pl.realmName.clear();
        pl.victoryCondition = 0;
        pl.strategyCode = "00000000000000000000";
        pl.clanCount = 0;
        pl.growthRate = 12;
        for (auto* v : pl.stocks()) *v = 0;
        for (auto* v : pl.gains()) *v = 0;
        for (auto* v : pl.usages()) *v = 0;
        pl.sightRange = 3.0;
        pl.allies.clear();
        pl.knownMagic.clear();
        // Only the counts go to 0; the old texts stay in the entries until append overwrites them.
        pl.fights.count = pl.contacts.count = pl.messages.count = 0;
        pl.wonFights = pl.tweetCounter = pl.artefactCount = 0;
        pl.powerScore = pl.fameScore = pl.propertyScore = pl.score = pl.victoryPoints = 0;
    }
    for (auto* layer : {&state.surface, &state.underlay, &state.initialSurface, &state.visibleMap,
                        &state.fertility, &state.maxFertility, &state.magic, &state.height,
                        &state.combatField, &state.artefactField})
        layer->fill('.');
    state.influence.fill(0);
    state.rainClouds[1] = state.rainClouds[2] = "aa001";
    // Unlike the loop above this includes slot 0, so no step snapshot text of any slot outlives
    // the reset.
    for (auto& pl : state.players) {
        pl.stepClanCount = 0;
        for (auto& steps : pl.stepClans)
            for (auto& snapshot : steps) snapshot.text.clear();
    }
    state.settlementCount = 0;
    state.magicOrderCount = 0;
    state.wind = "west";
    state.zatMinutes = 0;
    state.zatText.clear();
}

}  // namespace torvinel
