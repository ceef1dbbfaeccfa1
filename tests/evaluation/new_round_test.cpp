// The change of round as a whole: its steps in order, and the round number and growth rates.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "evaluation/evaluation_fixture.h"
#include "evaluation/new_round.h"
#include "evaluation/phases.h"

namespace torvinel {
namespace {

TEST(NewRound, EveryStepPublishesItsHeadingInOrderAndAllButTheFirstPause) {
    test::EvaluationFixture f;
    f.state->round = 3;
    newRound(f.ctx);
    // Written in UTF-8 here and converted below, because the progress receives the texts in code
    // page 1252. The comparison covers order and number, so a new or moved step has to be entered
    // here.
    const std::vector<std::string> headings = {
        "neue Runde berechnen",
        "Berge versetzen / Fremde erkennen",
        "Äcker löschen",
        "Holz ernten",
        "Stein abbauen",
        "Gold abbauen",
        "Edelsteine abbauen",
        "magische Energie sammeln",
        "Artefakte sammeln",
        "Felder mit Verwirrung loeschen",
        "Felder mit Wasser aus Regenwolken loeschen",
        "Äcker setzen",
        "Befestigung / Bewaffnung erhöhen",
        "Sippenernährung und -vermehrung",
        "Ernte",
        "Fruchtbarkeit ändern",
        "Johoos fangen",
        "Johoos setzen",
        "Gold und Edelsteine setzen",
        "Artefakte setzen",
        "Regenwolken bewegen",
        "Feuerausbreitung",
        "Sippen im Feuer",
        "Windrichtung",
        "Feld aktualisieren",
    };
    std::vector<std::string> expected;
    for (const std::string& h : headings) expected.push_back(toCp1252(h));
    EXPECT_EQ(f.progress.texts, expected);
    // 23 step pauses, and the one of the clan update inside step 12.
    EXPECT_EQ(f.progress.pausedMs, 24 * 1000);
    EXPECT_EQ(f.state->round, 4);
}

TEST(NewRound, ARequestedGrowthRateTakesEffectWithinTheLimit) {
    // A stored value above 100 is a request: 100 is taken off, then the result is held at 12. So
    // 107 becomes 7, 250 becomes 150 and then 12, while a plain 15 is just limited.
    struct Case {
        int stored, after;
    } cases[] = {
        {8, 8}, {12, 12}, {15, 12},
        {100 + 7, 7},    // lowered from 8
        {100 + 11, 11},  // lowered from 12
        {100 + 13, 12},  // raised from 12: still the limit
        {100 + 5, 5},
        {250, 12},
    };
    for (const Case& c : cases) {
        test::EvaluationFixture f;
        f.state->player(2).growthRate = c.stored;
        newround::startRound(f.ctx);
        EXPECT_EQ(f.state->player(2).growthRate, c.after) << c.stored;
    }
}

TEST(NewRound, TheSameSeedGivesTheSameIsland) {
    // All draws come from the context's generator, in a fixed order.
    auto play = [](std::uint32_t seed) {
        // The size has to match the loops below, which read 12 columns and 10 rows.
        test::EvaluationFixture f(12, 10, 6);
        f.random.seed(seed);
        // A late round, as rain is left out in the first one; the fire, the herd, the gold and the
        // clans give more steps something to work on.
        f.state->round = 11;
        f.state->wind = "ost";
        f.state->rainClouds[1] = "af005";
        f.state->rainClouds[2] = "aj008";
        f.state->fertility.fill('3');
        f.state->maxFertility.fill('4');
        f.state->surface(4, 4) = 'f';
        f.state->underlay(2, 3) = 'j';
        f.state->surface(6, 6) = 'g';
        f.addClan(1, "ab003", 60);
        f.addClan(2, "af006", 300);
        f.addClan(3, "ac004", 90);
        newRound(f.ctx);
        // Puts the fields, clans, wind and clouds into one string, so a draw out of order has many
        // places in which to show.
        std::string picture;
        for (int y = 1; y <= 10; ++y)
            for (int x = 1; x <= 12; ++x)
                picture += {f.state->surface(x, y), f.state->underlay(x, y), f.state->fertility(x, y),
                            f.state->artefactField(x, y)};
        for (int p = 1; p <= 3; ++p) picture += f.state->clan(p, 1).text.str();
        picture += f.state->wind.str() + f.state->rainClouds[1].str() + f.state->rainClouds[2].str();
        return picture;
    };
    EXPECT_EQ(play(5), play(5));
    // Without this the test would also pass if the picture did not depend on the draws at all.
    EXPECT_NE(play(5), play(6));
}

}  // namespace
}  // namespace torvinel
