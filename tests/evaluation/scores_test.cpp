#include "evaluation/scores.h"

#include <string>
#include <vector>

#include <fmt/format.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "state/random.h"
#include "support/influence_reference.h"
#include "support/test_support.h"

namespace torvinel {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;

// The list counts from 1 and the returned vector from 0, so a player's first message is at index
// 0.
std::vector<std::string> messages(const GameState& s, int p) {
    std::vector<std::string> out;
    const MessageList& list = s.player(p).messages;
    for (int i = 1; i <= list.count; ++i) out.push_back(list.entries[i].str());
    return out;
}

// Clans count from 1, so the count is raised first and a player's first clan lands in clans[1].
// The whole record is replaced by the template before the fields are set, so nothing left in that
// slot shows through.
void addClan(GameState& s, int p, int x, int y, int people, char stance = 'v') {
    PlayerState& pl = s.player(p);
    ClanRecord& c = pl.clans[++pl.clanCount];
    c = ClanRecord::fromTemplate();
    c.setPosition(formatCoord(x, y));
    c.setPeople(people);
    c.setStance(stance);
}

// Players named A, B, C, ... with the given values.
std::unique_ptr<GameState> rated(int round, std::vector<std::array<int, 3>> powerFameProperty) {
    // The parts are set directly and their sum is filled in here, so electChief, rankPlayers and
    // showRanking can run without computeScores, which would work the values out afresh from the
    // empty map.
    const int n = static_cast<int>(powerFameProperty.size());
    auto s = test::makeState(5, 5, n);
    s->round = round;
    for (int p = 1; p <= n; ++p) {
        PlayerState& pl = s->player(p);
        pl.playerName = std::string(1, static_cast<char>('A' + p - 1));
        // Condition 3 fits 50 victory points per player: 200 with four players, 250 with five.
        pl.victoryCondition = 3;
        pl.powerScore = powerFameProperty[p - 1][0];
        pl.fameScore = powerFameProperty[p - 1][1];
        pl.propertyScore = powerFameProperty[p - 1][2];
        pl.score = pl.powerScore + pl.fameScore + pl.propertyScore;
    }
    return s;
}

// ---- Influence

// The fast computation visits only fields within reach of a clan, and rival sums only where
// the own sum is above 0; it must give the very map the definition gives, with water, the map
// edge, rivals of different sight, clans sharing a field, realms with many Johoos (long
// reach), and a damaged clan of fewer than no people, which makes a rival sum negative.
TEST(Influence, EqualsTheLiteralDefinition) {
    for (std::uint32_t seed = 1; seed <= 12; ++seed) {
        SCOPED_TRACE(seed);
        Random random(seed);
        const int players = 2 + random.upTo(4);
        auto fast = test::makeState(20 + random.upTo(10), 14 + random.upTo(6), players);
        GameState& s = *fast;
        for (int y = 1; y <= s.mapHeight; ++y)
            for (int x = 1; x <= s.mapWidth; ++x) s.surface(x, y) = random.upTo(9) == 0 ? 'w' : '.';
        for (int p = 1; p <= players; ++p) {
            s.player(p).johoos = random.upTo(3) == 0 ? random.upTo(1500) : random.upTo(40);
            s.player(p).recomputeSightRange();
            const FieldXY home = random.field(s.mapWidth, s.mapHeight);
            for (int c = 0; c < 3 + random.upTo(12); ++c) {
                FieldXY f = clampToMap({home.x + random.upTo(8) - 4, home.y + random.upTo(8) - 4}, s.mapWidth, s.mapHeight);
                addClan(s, p, f.x, f.y, random.upTo(1200));
            }
        }
        // Rivals on one field: their strength differs for each of them.
        for (int p = 2; p <= players; ++p) {
            const FieldXY shared = parseCoord(s.clan(p - 1, 1).position());
            addClan(s, p, shared.x, shared.y, 300 + random.upTo(300));
        }
        if (seed % 3 == 0) {
            const FieldXY f = random.field(s.mapWidth, s.mapHeight);
            addClan(s, players, f.x, f.y, 0);
            PlayerState& last = s.player(players);
            last.clans[last.clanCount].text.put(7, "-999");  // as a damaged file may hold it
        }
        auto literal = std::make_unique<GameState>(s);
        computeInfluence(s);
        test::computeInfluenceLiterally(*literal);
        int owned = 0;
        for (int y = 1; y <= s.mapHeight; ++y)
            for (int x = 1; x <= s.mapWidth; ++x) {
                ASSERT_EQ(s.influence(x, y), literal->influence(x, y)) << formatCoord(x, y);
                owned += s.influence(x, y) != 0;
            }
        EXPECT_GT(owned, 0);
    }
}

// The clans stand seven fields apart and see only what is nearer than 3, so no field is in sight
// of both. (6, 5) is about 3.6 from the first clan and 4.5 from the second.
TEST(Influence, AFieldBelongsToTheLastRealmStrongerThanItsRivalsAndWaterToNobody) {
    auto s = test::makeState(12, 5, 2);
    s->surface(4, 3) = 'w';
    addClan(*s, 1, 3, 3, 500);
    addClan(*s, 2, 10, 3, 100);
    computeInfluence(*s);
    EXPECT_EQ(s->influence(3, 3), 1);
    EXPECT_EQ(s->influence(4, 3), 0);  // water
    EXPECT_EQ(s->influence(5, 3), 1);  // distance 2 < 3
    EXPECT_EQ(s->influence(6, 3), 0);  // distance 3 is out of sight
    EXPECT_EQ(s->influence(10, 3), 2);
    EXPECT_EQ(s->influence(6, 5), 0);  // out of everybody's sight
}

// ---- Scores

TEST(Scores, PowerFameAndPropertyAddUpAndEveryPlayerHearsThemWithRanks) {
    // Realms 2 and 3 are left with nothing, so their zeros tie in every ranking. computeInfluence
    // is not called here: computeScores has to work out the land behind the power score itself.
    auto s = test::makeState(10, 5, 3);
    addClan(*s, 1, 2, 3, 800);
    PlayerState& one = s->player(1);
    one.artefactCount = 1;
    one.wonFights = 1;
    one.tweetCounter = 0;  // 5 + 2.5 = 7.5 -> 7
    one.wood = 3;          // 1.5
    one.stone = 2;         // 2
    one.johoos = 10;       // 0.6
    one.gold = 1;          // 3 -> 7.1 -> 7
    one.recomputeSightRange();
    for (int sId : {1, 2}) {
        SettlementRecord& r = s->settlement(sId);
        r = SettlementRecord::fromTemplate();
        r.setOwner(1);
        r.setExtent(sId == 1 ? 3 : 7);  // the larger gives trunc(17.5) = 17
    }
    s->settlementCount = 2;

    computeScores(*s);
    // Columns 1 to 4 are in sight in all five rows, which makes 20 fields. (5, 3) at distance 3 is
    // the 21st, while (5, 2) at about 3.16 is already beyond 3.08.
    EXPECT_EQ(one.powerScore, 21);  // the 5 x 5 land around (2, 3) within sight 3.08, cut by the edge
    // Each part is cut to a whole number before the sum: 7.5 and 17.5 give 7 + 17 = 24, where
    // adding first would give 25. The smaller settlement adds nothing.
    EXPECT_EQ(one.fameScore, 7 + 17);
    EXPECT_EQ(one.propertyScore, 7);
    EXPECT_EQ(one.score, 21 + 24 + 7);
    EXPECT_EQ(s->player(2).fameScore, 0);  // no settlement, no extent part
    EXPECT_EQ(s->highestScore, 52);
    EXPECT_EQ(s->lowestScore, 0);
    EXPECT_EQ(s->averageScore, 17);  // 52 / 3 + 0.5 = 17.8
    // Realms 2 and 3 share the zero and both read rank 3, not 2: a tie takes the lowest place of
    // its group.
    EXPECT_THAT(messages(*s, 2), ElementsAre("-------------------------",
                                             "Deine Macht : 0. Dies ist Platz 3 in der Rangliste.",
                                             "Dein Ruhm : 0. Dies ist Platz 3 in der Rangliste.",
                                             "Dein Besitz : 0. Dies ist Platz 3 in der Rangliste.",
                                             "Deine Gesamtpunktzahl : 0. Dies ist Platz 3 in der Rangliste."));
    EXPECT_EQ(messages(*s, 1)[4], "Deine Gesamtpunktzahl : 52. Dies ist Platz 1 in der Rangliste.");
}

TEST(Scores, TiedLeadersShareTheLowerRankAndTheFirstOfThemBecomesChief) {
    auto s = rated(8, {{500, 0, 0}, {500, 0, 0}});
    RecordingNotices notices;
    electChief(*s, notices);
    // The chief and the other players get different texts at the same index; the others read the
    // chief's name and total score.
    EXPECT_EQ(messages(*s, 1)[1], "Glückwunsch ! Du wurdest zum neuen Inselhäuptling ernannt !"_cp);
    EXPECT_EQ(messages(*s, 2)[1], "A wurde mit 500 Punkten zum neuen Inselhäuptling ernannt !"_cp);

    // Wood counts half a point, so 1000 of it make the 500 in the text.
    auto t = test::makeState(3, 3, 2);
    // Property only: no clans, so no land, and no fame.
    t->player(1).wood = t->player(2).wood = 1000;
    computeScores(*t);
    for (int p : {1, 2})
        EXPECT_EQ(messages(*t, p)[4], "Deine Gesamtpunktzahl : 500. Dies ist Platz 2 in der Rangliste.");
}

// The exchange sort keeps the lower number first among the best; further down an exchange
// can carry a player past an equal one (player 1 ends behind player 3).
TEST(Scores, RankingSortIsTheExchangeSort) {
    // The best player is at order[1]. From 1, 2, 3, 4 the first place swaps player 1 for player 2,
    // giving 2, 1, 3, 4. For the second place player 3 is only equal to player 1, but player 4 is
    // better and swaps with it: 2, 4, 3, 1. The last two are equal and stay.
    auto s = rated(1, {{1, 0, 0}, {5, 0, 0}, {1, 0, 0}, {5, 0, 0}});
    auto order = rankPlayers(*s, [&](int p) { return s->player(p).powerScore; });
    EXPECT_THAT(std::vector<int>(order.begin() + 1, order.begin() + 5), ElementsAre(2, 4, 3, 1));
}

// ---- Chief and victory points

TEST(Chief, ElectionRoundsHandOutPointsByRankAndTheFactor) {
    // With the three or four players used in these elections, a rank earns (players + 1 - rank)
    // times the factor. The factors here fit round / 4 - 1: round 8 gives 1, 12 gives 2, 24 gives
    // 5 and 40 gives 9.
    struct Case {
        int round;
        std::array<int, 4> points;  // per ranking, ranks 1-4
    };
    for (const Case& c : {Case{8, {4, 3, 2, 1}}, Case{40, {36, 27, 18, 9}}}) {
        SCOPED_TRACE(c.round);
        // Player 1 leads power, player 2 fame, player 3 property; player 4 is last everywhere.
        auto s = rated(c.round, {{40, 1, 2}, {30, 9, 1}, {20, 3, 8}, {10, 0, 0}});
        RecordingNotices notices;
        electChief(*s, notices);
        // power ranks 1,2,3,4; fame ranks 2,1,3... fame: 2(9),3(3),1(1),4(0); property: 3,1,2,4
        const auto& pts = c.points;
        // Realms 1 to 3 each take one first, one second and one third rank, so each gets 4 + 3 + 2
        // = 9 points, or 81 at factor 9. The total score earns no points of its own.
        EXPECT_EQ(s->player(1).victoryPoints, pts[0] + pts[2] + pts[1]);
        EXPECT_EQ(s->player(2).victoryPoints, pts[1] + pts[0] + pts[2]);
        EXPECT_EQ(s->player(3).victoryPoints, pts[2] + pts[1] + pts[0]);
        EXPECT_EQ(s->player(4).victoryPoints, 3 * pts[3]);
        // Even 81 points are below the 200 needed here, so no winner is announced.
        EXPECT_TRUE(notices.entries.empty());
    }
}

// At factor 2 three players earn 6, 4 and 2 by rank. Player 2 is level with player 1 in power and
// gets 4 + 2 = 6. In fame player 3 is level with both others, yet the extra 2 comes just once: 2 +
// 2 = 4.
TEST(Chief, ARealmTiedWithTheOneAboveGetsTheFactorOnceMore) {
    // Power 10, 10, 5 in round 12 (factor 2); fame and property all 0 (every rank tied).
    auto s = rated(12, {{10, 0, 0}, {10, 0, 0}, {5, 0, 0}});
    RecordingNotices notices;
    electChief(*s, notices);
    // Takes the fame and property points off the total so that those for power remain: 18 - 2 * 6
    // = 6 for player 1 and 10 - 2 * 4 = 2 for player 3.
    auto powerPoints = [&](int p) {
        // fame and property: ranks 1,2,3 in player order, each tied with the one above.
        const int tied = p == 1 ? 6 : p == 2 ? 4 + 2 : 2 + 2;
        return s->player(p).victoryPoints - 2 * tied;
    };
    EXPECT_EQ(powerPoints(1), 6);
    EXPECT_EQ(powerPoints(2), 6);
    EXPECT_EQ(powerPoints(3), 2);
    // The tie's message comes before the rank's.
    const auto m = messages(*s, 2);
    // Two messages come before those about points. Each of these three names the factor 2, and
    // together they make the 6 points player 2 gets from one ranking.
    EXPECT_THAT(std::vector<std::string>(m.begin() + 2, m.begin() + 5),
                ElementsAre("Du hast 2 Siegpunkte bekommen.", "Du hast 2 Siegpunkte bekommen.",
                            "Du hast 2 Siegpunkte bekommen."));
}

TEST(Chief, NoElectionOutsideTheElectionRoundsButAnAnnouncementBeforeThem) {
    auto s = rated(9, {{10, 0, 0}, {5, 0, 0}});
    RecordingNotices notices;
    electChief(*s, notices);
    EXPECT_TRUE(messages(*s, 1).empty());
    EXPECT_EQ(s->player(1).victoryPoints, 0);

    // The announcement names the factor of the coming election, in round 8 or 40, and no points
    // are given yet.
    for (auto [round, factor] : {std::pair{7, 1}, std::pair{39, 9}}) {
        auto t = rated(round, {{10, 0, 0}, {5, 0, 0}});
        electChief(*t, notices);
        EXPECT_THAT(messages(*t, 2),
                    ElementsAre("-------------------------",
                                toCp1252(fmt::format("In der nächsten Runde ist die Wahl zum Inselhäuptling "
                                                     "(Wertungsfaktor {}) !",
                                                     factor))));
        EXPECT_EQ(t->player(1).victoryPoints, 0);
    }
    auto late = rated(44, {{10, 0, 0}, {5, 0, 0}});
    electChief(*late, notices);
    EXPECT_TRUE(messages(*late, 1).empty());
}

TEST(Victory, ThresholdsFollowTheConditionAndThePlayerCount) {
    auto s = test::makeState(5, 5, 4);
    const int expected[] = {120, 150, 200, 280, 400, 200000};
    for (int condition = 1; condition <= 6; ++condition) {
        s->player(1).victoryCondition = condition;
        EXPECT_EQ(victoryThreshold(*s, 1), expected[condition - 1]);
    }
    s->player(1).victoryCondition = 7;
    s->player(1).victoryPoints = 1'000'000;
    EXPECT_FALSE(gameOver(*s));  // no threshold: can never be met
}

TEST(Victory, ARealmReaching200PointsWinsAndTheGameIsOver) {
    auto s = rated(24, {{40, 9, 9}, {30, 1, 1}, {20, 0, 0}, {10, 0, 0}});
    s->player(1).victoryPoints = 200 - 3 * 4 * 5;  // three first ranks at factor 5 give 60
    // Realm 2 is second in all three rankings and gets 3 * 15 = 45. It ends at 195, just short, so
    // realm 1 is the only winner.
    s->player(2).victoryPoints = 150;
    s->zatMinutes = 60;
    s->zatText = "01.05.2027 19:00:00";
    EXPECT_FALSE(gameOver(*s));
    RecordingNotices notices;
    electChief(*s, notices);
    // Reaching the threshold exactly is enough to win.
    EXPECT_EQ(s->player(1).victoryPoints, 200);
    EXPECT_TRUE(gameOver(*s));
    ASSERT_EQ(notices.entries.size(), 1u);
    EXPECT_EQ(notices.entries[0].text, "A (Spieler Nr. 1) hat das Spiel gewonnen !");
    const auto winner = messages(*s, 1), loser = messages(*s, 3);
    EXPECT_EQ(winner.back(), "Glückwunsch ! Du hast das Spiel mit 200 Siegpunkten gewonnen !"_cp);
    EXPECT_EQ(loser.back(), "A hat mit 200 Siegpunkten das Spiel gewonnen !");

    // The date and interval are valid, so it is the finished game alone that turns the date into
    // dashes.
    advanceZat(*s);
    EXPECT_EQ(s->zatText, "--.--.---- --:--:--");
    showRanking(*s);
    const auto m = messages(*s, 4);
    // Once the game is over the ranking lists every realm (round 24 alone would show all 4 too).
    EXPECT_THAT(m, ::testing::Contains("4 : D (10+0+0 = 10 Punkte)"));
}

// ---- Ranking

TEST(Ranking, RoundEightShowsTheBestThreeAndThePointsNameOnlyTheReader) {
    // Ranks 4 and 5, A and E, are left out. Player 4 reads its own name beside its points but
    // xxxxx beside those of player 2, and realms without points are not listed.
    auto s = rated(8, {{10, 0, 0}, {40, 0, 0}, {30, 0, 0}, {20, 0, 0}, {5, 0, 0}});
    s->player(2).victoryPoints = 7;
    s->player(4).victoryPoints = 3;
    showRanking(*s);
    EXPECT_THAT(messages(*s, 4), ElementsAre("--------aktuelle Rangliste--------", "1 : B (40+0+0 = 40 Punkte)",
                                             "2 : C (30+0+0 = 30 Punkte)", "3 : D (20+0+0 = 20 Punkte)",
                                             "--------aktuelle Siegpunkte--------", "Siegbedingung : 250 Punkte",
                                             "xxxxx hat 7 Siegpunkte", "D hat 3 Siegpunkte"));

    auto early = rated(7, {{10, 0, 0}, {40, 0, 0}});
    showRanking(*early);
    EXPECT_TRUE(messages(*early, 1).empty());  // before round 8 and without victory points
}

// ---- ZAT

TEST(Zat, TheIntervalIsAddedWithTheCalendarsCarries) {
    struct Case {
        const char* from;
        long long minutes;
        const char* to;
    };
    // 65 days from 31 January pass the end of February after 28 and the end of March after 59,
    // leaving 6 for April. 400 days from 15 November 2027 take 366 to the same day of 2028,
    // because of 29 February, and the other 34 lead to 19 December.
    for (const Case& c : {
             Case{"28.02.2027 19:00:00", 10080, "07.03.2027 19:00:00"},
             Case{"28.02.2028 19:00:00", 1440, "29.02.2028 19:00:00"},
             Case{"31.12.2027 23:30:00", 60, "01.01.2028 00:30:00"},
             Case{"24.12.2026 19:00:00", 2, "24.12.2026 19:02:00"},
             // Longer than a month: every month end on the way is carried.
             Case{"31.01.2027 12:00:00", 60 * 24 * 65, "06.04.2027 12:00:00"},
             Case{"15.11.2027 08:15:30", 60 * 24 * 400, "19.12.2028 08:15:30"},
         }) {
        EXPECT_EQ(zatAfter(c.from, c.minutes), c.to) << c.from << " + " << c.minutes;
    }
    auto s = test::makeState(5, 5, 2);
    // Both players have a threshold they have not reached, so the game goes on and advanceZat adds
    // the interval.
    s->player(1).victoryCondition = s->player(2).victoryCondition = 3;
    s->zatText = "28.02.2027 19:00:00";
    s->zatMinutes = 10080;
    advanceZat(*s);
    EXPECT_EQ(s->zatText, "07.03.2027 19:00:00");
}

}  // namespace
}  // namespace torvinel
