/*
 * Checks that stateProblems and roundFileProblems report nothing for a consistent game state and
 * give exact messages in a fixed order for a spoiled one. Each test starts from its own
 * soundState() and breaks it by writing straight to records and layers, so a changed message text
 * or a changed order of the checks fails here.
 */
#include "state/state_checks.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "support/test_support.h"

namespace torvinel {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// Fertility 2 stays within the maximum of 3, and the one clan stands on ae005, column 5 and row 5,
// the last field of the map.
std::unique_ptr<GameState> soundState() {
    auto state = test::makeState(5, 5, 2);
    state->fertility.fill('2');
    state->maxFertility.fill('3');
    PlayerState& anna = state->player(1);
    anna.clanCount = 1;
    anna.clans[1] = ClanRecord::fromTemplate();
    anna.clans[1].setPosition("ae005");
    return state;
}

TEST(StateChecks, ASoundStateHasNoProblems) { EXPECT_THAT(stateProblems(*soundState()), IsEmpty()); }

TEST(StateChecks, EachBrokenPromiseIsNamed) {
    auto state = soundState();
    PlayerState& anna = state->player(1);
    anna.clanCount = 3;
    anna.clans[2] = ClanRecord::fromTemplate();
    anna.clans[2].setPosition("af001");  // column 6 of 5
    anna.clans[3] = ClanRecord::fromTemplate();
    anna.clans[3].setPosition("ab002");
    anna.clans[3].setPeople(4);
    state->player(2).artefactCount = 51;
    state->rainClouds[2] = "aa000";
    state->wind = "nordost";
    state->underlay(2, 3) = 'x';
    state->fertility(4, 4) = '.';
    // ElementsAre wants exactly these messages in this order; clan 1 of player 1 is still sound
    // and must not appear.
    EXPECT_THAT(stateProblems(*state),
                ElementsAre("player 1 clan 2: position 'af001' is not a field of the map", "player 1 clan 3: 4 people",
                            "player 2: 51 artefacts", "rain cloud 2 at 'aa000'", "wind 'nordost'",
                            "fire mark left on ab003", "fertility '.' of at most '3' on ad004"));
}

TEST(StateChecks, ARoundFileThatReadsBackTheSameHasNoProblems) {
    test::ScratchDir dir;
    DataFolder scratch(dir.path());
    auto state = soundState();
    state->round = 7;
    state->surface(2, 2) = 'f';
    state->underlay(2, 2) = 'l';
    EXPECT_THAT(roundFileProblems(*state, scratch), IsEmpty());

    // A clan line that the file cannot hold as it stands comes back otherwise.
    state->player(1).clans[1].text = "ae005";
    // One shortened clan text gives two messages, first for the record and then for the file as a
    // whole.
    EXPECT_THAT(roundFileProblems(*state, scratch),
                ElementsAre("player 1 clan 1 differs after reading the round file",
                            "the round file written again differs after reading the round file"));
}

}  // namespace
}  // namespace torvinel
