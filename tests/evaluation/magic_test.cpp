/*
 * Exercises the spell code at three depths. Whole rounds go through runActions and are judged by
 * the log file, the step snapshots, the clan records and the player messages. MagicStep drives
 * just the two magic passes on chosen order lines, and the remaining tests call castSpell directly
 * with a spell and a target, which keeps tokens and order lines out of play. Each test builds its
 * own EvaluationFixture, whose game state the spells read and change, so no test depends on
 * another. Clans, settlements and map coordinates count from 1, order lines from 0.
 */
#include "evaluation/magic.h"

#include <cstdlib>
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "evaluation/codewords.h"
#include "evaluation/evaluation_fixture.h"
#include "evaluation/phases.h"

namespace torvinel {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// The two magic passes of one step for one line, as the step loop runs them.
struct MagicStep {
    // phase is built from log, and members are initialised in the order of their declaration, so
    // log has to stay declared above phase.
    explicit MagicStep(test::EvaluationFixture& f) : f(f), phase{f.ctx, log, 1} {}

    // Plays one line through one step of magic: the first pass turns a starting magie token into a
    // completing MAGIE token followed by pauses, and the second pass carries that out. Pauses and
    // moves stay in the line, because the passes that consume them are not run here.
    void run(int player, int index) {
        OrderLine& line = f.line(player, index);
        // Has to be taken before the first pass, which changes the length of the line; the second
        // pass is given the old value.
        const std::size_t lengthBefore = line.size();
        magicFirstPass(phase, player, line);
        magicSecondPass(phase, player, line, lengthBefore);
    }
    // Cuts the log text into records without their "\r\n". This relies on the last record being
    // terminated as well; an empty log gives an empty list.
    std::vector<std::string> records() const {
        std::vector<std::string> out;
        const std::string& text = log.text();
        for (std::size_t start = 0; start < text.size();) {
            const std::size_t end = text.find("\r\n", start);
            out.push_back(text.substr(start, end - start));
            start = end + 2;
        }
        return out;
    }

    // Held by reference, so the fixture must outlive the step object.
    test::EvaluationFixture& f;
    ActionLog log;
    ActionPhase phase;
};

// Each pause takes two characters with its comma, so n pauses fill 2 * n characters, which the
// length arithmetic of the long line test relies on. pauses(2) is "p,p,".
std::string pauses(int n) {
    std::string out;
    for (int i = 0; i < n; ++i) out += "p,";
    return out;
}

// Counts matches that do not overlap, since the search resumes behind the last hit: "aa" is found
// once in "aaa". piece must not be empty, or the search position would stand still.
int countOf(std::string_view text, std::string_view piece) {
    int n = 0;
    for (std::size_t at = text.find(piece); at != std::string_view::npos; at = text.find(piece, at + piece.size()))
        ++n;
    return n;
}

// Heights are letters counted from 'a' as 0. Only the fields of the map are written; the cells
// around it keep their '.', which lets a test notice a spell that writes past the edge.
void fillHeight(GameState& state, char height) {
    for (int y = 1; y <= state.mapHeight; ++y)
        for (int x = 1; x <= state.mapWidth; ++x) state.height(x, y) = height;
}

// The raised count is also the number of the new settlement, so the first one is 1 and is called
// "Dorf 1". Starting from the template gives a value to the parts of the record that are not set
// here.
int addSettlement(GameState& state, std::string_view field, int owner, int extent) {
    const int s = ++state.settlementCount;
    SettlementRecord& r = state.settlement(s);
    r = SettlementRecord::fromTemplate();
    r.setPosition(field);
    r.setOwner(owner);
    r.setExtent(extent);
    r.setName("Dorf " + std::to_string(s));
    return s;
}

// The whole round: the clan is busy for as many steps as the spell costs, and the log shows
// both passes with the word as written, the spell number and the target.
TEST(Magic, ASpellTakesEffectInItsStepAndKeepsTheClanBusyForItsCost) {
    // The spell costs 10: 15 energy leaves 5, and the clan pauses in steps 1 to 10. Its move runs
    // in step 11, so the snapshot of step 10 still shows aa001 and that of step 11 shows ab001.
    // Eleven of the 24 steps are then used, which leaves 13.
    test::EvaluationFixture f;
    f.addClan(1, "aa001", 40).setMagicEnergy(15);
    f.setLines(1, {"00001,alle,magie:zunka:ab002,o"});
    runActions(f.ctx);
    const std::string log = f.dir.read("aktio001.dat");
    EXPECT_THAT(log, ::testing::StartsWith("---------------\r\n Schritt Nr.1\r\n---------------\r\n"
                                           " 1   1 Sippe 1-1            aa001 : magie:1:ab002\r\n"
                                           " 1   1 Sippe 1-1            aa001 : MAGIE:1:ab002\r\n"
                                           " 1   1 Sippe 1-1            aa001 : p\r\n"
                                           "---------------\r\n Schritt Nr.2\r\n"));
    EXPECT_EQ(f.state->magicOrderCount, 1);
    // An entry is the player in three columns, 'm', the spell number in two columns and the target
    // field.
    EXPECT_EQ(f.state->magicOrders[1].view(), "  1m 1ab002");
    EXPECT_EQ(f.state->clan(1, 1).magicEnergy(), 5);
    const PlayerState& one = f.state->player(1);
    EXPECT_EQ(one.stepClans[1][10].position(), "aa001");
    EXPECT_EQ(one.stepClans[1][11].position(), "ab001");
    EXPECT_EQ(f.state->clan(1, 1).stepsLeft(), 13);
}

TEST(Magic, AnUnknownCodewordIsLoggedAndTheNextTokenRunsInTheSameStep) {
    test::EvaluationFixture f;
    f.addClan(1, "aa001", 40).setMagicEnergy(50);
    f.setLines(1, {"00001,alle,magie:abcde:ab002,o"});
    // A single step makes the log end with the records of interest. The unknown word is logged as
    // spell 0 and uses up no step, so the move still fits into this one and brings the clan to
    // ab001.
    f.state->stepsPerRound = 1;
    runActions(f.ctx);
    EXPECT_THAT(f.dir.read("aktio001.dat"),
                ::testing::EndsWith(" 1   1 Sippe 1-1            aa001 : magie:0:ab002\r\n"
                                    " 1   1 Sippe 1-1            aa001 : o\r\n"));
    EXPECT_EQ(f.state->clan(1, 1).position(), "ab001");
    EXPECT_EQ(f.state->clan(1, 1).magicEnergy(), 50);
    EXPECT_THAT(f.messages(1), IsEmpty());
}

TEST(Magic, AClanWithoutPeopleOrStepsLosesTheTokenWithoutARecord) {
    test::EvaluationFixture f;
    f.addClan(1, "aa001", 0).setMagicEnergy(50);
    f.addClan(1, "ac003", 40).setMagicEnergy(50);
    // The second clan has people and energy but no steps left, so each of the two conditions is
    // tested alone. Both clans could afford the spell, which costs 40.
    f.state->clan(1, 2).setStepsLeft(0);
    f.setLines(1, {"00001,alle,magie:takur:ae005,o", "00002,alle,magie:takur:ae005,o"});
    MagicStep step(f);
    step.run(1, 0);
    step.run(1, 1);
    EXPECT_THAT(step.records(), IsEmpty());
    EXPECT_EQ(f.line(1, 0).view(), "00001,alle,o");
    EXPECT_EQ(f.line(1, 1).view(), "00002,alle,o");
    EXPECT_EQ(f.state->clan(1, 1).magicEnergy(), 50);
    EXPECT_EQ(f.state->clan(1, 2).position(), "ac003");
}

// Teleport self costs 40: with 39 the clan loses one step and keeps its energy, with 40 it
// teleports and ends with none. Near targets are hit exactly (the miss is a fifth of the
// distance, under one field).
TEST(Magic, TeleportSelfNeedsItsFullEnergy) {
    for (int energy : {39, 40}) {
        test::EvaluationFixture f;
        f.addClan(1, "aa001", 40).setMagicEnergy(energy);
        f.setLines(1, {"00001,alle,magie:TAKUR:ac003,s"});
        // Two steps are enough to tell the cases apart: with 39 energy the first is the pause and
        // the second the move, with 40 the clan lands in the first and is still pausing in the
        // second.
        f.state->stepsPerRound = 2;
        runActions(f.ctx);
        const ClanRecord& clan = f.state->clan(1, 1);
        if (energy == 39) {
            EXPECT_EQ(clan.magicEnergy(), 39);
            EXPECT_EQ(clan.position(), "aa002");  // the pause, then the move
            EXPECT_THAT(f.messages(1), ElementsAre("'Sippe 1-1' haben nicht genuegend magische Energie."));
        } else {
            EXPECT_EQ(clan.magicEnergy(), 0);
            EXPECT_EQ(clan.position(), "ac003");
            EXPECT_THAT(f.messages(1),
                        ElementsAre("'Sippe 1-1' haben sich von Feld aa001 auf Feld ac003 teleportiert."));
            // The spell leaves 40 pauses in the line, and the two steps have used up two of them.
            EXPECT_EQ(countOf(f.line(1, 0).view(), "p,"), 38);
        }
    }
}

// Far targets are missed by up to a fifth of the wrapped distance in each direction, and the
// landing field is always on the map.
TEST(Magic, TeleportSelfMissesFarTargetsByAFifthOfTheDistance) {
    test::EvaluationFixture f(100, 100, 2);
    ClanRecord& clan = f.addClan(1, "aa001", 40);
    // The landing field varies from cast to cast, so a single exact hit proves nothing. The bounds
    // are checked on every cast, while at least one miss is asked for over all 200.
    bool missed = false;
    for (int i = 0; i < 200; ++i) {
        // 26 columns away across the edge and 50 rows: 56.4 fields, a miss of up to 11.
        clan.setPosition("aa001");
        castSpell(f.ctx, 1, 1, kTeleportSelf, formatCoord(75, 51));
        const FieldXY landing = parseCoord(clan.position());
        EXPECT_LE(std::abs(landing.x - 75), 11) << clan.position();
        EXPECT_LE(std::abs(landing.y - 51), 11) << clan.position();
        missed = missed || landing != FieldXY{75, 51};
        // From the last corner towards a column beyond the map, the landing field must still be
        // brought onto it. The position is set anew before each cast, because the previous cast
        // has moved the clan.
        clan.setPosition(formatCoord(100, 100));
        castSpell(f.ctx, 1, 1, kTeleportSelf, formatCoord(130, 100));
        EXPECT_TRUE(f.state->onMap(parseCoord(clan.position()))) << clan.position();
    }
    EXPECT_TRUE(missed);
}

TEST(Magic, BergEinebnenSinksTheTargetTwiceAndStaysOnTheMap) {
    test::EvaluationFixture f(5, 5, 2);
    fillHeight(*f.state, 'g');  // height 6
    ClanRecord& clan = f.addClan(1, "aa001", 40);
    // The spell takes 4 from each field of the 3 by 3 square and 4 more from its centre. The
    // square goes from 6 to 2, which is 'c'; the centre would reach -2, so it stops at 'a' and
    // turns to water.
    castSpell(f.ctx, 1, 1, kLevelMountain, "ac003");
    for (int y = 1; y <= 5; ++y)
        for (int x = 1; x <= 5; ++x) {
            const bool target = x == 3 && y == 3;
            const bool square = x >= 2 && x <= 4 && y >= 2 && y <= 4;
            EXPECT_EQ(f.state->height(x, y), target ? 'a' : square ? 'c' : 'g') << x << "," << y;
            EXPECT_EQ(f.state->surface(x, y), target ? 'w' : '.') << x << "," << y;
        }

    // In the corner only the fields of the map change; the cells around it are no fields.
    fillHeight(*f.state, 'c');
    clan.setPosition("ae005");
    // The surface still holds the water of the first cast on (3, 3). The check below therefore
    // looks at (4, 4), which the loop above has shown to be dry.
    castSpell(f.ctx, 1, 1, kLevelMountain, "ae005");
    EXPECT_EQ(f.state->height(5, 5), 'a');
    EXPECT_EQ(f.state->height(4, 4), 'a');
    EXPECT_EQ(f.state->surface(4, 4), 'w');  // height 2 sinks below 0
    EXPECT_EQ(f.state->height(3, 3), 'c');
    EXPECT_EQ(f.state->height(6, 5), '.');
    EXPECT_EQ(f.state->height(6, 6), '.');
    EXPECT_EQ(f.state->surface(6, 5), '.');
    // The opposite corner, where the square around the target reaches row and column 0. Those
    // cells exist in the table but are no fields, so they must keep their '.' as well.
    castSpell(f.ctx, 1, 1, kRaiseMountain, "aa001");
    EXPECT_EQ(f.state->height(1, 1), 'k');  // 2 + 4 + 4
    EXPECT_EQ(f.state->height(2, 2), 'g');
    EXPECT_EQ(f.state->height(0, 0), '.');
    EXPECT_EQ(f.state->height(0, 1), '.');
    EXPECT_EQ(f.state->height(1, 0), '.');
}

// Raising mirrors levelling, with 4 for the square and 4 more for the centre: 10 becomes 14 around
// the target and 18 on it. The field at 23 would reach 27 and is held at 25. Water on the target
// stays, so raising does not undo what levelling has flooded.
TEST(Magic, BergErzeugenRaisesTheTargetTwiceUpTo25) {
    test::EvaluationFixture f(5, 5, 2);
    fillHeight(*f.state, 'k');  // height 10
    f.state->height(2, 2) = 'x';  // 23
    f.state->surface(3, 3) = 'w';
    f.addClan(1, "aa001", 40);
    castSpell(f.ctx, 1, 1, kRaiseMountain, "ac003");
    EXPECT_EQ(f.state->height(3, 3), 's');  // 18
    EXPECT_EQ(f.state->height(3, 2), 'o');  // 14
    EXPECT_EQ(f.state->height(2, 2), 'z');  // 25
    EXPECT_EQ(f.state->height(1, 1), 'k');
    EXPECT_EQ(f.state->surface(3, 3), 'w');
}

// Teleport others reaches 5 fields, measured across the map edge where that is shorter.
TEST(Magic, TeleportOthersWithinRangeFiveAcrossTheMapEdge) {
    struct Case {
        const char* caster;
        const char* target;
        bool reached;
    };
    for (const Case& c : {Case{"aa001", "ad005", true},   // 3 and 4 away: 5.0
                          Case{"aa001", "ae005", false},  // 4 and 4 away: 5.66
                          Case{"aa001", "at018", true},   // across both edges: 1 and 3 away
                          Case{"ak010", "ak016", false}}) {
        // On this 20 by 20 map row 18 is 17 rows from row 1 directly but 3 across the edge, which
        // puts at018 about 3.2 fields away. The last case is 6 rows away by the direct way and 14
        // by the other.
        test::EvaluationFixture f(20, 20, 2);
        f.addClan(1, c.caster, 40);
        f.addClan(2, c.target, 300);
        f.addClan(1, c.target, 10);
        castSpell(f.ctx, 1, 1, kTeleportOthers, c.target);
        const ClanRecord& foreign = f.state->clan(2, 1);
        if (c.reached) {
            // A clan that was moved loses its remaining steps. Where it lands is not fixed, so
            // only its being on the map is checked.
            EXPECT_EQ(foreign.stepsLeft(), 0) << c.target;
            EXPECT_EQ(f.state->clan(1, 2).stepsLeft(), 0) << c.target;  // own clans go too
            EXPECT_TRUE(f.state->onMap(parseCoord(foreign.position()))) << foreign.position();
            EXPECT_THAT(f.messages(2), ElementsAre(fmt::format("'Sippe 2-1' wurden von Feld {} teleportiert.", c.target)));
            EXPECT_THAT(f.messages(1), ElementsAre(fmt::format("'Sippe 1-2' wurden von Feld {} teleportiert.", c.target)));
        } else {
            EXPECT_EQ(foreign.position(), c.target);
            EXPECT_EQ(foreign.stepsLeft(), 24);
            // Out of range, the message goes to the caster's player alone; the owner of the target
            // clan learns nothing.
            EXPECT_THAT(f.messages(1), ElementsAre("Fremde Sippe teleportieren : Entfernung zu gross !"));
            EXPECT_THAT(f.messages(2), IsEmpty());
        }
    }
}

// The target is well within range, so the settlement centre alone keeps the clan where it is.
// Unlike a target that is too far away, this gives the caster no message.
TEST(Magic, TeleportOthersSparesASettlementCentre) {
    test::EvaluationFixture f;
    f.addClan(1, "aa001", 40);
    f.addClan(2, "ab002", 300);
    addSettlement(*f.state, "ab002", 2, 1);
    castSpell(f.ctx, 1, 1, kTeleportOthers, "ab002");
    EXPECT_EQ(f.state->clan(2, 1).position(), "ab002");
    EXPECT_EQ(f.state->clan(2, 1).stepsLeft(), 24);
    EXPECT_THAT(f.messages(1), IsEmpty());
}

// From the last column towards column 1 the blast goes west (the later test wins); losses
// fall from 50 % to 10 % with the distance.
TEST(Magic, EnergiestossFromTheLastColumnTowardsColumnOneGoesWest) {
    test::EvaluationFixture f(10, 5, 2);
    f.addClan(1, "aj003", 40);
    f.addClan(2, "ai003", 100);  // distance 1
    f.addClan(2, "ah003", 100);  // 2
    f.addClan(2, "ae003", 100);  // 5
    f.addClan(2, "ad003", 100);  // 6: out of reach
    f.addClan(2, "aa003", 100);  // the target itself, 9 away
    // The wrapped way to column 1 is one field east, the plain way nine fields west. West wins, so
    // the clan in column 9 is the first one hit.
    castSpell(f.ctx, 1, 1, kEnergyBlast, "aa003");
    // Clans count from 1, so entry 0 is only a filler. With 100 people each, the loss in percent
    // equals the loss in people.
    const int people[] = {0, 50, 60, 90, 100, 100};
    for (int c = 1; c <= 5; ++c) EXPECT_EQ(f.state->clan(2, c).people(), people[c]) << c;
    EXPECT_EQ(f.state->clan(2, 1).lossPercent(), 50);
    EXPECT_EQ(f.state->clan(1, 1).people(), 40);
    // Messages hold one byte per character, so sharp s and umlauts are written as hex escapes.
    // Such an escape swallows every hex digit that follows, so the next character must not be 0 to
    // 9 or a to f.
    EXPECT_THAT(f.messages(2),
                ElementsAre("'Sippe 2-1' wurden auf Feld ai003 von einem Energiesto\xdf getroffen. Verluste : 50",
                            "'Sippe 2-2' wurden auf Feld ah003 von einem Energiesto\xdf getroffen. Verluste : 40",
                            "'Sippe 2-3' wurden auf Feld ae003 von einem Energiesto\xdf getroffen. Verluste : 10"));
    EXPECT_THAT(f.messages(1), ElementsAre("'Sippe 1-1' haben einen Energiesto\xdf ausgef\xfchrt."));
}

// Distance 1 already lies in column 1, and the fields for distances 2 to 5 are held there, so one
// clan takes all five blows in turn. Each loss is taken from the people still left and rounded
// down: 50, 20, 9, 4 and 1, which leaves 16.
TEST(Magic, EnergiestossHitsTheEdgeFieldOnceForEveryDistance) {
    test::EvaluationFixture f(10, 5, 2);
    f.addClan(1, "ab003", 40);
    f.addClan(2, "aa003", 100);
    castSpell(f.ctx, 1, 1, kEnergyBlast, "aa003");
    // 50 % of 100, 40 % of 50, 30 % of 30, 20 % of 21, 10 % of 17.
    EXPECT_EQ(f.state->clan(2, 1).people(), 16);
    EXPECT_EQ(f.messages(2).size(), 5u);
    EXPECT_EQ(f.messages(2)[4], "'Sippe 2-1' wurden auf Feld aa003 von einem Energiesto\xdf getroffen. Verluste : 1");
}

// On a 5 by 5 map, opposite edges are four fields apart directly and one across the edge, so the
// tests for both directions along the line hold. North then beats south and west beats east. A
// target that is diagonal to the caster or is its own field gives no direction, and the blast is
// refused.
TEST(Magic, EnergiestossNeedsATargetInTheCastersRowOrColumn) {
    struct Case {
        const char* caster;
        const char* target;
        const char* hit;  // the field at distance 1, kept on the map; nothing for no blast
    };
    // Where the wrapped and the plain direction disagree, the later test wins.
    for (const Case& c : {Case{"ac003", "ac001", "ac002"}, Case{"ac003", "ac005", "ac004"},
                          Case{"ac001", "ac005", "ac001"},  // north, stopped by the edge
                          Case{"ac005", "ac001", "ac004"},  // north
                          Case{"aa003", "ae003", "aa003"},  // west, stopped by the edge
                          Case{"ae003", "aa003", "ad003"},  // west
                          Case{"ac003", "ad004", nullptr}, Case{"ac003", "ac003", nullptr}}) {
        test::EvaluationFixture f(5, 5, 2);
        f.addClan(1, c.caster, 40);
        // Without an expected hit, player 2 gets no clan, and the branch for that case must not
        // read one.
        if (c.hit) f.addClan(2, c.hit, 100);
        castSpell(f.ctx, 1, 1, kEnergyBlast, c.target);
        if (c.hit) {
            EXPECT_LT(f.state->clan(2, 1).people(), 100) << c.caster << " to " << c.target;
        } else {
            EXPECT_THAT(f.messages(1), ElementsAre("'Sippe 1-1' : falsche Angabe f\xfcr Energiesto\xdf."))
                << c.target;
            EXPECT_EQ(f.state->clan(1, 1).people(), 40);
        }
    }
}

// What a field holds decides whether the spell takes: making water replaces '.' and 'm' but leaves
// 'l' and 'd', removing water acts on 'w', and destroying a structure acts on 'b' and 'm' but not
// on '+' or 'w'.
TEST(Magic, FieldSpellsChangeTheSurfaceOfFieldsOfTheMapOnly) {
    struct Case {
        int spell;
        char before;
        char after;
    };
    for (const Case& c : {Case{kCreateWater, '.', 'w'}, Case{kCreateWater, 'l', 'l'}, Case{kCreateWater, 'd', 'd'},
                          Case{kCreateWater, 'm', 'w'}, Case{kDestroyWater, 'w', '.'}, Case{kDestroyWater, 'b', 'b'},
                          Case{kDestroyStructure, 'b', '.'}, Case{kDestroyStructure, 'm', '.'},
                          Case{kDestroyStructure, '+', '+'}, Case{kDestroyStructure, 'w', 'w'}}) {
        test::EvaluationFixture f;
        f.addClan(1, "aa001", 40);
        f.state->surface(2, 2) = c.before;
        castSpell(f.ctx, 1, 1, c.spell, "ab002");
        EXPECT_EQ(f.state->surface(2, 2), c.after) << c.spell << " on " << c.before;

        // A target off the map changes nothing, also not the cells beyond the map's edge.
        f.state->surface(6, 5) = c.before;
        castSpell(f.ctx, 1, 1, c.spell, "af005");
        // A target far from the map as well; the call must simply return without touching the cell
        // checked below.
        castSpell(f.ctx, 1, 1, c.spell, "zz999");
        EXPECT_EQ(f.state->surface(6, 5), c.before);
    }
}

// A lasting mark goes into the underlay; where the underlay holds the ground of a battle or
// a sprung trap, the ground goes back first, and a burning field keeps its ground.
TEST(Magic, VerwirrungAndFeuerballKeepTheGroundUnderTemporaryMarks) {
    struct Case {
        int spell;
        char surface, underlay;
        char surfaceAfter, underlayAfter;
    };
    // Under 'w' the old underlay 'f' is simply replaced, while under 'k', 'h' and 'y' it is the
    // ground and moves up first: 'k' over 'q' ends as 'q' over 'v'. An 'h' kept under 'k' is
    // itself a temporary mark, so '.' takes its place. For the fireball the ground also decides
    // whether it takes: 'l' is spared both in the open and under 'k', and then neither layer
    // changes.
    for (const Case& c : {Case{kConfusion, '.', '.', '.', 'v'}, Case{kConfusion, 'w', 'f', 'w', 'v'},
                          Case{kConfusion, 'k', 'q', 'q', 'v'}, Case{kConfusion, 'h', '+', '+', 'v'},
                          Case{kConfusion, 'y', 'g', 'g', 'v'}, Case{kConfusion, 'k', 'h', '.', 'v'},
                          Case{kConfusion, 'f', 's', 'f', 's'}, Case{kFireball, '.', 'j', '.', 'x'},
                          Case{kFireball, 'k', 't', 't', 'x'}, Case{kFireball, 'l', '.', 'l', '.'},
                          Case{kFireball, 'd', '.', 'd', '.'}, Case{kFireball, 'k', 'l', 'k', 'l'},
                          Case{kFireball, 'f', '.', 'f', '.'}}) {
        test::EvaluationFixture f;
        f.addClan(1, "aa001", 40);
        f.state->surface(3, 2) = c.surface;
        f.state->underlay(3, 2) = c.underlay;
        castSpell(f.ctx, 1, 1, c.spell, "ac002");
        EXPECT_EQ(f.state->surface(3, 2), c.surfaceAfter) << c.spell << ": " << c.surface << c.underlay;
        EXPECT_EQ(f.state->underlay(3, 2), c.underlayAfter) << c.spell << ": " << c.surface << c.underlay;
    }
}

// The stored values fit a base of four times the extent: 3 gives 12, which becomes 5 or 19.
// Results are held between 0 and 99, so 4 - 7 is stored as 0 and 96 + 7 as 99. The extent itself
// stays, and the message names the full 7 even where the limit cut it short.
TEST(Magic, FortificationSpellsStoreTheChangedFortificationAndTellTheOwner) {
    struct Case {
        int spell;
        int extent;
        int stored;
        const char* message;
    };
    for (const Case& c : {Case{kLowerFortification, 3, 5, "Befestigung von 'Dorf 1' wurde auf Feld ac003 um 7 reduziert."},
                          Case{kLowerFortification, 1, 0, "Befestigung von 'Dorf 1' wurde auf Feld ac003 um 7 reduziert."},
                          Case{kRaiseFortification, 3, 19, "Befestigung von 'Dorf 1' wurde auf Feld ac003 um 7 erhoeht."},
                          Case{kRaiseFortification, 24, 99, "Befestigung von 'Dorf 1' wurde auf Feld ac003 um 7 erhoeht."}}) {
        test::EvaluationFixture f;
        f.addClan(1, "aa001", 40);
        addSettlement(*f.state, "ac003", 2, c.extent);
        addSettlement(*f.state, "ab002", 77, 1);  // an owner that is no player is told nothing
        // Makes ac004 belong to the settlement without being its centre. The cast on it must not
        // change the store a second time or send a second message.
        f.state->settlement(1).setField(1, "ac004");
        castSpell(f.ctx, 1, 1, c.spell, "ac003");
        castSpell(f.ctx, 1, 1, c.spell, "ac004");  // a settlement field is no centre
        castSpell(f.ctx, 1, 1, c.spell, "ab002");
        EXPECT_EQ(f.state->settlement(1).fortificationStore(), c.stored);
        EXPECT_EQ(f.state->settlement(1).extent(), c.extent);
        EXPECT_THAT(f.messages(2), ElementsAre(c.message));
        EXPECT_THAT(f.messages(1), IsEmpty());
    }
}

// Weapons stay between 0 and 99: 5 falls to 0, not -2, and then rises to 14, while 95 goes to 88,
// 95 and 99. The clan on ab003 shows that neighbouring fields are spared, and each cast is
// reported even where the limit cut the change short.
TEST(Magic, WeaponSpellsChangeEveryClanOnTheTarget) {
    test::EvaluationFixture f;
    f.addClan(1, "aa001", 40);
    f.addClan(1, "ab002", 40).setWeapons(5);
    f.addClan(2, "ab002", 40).setWeapons(95);
    f.addClan(2, "ab003", 40).setWeapons(50);
    castSpell(f.ctx, 1, 1, kLowerWeapons, "ab002");
    EXPECT_EQ(f.state->clan(1, 2).weapons(), 0);
    EXPECT_EQ(f.state->clan(2, 1).weapons(), 88);
    castSpell(f.ctx, 1, 1, kRaiseWeapons, "ab002");
    castSpell(f.ctx, 1, 1, kRaiseWeapons, "ab002");
    EXPECT_EQ(f.state->clan(1, 2).weapons(), 14);
    EXPECT_EQ(f.state->clan(2, 1).weapons(), 99);
    EXPECT_EQ(f.state->clan(2, 2).weapons(), 50);
    EXPECT_THAT(f.messages(2), ElementsAre("Bewaffnung von 'Sippe 2-1' wurde auf Feld ab002 um 7 reduziert.",
                                           "Bewaffnung von 'Sippe 2-1' wurde auf Feld ab002 um 7 erhoeht.",
                                           "Bewaffnung von 'Sippe 2-1' wurde auf Feld ab002 um 7 erhoeht."));
}

// The converted clan's copy takes everything along; the emptied original keeps no goods, or
// the merge and the update would count them a second time.
TEST(Magic, SippeWandelnCopiesForeignClansAndEmptiesThem) {
    test::EvaluationFixture f(5, 5, 3);
    f.addClan(1, "aa001", 40);
    ClanRecord& foreign = f.addClan(2, "ab002", 300);
    foreign.setElfStones(3);
    foreign.setJohoos(50);
    foreign.setSupplies(70);
    foreign.setMagicEnergy(12);
    foreign.setWeapons(30);
    // A copy taken before the cast, since foreign refers to the record in the game state and is
    // emptied by the spell.
    const ClanRecord before = foreign;
    f.addClan(2, "ab002", 0);   // no people: stays
    f.addClan(3, "ab002", 20);  // a third player's clan is converted too
    f.addClan(1, "ab002", 25);  // own clans are not
    castSpell(f.ctx, 1, 1, kConvertClan, "ab002");
    const PlayerState& one = f.state->player(1);
    // Two clans of its own and two converted ones. The new clans are appended in the order of
    // their former players, and the clan without people would have made it five.
    ASSERT_EQ(one.clanCount, 4);
    EXPECT_EQ(one.clans[3].text, before.text);
    EXPECT_EQ(one.clans[4].name(), "Sippe 3-1");
    EXPECT_EQ(foreign.people(), 0);
    EXPECT_EQ(foreign.elfStones(), 0);
    EXPECT_EQ(foreign.johoos(), 0);
    EXPECT_EQ(foreign.supplies(), 0);
    EXPECT_EQ(foreign.magicEnergy(), 0);
    // Weapons are not cleared with the goods, so the emptied record still differs from a blank
    // one.
    EXPECT_EQ(foreign.weapons(), 30);
    EXPECT_EQ(f.state->clan(3, 1).people(), 0);
    EXPECT_THAT(f.messages(2), ElementsAre("Sippe 'Sippe 2-1' wurde auf Feld ab002 verwandelt."));
    EXPECT_THAT(f.messages(3), ElementsAre("Sippe 'Sippe 3-1' wurde auf Feld ab002 verwandelt."));
    EXPECT_THAT(f.messages(1), IsEmpty());
}

TEST(Magic, SippeWandelnConvertsNothingAt200ClansOutOfRangeOrOnASettlementCentre) {
    enum Block { kFullTable, kFar, kSettlement };
    for (Block block : {kFullTable, kFar, kSettlement}) {
        test::EvaluationFixture f(20, 20, 2);
        // From ac003 the target is about 2.8 fields away and in range, so only the full table or
        // the settlement can stop the spell. From aa001 it is 4 columns and 4 rows away, about
        // 5.7, beyond the range of 5.
        f.addClan(1, block == kFar ? "aa001" : "ac003", 40);
        f.addClan(2, "ae005", 300);
        if (block == kFullTable)
            while (f.state->player(1).clanCount < kMaxClans) f.addClan(1, "ak010", 10);
        if (block == kSettlement) addSettlement(*f.state, "ae005", 2, 1);
        castSpell(f.ctx, 1, 1, kConvertClan, "ae005");
        EXPECT_EQ(f.state->player(1).clanCount, block == kFullTable ? kMaxClans : 1) << block;
        EXPECT_EQ(f.state->clan(2, 1).people(), 300) << block;
        // In all three cases the spell fails silently, for the caster's player too.
        EXPECT_THAT(f.messages(1), IsEmpty());
        EXPECT_THAT(f.messages(2), IsEmpty());
    }
}

TEST(Magic, ConvertingStopsWhenTheCasterReaches200Clans) {
    test::EvaluationFixture f(5, 5, 2);
    f.addClan(1, "aa001", 40);
    while (f.state->player(1).clanCount < kMaxClans - 1) f.addClan(1, "ae005", 10);
    f.addClan(2, "ab002", 300);
    f.addClan(2, "ab002", 200);
    // With 199 clans there is room for one more. The first foreign clan takes number 200, and the
    // second keeps its people and its owner.
    castSpell(f.ctx, 1, 1, kConvertClan, "ab002");
    EXPECT_EQ(f.state->player(1).clanCount, kMaxClans);
    EXPECT_EQ(f.state->clan(1, kMaxClans).people(), 300);
    EXPECT_EQ(f.state->clan(2, 1).people(), 0);
    EXPECT_EQ(f.state->clan(2, 2).people(), 200);
}

// Player 12 shows that the number is right-aligned in its three columns. Text after the field, as
// in "ac003:mehr", is left out of the entry, and a target off the map adds none.
TEST(Magic, DeferredSpellsBecomeEntriesOnlyForFieldsOfTheMap) {
    test::EvaluationFixture f(5, 5, 12);
    f.addClan(12, "aa001", 40);
    castSpell(f.ctx, 12, 1, kRecognise, "ab002");
    castSpell(f.ctx, 12, 1, kFarSight, "ae005");
    castSpell(f.ctx, 12, 1, kIllusion, "ac003:mehr");
    castSpell(f.ctx, 12, 1, kIllusion, "af001");
    castSpell(f.ctx, 12, 1, kRecognise, "");
    ASSERT_EQ(f.state->magicOrderCount, 3);
    EXPECT_EQ(f.state->magicOrders[1].view(), " 12m 1ab002");
    EXPECT_EQ(f.state->magicOrders[2].view(), " 12m 2ae005");
    EXPECT_EQ(f.state->magicOrders[3].view(), " 12m 4ac003");
}

// The round file holds 99 deferred spells. Once they are all taken, a further one is refused
// before it costs energy; the clan loses one step as when its energy is short. Spells that
// act at once still work.
TEST(Magic, BeyondNinetyNineDeferredSpellsTheSpellIsRefusedAndTheEnergyKept) {
    test::EvaluationFixture f;
    f.addClan(1, "aa001", 40).setMagicEnergy(90);
    f.addClan(1, "ab001", 40).setMagicEnergy(90);
    f.addClan(1, "ac001", 40).setMagicEnergy(90);
    // Leaves exactly one free entry. The lines must run in order: the first clan takes the last
    // entry, the second then finds none, and the third casts a spell that needs no entry. Mixed
    // case in bRaGo also shows that codewords are matched without regard to case.
    f.state->magicOrderCount = kMaxMagicOrders - 1;
    f.setLines(1, {"00001,alle,magie:flirn:ae005,o", "00002,alle,magie:bRaGo:ae005,o",
                   "00003,alle,magie:wolmi:ae005,o"});
    MagicStep step(f);
    for (int i = 0; i < 3; ++i) step.run(1, i);
    EXPECT_EQ(f.state->magicOrderCount, kMaxMagicOrders);
    EXPECT_EQ(f.state->magicOrders[kMaxMagicOrders].view(), "  1m 4ae005");
    EXPECT_EQ(f.state->clan(1, 1).magicEnergy(), 70);
    EXPECT_EQ(f.state->clan(1, 2).magicEnergy(), 90);
    // The refused token is replaced by a single pause. The log shows its magie record but no MAGIE
    // record, because there is nothing to complete.
    EXPECT_EQ(f.line(1, 1).view(), "00002,alle,p,o");
    EXPECT_THAT(f.messages(1),
                ElementsAre("'Sippe 1-2' : in dieser Runde sind keine weiteren magischen Befehle m\xf6glich."));
    EXPECT_EQ(f.state->clan(1, 3).magicEnergy(), 70);
    EXPECT_EQ(f.state->surface(5, 5), 'w');
    EXPECT_THAT(step.records(), ElementsAre(" 1   1 Sippe 1-1            aa001 : magie:4:ae005",
                                            " 1   1 Sippe 1-1            aa001 : MAGIE:4:ae005",
                                            " 1   2 Sippe 1-2            ab001 : magie:2:ae005",
                                            " 1   3 Sippe 1-3            ac001 : magie:10:ae005",
                                            " 1   3 Sippe 1-3            ac001 : MAGIE:10:ae005"));
}

// On a long line the pauses must leave room for the completing token, or the energy would
// be spent on nothing. A line of the full 140 characters still takes it back.
TEST(Magic, TheCompletingTokenAlwaysFitsAndThePausesTakeWhatIsLeft) {
    for (std::size_t length : {60u, 110u, 139u, 140u}) {
        test::EvaluationFixture f;
        fillHeight(*f.state, 'g');
        f.addClan(1, "aa001", 40).setMagicEnergy(30);
        std::string text = "00001,alle,magie:grombe:ac003";
        while (text.size() < length) text += ",o";
        text.resize(length, 'o');
        f.setLines(1, {text});
        MagicStep step(f);
        step.run(1, 0);
        EXPECT_EQ(f.state->clan(1, 1).magicEnergy(), 0) << length;
        EXPECT_EQ(f.state->height(3, 3), 'a') << length;
        const std::string_view program = f.line(1, 0).view().substr(kProgramOffset);
        // What is left of the old program follows the pauses; the first pass's pauses fill at
        // most the room the completing token left, the second pass adds one.
        const std::size_t rest = length - std::string_view("00001,alle,magie:grombe:ac003,").size();
        // The 19 is the length of "MAGIE:grombe:ac003,". The subtraction is unsigned, so the
        // lengths tested must not exceed 140.
        const std::size_t room = 140 - (kProgramOffset + rest + 19);
        // The spell costs 30, one pause of which comes from the second pass. With 60 characters
        // the room is 80 and all 29 others fit, giving 30; with 110 it is 30, giving 15 + 1; with
        // 139 or 140 no pair fits and just the one remains.
        const int expected = static_cast<int>(std::min<std::size_t>(29, room / 2)) + 1;
        EXPECT_EQ(program.substr(0, 2 * expected), pauses(expected)) << length;
        // Checks that nothing of the old program was cut off to make room.
        EXPECT_EQ(program.size(), 2 * expected + rest) << length;
    }
}

// An unknown word in a completing token is logged as spell 0 and the token is taken out of the
// line. Where the line names clan 0 or a clan the player does not have, the line stays as it is
// and nothing is logged.
TEST(Magic, ACompletingTokenWithoutAClanOrWithAnUnknownCodewordDoesNothing) {
    test::EvaluationFixture f;
    f.addClan(1, "aa001", 40).setMagicEnergy(50);
    f.setLines(1, {"00001,alle,MAGIE:nicht:ab002,o", "00000,alle,MAGIE:wolmi:ab002,o", "00003,alle,MAGIE:wolmi:ab002,o"});
    MagicStep step(f);
    for (int i = 0; i < 3; ++i) step.run(1, i);
    EXPECT_EQ(f.line(1, 0).view(), "00001,alle,o");
    EXPECT_EQ(f.line(1, 1).view(), "00000,alle,MAGIE:wolmi:ab002,o");
    EXPECT_EQ(f.line(1, 2).view(), "00003,alle,MAGIE:wolmi:ab002,o");
    EXPECT_EQ(f.state->surface(2, 2), '.');
    EXPECT_THAT(step.records(), ElementsAre(" 1   1 Sippe 1-1            aa001 : MAGIE:0:ab002"));
}

}  // namespace
}  // namespace torvinel
