#pragma once
// The state of one game at one round. One plain struct sized for the capacities; every
// engine operation takes it as a parameter, so two games can live side by side. It is a few
// megabytes: hold it on the heap (std::make_unique<GameState>()).

#include <algorithm>
#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "state/coord.h"
#include "state/records.h"
#include "state/settlement_table.h"
#include "state/text.h"

namespace torvinel {

inline constexpr int kMaxPlayers = 12;
inline constexpr int kPlayerSlots = kMaxPlayers + 1;  // slot 0: game master, or the own realm on the client
inline constexpr int kMaxClans = 200;
inline constexpr int kMaxSteps = 24;
inline constexpr int kMaxArtefacts = 50;
inline constexpr int kMaxMagicOrders = 99;
inline constexpr int kMaxMessages = 499;
inline constexpr int kMaxMoveLines = 200;
inline constexpr int kMaxWidth = 130;
inline constexpr int kMaxHeight = 100;
// File names carry the round in three digits: round 998 is the last that can be evaluated.
inline constexpr int kMaxRound = 999;
inline constexpr std::size_t kNameLength = 80;
inline constexpr std::size_t kMessageLength = 90;
inline constexpr std::size_t kMoveLineLength = 140;
inline constexpr std::size_t kArtefactNameLength = 100;
inline constexpr std::size_t kMagicOrderLength = 39;
inline constexpr std::string_view kEndMarker = "-----";  // ends a list of move lines

// A grid of 131 × 101 cells indexed [x][y]; index 0 in either direction is never used.
template <typename T>
struct Grid {
    std::array<std::array<T, kMaxHeight + 1>, kMaxWidth + 1> cells{};

    T& operator()(int x, int y) { return cells[x][y]; }
    const T& operator()(int x, int y) const { return cells[x][y]; }
    T& operator[](FieldXY f) { return cells[f.x][f.y]; }
    const T& operator[](FieldXY f) const { return cells[f.x][f.y]; }
    void fill(T value) {
        for (auto& column : cells) column.fill(value);
    }
};
using MapLayer = Grid<char>;
using CountLayer = Grid<int>;

// A count and up to 499 texts of at most 90 characters, numbered from 1.
struct MessageList {
    int count = 0;
    std::array<FixedText<kMessageLength>, kMaxMessages + 1> entries{};

    // Cuts the text into pieces of 90 characters (at most five, so nothing beyond 450 is
    // kept) and stores each as a new entry while there is room; an empty text adds one
    // empty entry.
    void append(std::string_view text);
    void clear();
};

using MoveLines = std::array<FixedText<kMoveLineLength>, kMaxMoveLines>;

struct PlayerState {
    FixedText<kNameLength> realName;
    FixedText<kNameLength> playerName;
    FixedText<kNameLength> realmName;
    int victoryCondition = 0;
    FixedText<20> strategyCode;

    int clanCount = 0;
    std::array<ClanRecord, kMaxClans + 1> clans{};
    // The clans the table holds, whatever the count of a damaged file says.
    int clanLimit() const { return std::clamp(clanCount, 0, kMaxClans); }
    // Every clan after each step of the last evaluation: [clan][step], steps 1-24.
    int stepClanCount = 0;
    std::array<std::array<ClanRecord, kMaxSteps + 1>, kMaxClans + 1> stepClans{};

    int growthRate = 12;
    int food = 0, johoos = 0, wood = 0, stone = 0, fertilizer = 0, gold = 0, gems = 0;
    int foodGain = 0, johooGain = 0, woodGain = 0, stoneGain = 0, fertilizerGain = 0, goldGain = 0,
        gemsGain = 0;
    int foodUse = 0, johooUse = 0, woodUse = 0, stoneUse = 0, fertilizerUse = 0, goldUse = 0,
        gemsUse = 0;

    int artefactCount = 0;
    std::array<FixedText<kArtefactNameLength>, kMaxArtefacts> artefacts{};  // from 0
    FixedText<kMaxPlayers> allies;     // character k - 1 is '1' when player k is an ally
    FixedText<18> knownMagic;          // '1' per learned spell

    MessageList fights;
    MessageList contacts;
    MessageList messages;
    int wonFights = 0;
    int tweetCounter = 0;
    int powerScore = 0, fameScore = 0, propertyScore = 0, score = 0, victoryPoints = 0;
    double sightRange = 3.0;

    // The seven stocks, gains and usages in file order: food, Johoos, wood, stone,
    // fertilizer, gold, gems.
    std::array<int*, 7> stocks() { return {&food, &johoos, &wood, &stone, &fertilizer, &gold, &gems}; }
    std::array<int*, 7> gains() {
        return {&foodGain, &johooGain, &woodGain, &stoneGain, &fertilizerGain, &goldGain, &gemsGain};
    }
    std::array<int*, 7> usages() {
        return {&foodUse, &johooUse, &woodUse, &stoneUse, &fertilizerUse, &goldUse, &gemsUse};
    }
    void recomputeSightRange() { sightRange = 3 + 0.008 * johoos; }
};

struct GameState {
    GameState();

    // Game parameters.
    FixedText<kNameLength> gameName;
    int playerCount = 12;
    int mapWidth = kMaxWidth;
    int mapHeight = kMaxHeight;
    int round = 0;
    int zatMinutes = 0;
    FixedText<kNameLength> zatText;
    FixedText<7> wind;
    std::array<FixedText<5>, 3> rainClouds{};  // slots 1-2

    std::array<PlayerState, kPlayerSlots> players{};

    int settlementCount = 0;
    SettlementTable settlements;  // slots 1-200

    int magicOrderCount = 0;
    std::array<FixedText<kMagicOrderLength>, kMaxMagicOrders + 1> magicOrders{};  // slots 1-99

    // Which step snapshot the clan reads of position, stance and people see; 0 = final state.
    int currentStep = 0;
    int averageScore = 0, lowestScore = 0, highestScore = 0;
    int stepsPerRound = kMaxSteps;
    int maxMoveLines = kMaxMoveLines;

    // Map layers stored in the round file.
    MapLayer surface, underlay, initialSurface, visibleMap, fertility, maxFertility, magic, height,
        combatField, artefactField;
    CountLayer influence;
    // View layers of one player, derived for the result; never stored in the round file.
    CountLayer ownPeople, ownStance, foreignPeople, cloudMarks, ownClanMarks;

    // Order lines per player; a line "-----" ends each list.
    std::array<MoveLines, kPlayerSlots> moveLines{};
    // Which line of the move file as sent each order line is: tweets, alliances and comments
    // are taken out before the orders are prepared, and the result lists the lines as sent.
    std::array<std::array<std::int16_t, kMaxMoveLines>, kPlayerSlots> moveLineSource{};
    // The clan order preparation gave each line of the move file as sent, 0 for a line that
    // carried no orders or was refused. Kept until the results of the round are written.
    std::array<std::array<std::int16_t, kMaxMoveLines>, kPlayerSlots> sentLineClans{};
    MoveLines previousMoveLines{};  // client: the own orders of the previous round

    // The realms the tables hold, whatever the count of a damaged file says.
    int playerLimit() const { return std::clamp(playerCount, 0, kMaxPlayers); }
    PlayerState& player(int p) { return players[p]; }
    const PlayerState& player(int p) const { return players[p]; }
    ClanRecord& clan(int p, int c) { return players[p].clans[c]; }
    const ClanRecord& clan(int p, int c) const { return players[p].clans[c]; }
    SettlementRecord& settlement(int s) { return settlements[s]; }
    const SettlementRecord& settlement(int s) const { return settlements[s]; }

    // Position, stance, people and elf stones as seen at currentStep: from the step snapshot
    // while it is not 0, otherwise from the live record. Every other field is read from clan().
    std::string_view clanPosition(int p, int c) const { return clanAtCurrentStep(p, c).position(); }
    char clanStance(int p, int c) const { return clanAtCurrentStep(p, c).stance(); }
    int clanPeople(int p, int c) const { return clanAtCurrentStep(p, c).people(); }
    int clanElfStones(int p, int c) const { return clanAtCurrentStep(p, c).elfStones(); }
    // The clan slots 1..n of player p to look at for currentStep: clanCount in the final state;
    // in a step view the count of the snapshots, which the merging and tidying after the
    // actions do not shrink (a slot with an empty snapshot held no clan at that step).
    int clanLimitAtCurrentStep(int p) const {
        return currentStep == 0 ? players[p].clanLimit() : std::clamp(players[p].stepClanCount, 0, kMaxClans);
    }

    // Adds a text to a player's list (nothing for player 0).
    void appendMessage(int p, std::string_view text);
    void appendFight(int p, std::string_view text);
    void appendContact(int p, std::string_view text);

    // Sum of people over the player's clans 1..clanCount.
    int totalPeople(int p) const;

    bool onMap(int x, int y) const { return x >= 1 && x <= mapWidth && y >= 1 && y <= mapHeight; }
    bool onMap(FieldXY f) const { return onMap(f.x, f.y); }

private:
    const ClanRecord& clanAtCurrentStep(int p, int c) const {
        return currentStep == 0 ? players[p].clans[c] : players[p].stepClans[c][currentStep];
    }
};

// Every order line is its own line of the move file again, and no line has a clan.
void resetOrderLineClans(GameState& state);

// Brings the state to the empty state before a round file is read. The clan and settlement
// records themselves are left as they are.
void resetState(GameState& state);

// True when the line is the "-----" that ends a list of move lines.
inline bool isEndMarker(std::string_view line) { return line == kEndMarker; }

}  // namespace torvinel
