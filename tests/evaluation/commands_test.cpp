/*
 * Runs single command tokens against a small prepared game and compares what they leave behind:
 * map letters, settlement records, stocks, messages, the action record and the tokens pushed in
 * front of the program. CommandFixture::run plays the part of the step loop for one token, so the
 * completing word of a long work can be tested directly without waiting out its pauses. Map checks
 * look at two layers, the surface and the underlay that keeps the ground beneath a mark. The last
 * test sends whole move tables through runActions to check the limits.
 */
#include "evaluation/commands.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "evaluation/evaluation.h"
#include "evaluation/evaluation_fixture.h"
#include "evaluation/evaluation_helpers.h"
#include "evaluation/phases.h"

namespace torvinel {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// Three realms on a 9 × 9 island; clan 1 of player 1 stands on ae005 (5, 5).
struct CommandFixture : test::EvaluationFixture {
    CommandFixture() : EvaluationFixture(9, 9, 3) {
        addClan(1, "ae005", 100);
        state->player(1).wood = 10;
        state->player(1).stone = 10;
    }

    // Executes one token for a clan as the step loop does; the action record it wrote.
    std::string run(std::string_view token, int player = 1, int clan = 1) {
        // Clan 1 of player 1 works on the line that program() reads; other clans share the spare
        // one, so tokens they insert cannot disturb that check. Neither line is reset between
        // runs, so insertions pile up within one fixture.
        OrderLine& text = player == 1 && clan == 1 ? line : spare;
        ClanAction a{phase, player, clan, CommandLine(text), splitToken(token)};
        log.beginAction(player, clan, state->clan(player, clan), a.token.word);
        executeCommand(a);
        log.endAction();
        // The log grows with each run, so the newest record is found from the end: the two closing
        // characters are cut off, then the text behind the last " : " is returned.
        std::string all = log.text();
        all.resize(all.size() - 2);
        return all.substr(all.rfind(" : ") + 3);
    }
    // What now stands before the rest of the program "x".
    std::string program() const { return std::string(line.view().substr(kProgramOffset)); }
    ClanRecord& clan() { return state->clan(1, 1); }

    // Adds a settlement at the end of the table and returns its number. The extent counts the
    // centre too, so 1 means no further fields; a larger value given here raises the count without
    // filling any field slot or marking the map.
    int addSettlement(std::string_view centre, int owner, int extent = 1) {
        const int s = ++state->settlementCount;
        SettlementRecord r = SettlementRecord::fromTemplate();
        r.setPosition(centre);
        r.setOwner(owner);
        r.setExtent(extent);
        state->settlement(s) = r;
        state->surface[parseCoord(centre)] = 'l';
        return s;
    }
    void addField(int s, std::string_view field) {
        SettlementRecord& r = state->settlement(s);
        // The extent doubles as the index of the next free slot: at extent 1 the field goes into
        // slot 1 and the extent becomes 2. Writing the slot after raising the extent would leave
        // slot 1 unfilled.
        r.setField(r.extent(), field);
        r.setExtent(r.extent() + 1);
        state->surface[parseCoord(field)] = 'd';
    }

    // Must stay ahead of phase: members are initialised in the order of their declaration, and
    // phase is built from the log.
    ActionLog log;
    ActionPhase phase{ctx, log, 1};
    // The program starts as the single token x, so whatever a command inserts stands visibly in
    // front of it.
    OrderLine line{"00001,alle,x"};
    OrderLine spare{"00001,alle,x"};
};

// Gives the text of n pause tokens with their commas, so pauses(2) is "p,p," and can be joined
// directly to the token that follows.
std::string pauses(int n) {
    std::string out;
    for (int i = 0; i < n; ++i) out += "p,";
    return out;
}

TEST(Commands, ActionRecordsNameTheArgumentsOfSomeCommands) {
    // bef and vrate record at most one character of their argument, while acker and waffen repeat
    // it whole. bund records the number it read: x gives 0, and 999999999999 is held at
    // 2147483647. The move command names its direction in the capital, completing form but not in
    // the lower-case one that starts the work.
    const std::pair<std::string_view, std::string_view> cases[] = {
        {"bef:a", "bef:a"},         {"bef:xyz", "bef:x"},         {"bef:", "bef:"},
        {"bund:2", "bund:2"},       {"bund:x", "bund:0"},         {"bund:-4", "bund:-4"},
        {"bund:999999999999", "bund:2147483647"},
        {"vrate:+", "vrate:+"},     {"vrate:-x", "vrate:-"},      {"vrate", "vrate:"},
        {"acker:50", "acker:50"},   {"acker:-1", "acker:-1"},     {"acker:", "acker:"},
        {"waffen:7x", "waffen:7x"}, {"VERSCHIEBE:o", "VERSCHIEBE:o"}, {"VERSCHIEBE", "VERSCHIEBE:"},
        {"verschiebe:o", "verschiebe"}, {"rufe:ae004:hallo", "rufe"}, {"baue", "baue"},
        {"pfad", "pfad"},           {"zerst", "zerst"},           {"bibedi babedi bu", "bibedi babedi bu"},
    };
    for (const auto& [token, record] : cases) {
        CommandFixture f;
        EXPECT_EQ(f.run(token), record) << token;
    }
}

TEST(Commands, WorksPutTheirCompletingTokenBehindTheirPauses) {
    struct Case {
        std::string_view token;
        char surface;
        std::string program;
    };
    // The longest row still fits the line: 11 characters of prefix, 38 pauses at 2 characters each
    // and "VERSCHIEBE:o,x" make 101. For zerst the ground sets the price, 3 pauses on '+' and 13
    // on 'w' or 'm'; on '.' and 'd' nothing is queued at all.
    const Case cases[] = {
        {"pfad", '.', pauses(8) + "PFAD,x"},
        {"mauer", '.', pauses(23) + "MAUER,x"},
        {"bruecke", '.', pauses(38) + "BRUECKE,x"},
        {"falle", '.', pauses(18) + "FALLE,x"},
        {"verschiebe:o", '.', pauses(38) + "VERSCHIEBE:o,x"},
        {"verschiebe", '.', pauses(38) + "VERSCHIEBE,x"},
        {"zerst", '+', pauses(3) + "ZERST,x"},
        {"zerst", 'w', pauses(13) + "ZERST,x"},
        {"zerst", 'm', pauses(13) + "ZERST,x"},
        {"zerst", '.', "x"},
        {"zerst", 'd', "x"},
    };
    for (const Case& c : cases) {
        CommandFixture f;
        f.state->surface(5, 5) = c.surface;
        f.run(c.token);
        EXPECT_EQ(f.program(), c.program) << c.token << " on " << c.surface;
        // Starting a work is silent, and so is zerst on ground where there is nothing to do.
        EXPECT_THAT(f.messages(1), IsEmpty()) << c.token;
    }
}

TEST(Commands, CompletingTokensChangeTheGroundWhenTheClanIsLargeEnough) {
    struct Case {
        std::string_view token;
        int people;
        char surface, underlay;
        char surfaceAfter;
    };
    // The rows sit on both sides of each limit: 199 and 200 people for MAUER, 499 and 500 for
    // BRUECKE, while PFAD and ZERST succeed with one person. Where the size suffices but the
    // ground does not fit, the letter stays as it was. BRUECKE needs 'w', either on the surface or
    // saved beneath a mark.
    const Case cases[] = {
        {"PFAD", 1, '.', '.', '+'},    {"PFAD", 1, 'a', '.', '+'},     {"PFAD", 1, 'c', '.', 'c'},
        {"MAUER", 199, '.', '.', '.'}, {"MAUER", 200, '.', '.', 'm'},  {"MAUER", 200, '+', '.', 'm'},
        {"MAUER", 200, 'l', '.', 'l'}, {"MAUER", 200, 'd', '.', 'd'},  {"MAUER", 200, 'w', '.', 'w'},
        // Under a battle, a sprung trap or a fire the saved ground decides.
        {"MAUER", 200, 'k', 'w', 'k'}, {"MAUER", 200, 'k', '.', 'm'},  {"MAUER", 200, 'f', 'd', 'f'},
        {"BRUECKE", 499, 'w', '.', 'w'}, {"BRUECKE", 500, 'w', '.', 'b'}, {"BRUECKE", 500, '.', '.', '.'},
        {"BRUECKE", 500, 'h', 'w', 'b'},
        {"ZERST", 1, '+', '.', '.'},   {"ZERST", 1, 'w', '.', '.'},    {"ZERST", 1, 'm', '.', '.'},
        {"ZERST", 1, 'l', '.', 'l'},   {"ZERST", 1, 'b', '.', 'b'},
    };
    for (const Case& c : cases) {
        CommandFixture f;
        f.clan().setPeople(c.people);
        f.state->surface(5, 5) = c.surface;
        // Both layers are set because a mark such as 'k' on the surface says nothing about the
        // land itself; that letter has to come from the underlay.
        f.state->underlay(5, 5) = c.underlay;
        f.run(c.token);
        EXPECT_EQ(f.state->surface(5, 5), c.surfaceAfter) << c.token << " " << c.people << " " << c.surface;
    }
}

TEST(Commands, ATrapNeedsFiftyPeopleAndGroundThatTakesIt) {
    struct Case {
        int people;
        char surface, underlay;
        bool set;
        char surfaceAfter;
    };
    // The people limit is tested at 49 and 50 on the same ground. In the later rows, k over c
    // succeeds and shows 'c' again, while k over w fails and keeps its 'k': the mark is lifted
    // only when the trap is really set.
    const Case cases[] = {
        {49, '.', '.', false, '.'}, {50, '.', '.', true, '.'},  {50, '+', '.', true, '+'},
        {50, 'l', '.', false, 'l'}, {50, 'w', '.', false, 'w'}, {50, 'd', '.', true, 'd'},
        // The saved ground under a mark goes back to the surface before the trap takes the
        // underlay; a mark under a mark reads as open land.
        {50, 'k', 'c', true, 'c'},  {50, 'h', '+', true, '+'},  {50, 'k', 'h', true, '.'},
        {50, 'k', 'w', false, 'k'}, {50, 'h', 'l', false, 'h'},
        // A burning field takes no trap, nor does one whose saved ground is a fire.
        {50, 'f', '.', false, 'f'}, {50, 'k', 'f', false, 'k'},
    };
    for (const Case& c : cases) {
        CommandFixture f;
        f.clan().setPeople(c.people);
        f.state->surface(5, 5) = c.surface;
        f.state->underlay(5, 5) = c.underlay;
        f.run("FALLE");
        const std::string label = fmt::format("{} people on {}/{}", c.people, c.surface, c.underlay);
        EXPECT_EQ(f.state->surface(5, 5), c.surfaceAfter) << label;
        if (c.set) {
            // A set trap lives in the underlay as 'f', with the ordinary ground still showing
            // above it. The same letter on the surface is a fire, so the layer decides which of
            // the two is meant.
            EXPECT_EQ(f.state->underlay(5, 5), 'f') << label;
            EXPECT_THAT(f.messages(1), ElementsAre("Auf Feld ae005 wurde eine Falle gestellt.")) << label;
            // The next evaluation keeps the trap hidden instead of raising it as a fire.
            initEvaluation(*f.state);
            EXPECT_EQ(f.state->surface(5, 5), c.surfaceAfter) << label;
            EXPECT_EQ(f.state->underlay(5, 5), 'f') << label;
        } else {
            // A refusal must leave both layers alone; restoring the saved ground before testing it
            // would wipe out the mark even though no trap was set.
            EXPECT_EQ(f.state->underlay(5, 5), c.underlay) << label;
            EXPECT_THAT(f.messages(1), IsEmpty()) << label;
        }
    }
}

TEST(Commands, StanceTakesTheFirstCharacterOfTheArgumentWhenItIsOne) {
    // Further characters are ignored, so angriff sets 'a'. An unknown letter, an empty argument
    // and the capital A all end at 'v' instead of keeping the previous stance.
    const std::pair<std::string_view, char> cases[] = {
        {"bef:v", 'v'}, {"bef:a", 'a'}, {"bef:f", 'f'}, {"bef:n", 'n'}, {"bef:s", 's'},
        {"bef:angriff", 'a'}, {"bef:x", 'v'}, {"bef:", 'v'}, {"bef::", 'v'}, {"bef:A", 'v'},
    };
    for (const auto& [token, stance] : cases) {
        CommandFixture f;
        f.run(token);
        EXPECT_EQ(f.clan().stance(), stance) << token;
    }
}

TEST(Commands, AllianceTogglesAndOnlyForPlayersOfTheGame) {
    CommandFixture f;
    // Position n of this text stands for player n, so the order for player 3 flips the third
    // character, and repeating it flips it back.
    f.state->player(1).allies = "000000000000";
    f.run("bund:3");
    EXPECT_EQ(f.state->player(1).allies.view(), "001000000000");
    f.run("bund:3");
    EXPECT_EQ(f.state->player(1).allies.view(), "000000000000");
    // The game has 3 players although the text has 12 places, so 4 must be refused like 0 and 13;
    // a check against the length of the text would let 4 through.
    for (std::string_view bad : {"bund:0", "bund:4", "bund:13", "bund:-1", "bund:", "bund:x", "bund:999999999999"})
        f.run(bad);
    EXPECT_EQ(f.state->player(1).allies.view(), "000000000000");
    // Anything but '0' counts as an alliance to end; a short string is filled up.
    f.state->player(1).allies = "1?";
    // Traced from "1?": the order for player 2 turns '?' into '0', giving "10"; the order for
    // player 3 finds no third place, fills it up and sets it, giving "101".
    f.run("bund:2");
    f.run("bund:3");
    EXPECT_EQ(f.state->player(1).allies.view(), "101");
    EXPECT_THAT(f.messages(1), IsEmpty());
}

TEST(Commands, GrowthRateChangesAreMarkedOncePerRound) {
    struct Case {
        int rate;
        std::vector<std::string_view> tokens;
        int after;
    };
    // An accepted change adds 100 to the new rate as the mark: 14 goes to 15 and is stored as 115.
    // A stored value of 100 or more blocks further changes, so plus followed by minus still ends
    // at 115. At the limits 5 and 15 the step outwards is ignored and leaves no mark, so 5 can
    // still rise to 106.
    const Case cases[] = {
        {14, {"vrate:+"}, 115},
        {15, {"vrate:+"}, 15},
        {12, {"vrate:-"}, 111},
        {6, {"vrate:-"}, 105},
        {5, {"vrate:-"}, 5},
        {5, {"vrate:+"}, 106},
        {14, {"vrate:+", "vrate:+"}, 115},
        {14, {"vrate:+", "vrate:-"}, 115},
        {12, {"vrate:-", "vrate:+"}, 111},
        {12, {"vrate:x", "vrate:", "vrate"}, 12},
        {100, {"vrate:+"}, 100},
    };
    for (const Case& c : cases) {
        CommandFixture f;
        f.state->player(1).growthRate = c.rate;
        for (std::string_view token : c.tokens) f.run(token);
        EXPECT_EQ(f.state->player(1).growthRate, c.after) << c.rate << " " << c.tokens.front();
    }
}

TEST(Commands, PercentagesOfASettlementAreSetByItsOwnerOnly) {
    CommandFixture f;
    const int s = f.addSettlement("ae005", 1);
    f.run("acker:30");
    f.run("waffen:100");
    EXPECT_EQ(f.state->settlement(s).maxFarmPercent(), 30);
    EXPECT_EQ(f.state->settlement(s).weaponPercent(), 100);
    // 100 does not fit the two characters of this column, so the record holds 99 there while the
    // getter still answers 100.
    EXPECT_EQ(f.state->settlement(s).text().slice(43, 2), "99");
    f.run("acker:0");
    // Zero is a valid share and has to be stored, unlike the arguments below that hold no number.
    EXPECT_EQ(f.state->settlement(s).maxFarmPercent(), 0);
    // Out of range, negative, huge or no number at all: ignored without a word.
    for (std::string_view bad : {"acker:-1", "acker:101", "acker:999999999999", "acker:", "acker:x", "acker",
                                 "waffen:-5", "waffen:", "waffen:abc"})
        f.run(bad);
    EXPECT_EQ(f.state->settlement(s).maxFarmPercent(), 0);
    EXPECT_EQ(f.state->settlement(s).weaponPercent(), 100);
    EXPECT_THAT(f.messages(1), IsEmpty());

    // The same orders now meet a foreign settlement and then a field with none. Unlike a bad
    // number, both cases are reported, and the expected messages follow the order of the runs.
    f.state->settlement(s).setOwner(2);
    f.run("acker:20");
    f.run("waffen:20");
    f.clan().setPosition("ae004");
    f.run("acker:20");
    f.run("waffen:20");
    EXPECT_THAT(f.messages(1), ElementsAre("Ackerzahl auf ae005 : Die Siedlung geh\xf6rt dir nicht.",
                                           "Proz.Waffen auf ae005 : Die Siedlung geh\xf6rt dir nicht.",
                                           "Ackerzahl auf ae004 : Dort ist keine Siedlung.",
                                           "Proz.Waffen auf ae004 : Dort ist keine Siedlung."));
    // Still 0 from before the change of owner, so the refused order for 20 wrote nothing.
    EXPECT_EQ(f.state->settlement(s).maxFarmPercent(), 0);
}

TEST(Commands, ACallReachesEveryOtherRealmWithAClanOnTheTargetOnce) {
    CommandFixture f;
    f.state->player(1).playerName = "Anna";
    // Two clans of one realm stand on the target, yet their player must receive a single message.
    // The target af006 is one column and one row from the caller, so diagonal neighbours are
    // within reach.
    f.addClan(2, "af006", 10);
    f.addClan(2, "af006", 20);
    f.addClan(3, "ae007", 30);  // two rows away
    f.addClan(1, "af006", 40);  // the caller's own realm hears nothing
    f.run("rufe:af006:kommt her: sofort");
    f.run("rufe:ae007:zu weit");
    // Empty, off-map and missing targets are dropped silently: the caller gets no message either.
    f.run("rufe::");
    f.run("rufe:zz999:x");
    f.run("rufe");
    EXPECT_THAT(f.messages(2), ElementsAre("af006 : Message von Anna (ae005) : kommt her: sofort"));
    EXPECT_THAT(f.messages(3), IsEmpty());
    EXPECT_THAT(f.messages(1), IsEmpty());
}

struct BuildCase {
    std::string_view name;
    int wood, stone;
    // These clans join clan 1 on the field: those of player 1 add to the head count, while those
    // of another player can stop the building.
    std::vector<std::pair<int, int>> clans;  // player, people on ae005 besides clan 1
    int ownPeople;
    std::string message;
};

TEST(Commands, BuildingIsRefusedWithoutStocksPeopleOrTheFieldToOneself) {
    // Building costs 2 wood and 1 stone and needs 80 people, so each refusal lies one short of a
    // limit. The head count covers all clans of the realm on the field: 60 + 20 is enough. A
    // foreign clan blocks with a single person but not with 0.
    const BuildCase cases[] = {
        {"no wood", 1, 5, {}, 100, "Bauen auf ae005 : Du hast nicht gen\xfcgend Holz !"},
        {"no stone", 2, 0, {}, 100, "Bauen auf ae005 : Du hast nicht gen\xfcgend Steine !"},
        {"79 people", 2, 1, {}, 79, "Bauen auf ae005 : Du hast dort weniger als 80 Leute."},
        {"a foreign clan", 2, 1, {{2, 1}}, 100, "Bauen auf ae005 : Du bist nicht alleine dort."},
        {"a foreign clan without people", 2, 1, {{2, 0}}, 100, "Auf ae005 wurde eine neue Siedlung gegr\xfcndet."},
        {"80 people", 2, 1, {}, 80, "Auf ae005 wurde eine neue Siedlung gegr\xfcndet."},
        {"60 and 20 people", 2, 1, {{1, 20}}, 60, "Auf ae005 wurde eine neue Siedlung gegr\xfcndet."},
    };
    for (const BuildCase& c : cases) {
        CommandFixture f;
        f.state->player(1).wood = c.wood;
        f.state->player(1).stone = c.stone;
        f.clan().setPeople(c.ownPeople);
        for (auto [player, people] : c.clans) f.addClan(player, "ae005", people);
        f.run("baue");
        EXPECT_THAT(f.messages(1), ElementsAre(c.message)) << c.name;
        // The success text begins with "Auf " and the refusals with "Bauen auf", so the start of
        // the expected message tells which set of effects to check.
        const bool built = c.message.rfind("Auf ", 0) == 0;
        EXPECT_EQ(f.state->settlementCount, built ? 1 : 0) << c.name;
        EXPECT_EQ(f.state->player(1).wood, built ? c.wood - 2 : c.wood) << c.name;
        // The 19 pauses follow the building and no completing token stands behind them: the
        // settlement exists at once, and the clan merely spends the time afterwards.
        EXPECT_EQ(f.program(), built ? pauses(19) + "x" : "x") << c.name;
    }
}

TEST(Commands, FoundingASettlementWritesItsRecord) {
    CommandFixture f;
    // With one name in the list, the name of the new settlement is known in advance.
    f.dir.write("dorf01.txt", "1\r\nLindenh\xf6h\r\n");
    f.state->player(1).woodUse = 3;
    // A non-zero letter is planted here so that the later check for '0' proves that founding
    // clears it.
    f.state->magic(5, 5) = '7';
    f.run("baue");
    ASSERT_EQ(f.state->settlementCount, 1);
    const SettlementRecord& s = f.state->settlement(1);
    // The name column is padded with blanks: 9 letters and 16 blanks make 25 characters. The name
    // itself is read back without that padding.
    EXPECT_EQ(s.text().view(), "ae005010050010  Lindenh\xf6h" + std::string(16, ' ') + "00500000000000");
    EXPECT_EQ(s.name(), "Lindenh\xf6h");
    for (int slot = 1; slot <= SettlementRecord::kFieldSlots; ++slot) EXPECT_EQ(s.fields[slot], "-----");
    EXPECT_EQ(f.state->surface(5, 5), 'l');
    EXPECT_EQ(f.state->magic(5, 5), '0');
    const PlayerState& p = f.state->player(1);
    // Stocks fall and the use counters rise by the same amounts: wood goes from 10 to 8 and its
    // use from 3 to 5, so the cost is added to earlier use instead of replacing it.
    EXPECT_EQ(p.wood, 8);
    EXPECT_EQ(p.woodUse, 5);
    EXPECT_EQ(p.stone, 9);
    EXPECT_EQ(p.stoneUse, 1);
    // A second order on the same field finds the settlement.
    f.run("baue");
    EXPECT_EQ(f.messages(1).back(), "Bauen auf ae005 : Dort ist bereits eine Siedlung !");
}

TEST(Commands, BuildingNextToASettlementAddsAFieldUpTo24) {
    CommandFixture f;
    // The owner of the adjoining settlement does not matter: player 1 pays and works, and the
    // field joins the settlement of player 2.
    const int s = f.addSettlement("ad005", 2);  // west of the clan, another realm's
    f.run("baue");
    EXPECT_THAT(f.messages(1), ElementsAre("Auf ae005 wurde ein Siedlungsfeld angelegt."));
    EXPECT_EQ(f.state->settlement(s).extent(), 2);
    EXPECT_EQ(f.state->settlement(s).fields[1], "ae005");
    EXPECT_EQ(f.state->surface(5, 5), 'd');
    // Marking the map is not enough; the field must also be found through the record, or later
    // lookups would treat it as nobody's.
    EXPECT_EQ(settlementCovering(*f.state, 5, 5), s);
    f.run("baue");
    EXPECT_EQ(f.messages(1).back(), "Bauen auf ae005 : Dort ist bereits ein Siedlungsfeld !");

    // A settlement with 24 settlement fields takes no more.
    CommandFixture full;
    const int t = full.addSettlement("ad005", 1);
    // Extent 25 is the centre plus 24 fields. The slots stay unfilled, so the refusal has to come
    // from the count alone.
    full.state->settlement(t).setExtent(25);
    full.run("baue");
    EXPECT_THAT(full.messages(1), ElementsAre("Siedlungsfeld auf ae005 : Max. 24 pro Siedlung !"));
    CommandFixture almost;
    const int u = almost.addSettlement("ad005", 1);
    almost.state->settlement(u).setExtent(24);
    almost.run("baue");
    EXPECT_THAT(almost.messages(1), ElementsAre("Auf ae005 wurde ein Siedlungsfeld angelegt."));
    // From 24 the last field is accepted and lands in slot 24, the highest one a full settlement
    // uses.
    EXPECT_EQ(almost.state->settlement(u).extent(), 25);
    EXPECT_EQ(almost.state->settlement(u).fields[24], "ae005");
}

TEST(Commands, ANewSettlementKeepsItsDistanceFromOthers) {
    // Another settlement's field two columns away refuses; three columns away is allowed.
    for (int gap : {2, 3}) {
        CommandFixture f;
        const int s = f.addSettlement("aa005", 2);
        // The centre at aa005 is four columns from the clan, far enough by itself, so the added
        // field decides: a gap of 2 puts it in column 3, a gap of 3 in column 2.
        f.addField(s, formatCoord(5 - gap, 5));
        f.run("baue");
        // The literal is split after \xe4 because the following c is a hexadecimal digit and would
        // otherwise be read as part of the escape.
        EXPECT_THAT(f.messages(1), ElementsAre(gap == 2 ? "Bauen auf ae005 : Der Abstand zur n\xe4"
                                                          "chsten Siedlung ist zu gering."
                                                        : "Auf ae005 wurde eine neue Siedlung gegr\xfcndet."))
            << gap;
    }
    // A field added to one settlement must keep the distance from every other one.
    CommandFixture f;
    // ad005 adjoins the building place and could take the field, but ag003 is just two columns and
    // two rows away. Exempting the adjoining settlement from the distance rule must not exempt the
    // other one.
    f.addSettlement("ad005", 1);
    f.addSettlement("ag003", 2);
    f.run("baue");
    EXPECT_THAT(f.messages(1), ElementsAre("Siedlungsfeld auf ae005 : Der Abstand zur n\xe4"
                                           "chsten Siedlung ist zu gering."));
    // So do quarries and water.
    CommandFixture quarry;
    quarry.state->surface(5, 5) = 'c';
    quarry.run("baue");
    EXPECT_THAT(quarry.messages(1), ElementsAre("Bauen auf ae005 : Der Abstand zur n\xe4"
                                                "chsten Siedlung ist zu gering."));
}

TEST(Commands, TheSettlementTableHoldsAtMost200) {
    // 200 is the full table, refused before anything is written. A count of -1 is treated as an
    // empty table, so the new settlement gets number 1 rather than 0.
    for (int count : {200, -1}) {
        CommandFixture f;
        f.state->settlementCount = count;
        // The records hold the plain template instead of placed settlements, so the full table is
        // refused for its count and not for a neighbour's distance.
        for (int s = 1; s <= 200; ++s) f.state->settlement(s) = SettlementRecord::fromTemplate();
        f.run("baue");
        if (count == 200) {
            EXPECT_THAT(f.messages(1), ElementsAre("Siedlung auf ae005 gr\xfcnden : Zu viele Siedlungen !"));
            EXPECT_EQ(f.state->settlementCount, 200);
        } else {
            EXPECT_EQ(f.state->settlementCount, 1);
            EXPECT_EQ(f.state->settlement(1).position(), "ae005");
        }
    }
}

TEST(Commands, GivingUpAnOwnSettlementRemovesItAtOnce) {
    CommandFixture f;
    const int first = f.addSettlement("ae005", 1, 1);
    f.addField(first, "ae006");
    const int second = f.addSettlement("ab002", 2);
    f.addField(second, "ab003");
    f.run("zerst");
    EXPECT_EQ(f.state->settlementCount, 1);
    // The record behind the removed one moves up from number 2 to 1 together with its field list.
    // A settlement number kept from before the removal therefore no longer names the same
    // settlement.
    EXPECT_EQ(f.state->settlement(1).position(), "ab002");
    EXPECT_EQ(f.state->settlement(1).fields[1], "ab003");
    EXPECT_EQ(settlementCovering(*f.state, 2, 3), 1);
    // The old field still shows 'd' on the map but belongs to no settlement any more, so the
    // letter alone is no proof of cover.
    EXPECT_EQ(settlementCovering(*f.state, 5, 6), 0);
    EXPECT_EQ(f.state->surface(5, 5), '.');
    EXPECT_EQ(f.state->surface(5, 6), 'd');  // the fields stay marked
    EXPECT_EQ(f.program(), "x");

    // Someone else's settlement stays.
    CommandFixture foreign;
    foreign.addSettlement("ae005", 2);
    foreign.run("zerst");
    EXPECT_EQ(foreign.state->settlementCount, 1);
    EXPECT_EQ(foreign.state->surface(5, 5), 'l');
}

TEST(Commands, AnArtefactTurnsTheFieldIntoNewGround) {
    CommandFixture none;
    none.run("bibedi babedi bu");
    // Without an artefact the order costs no time: the program is unchanged.
    EXPECT_THAT(none.messages(1), ElementsAre("Feld ae005 : Du hast kein Artefakt !"));
    EXPECT_EQ(none.program(), "x");

    for (std::uint32_t seed = 1; seed <= 40; ++seed) {
        CommandFixture f;
        f.state->player(1).artefactCount = 2;
        f.random.seed(seed);
        // The copy is taken after seeding and before the run, so it yields the same draw the
        // command will make. This holds as long as upTo(100) is the first number the command asks
        // for.
        Random copy = f.random;
        const int r = copy.upTo(100);
        f.run("bibedi babedi bu");
        // The thresholds are tested from the top down: a draw of 80 misses 91, reaches 76 and
        // gives 'c', while 45 misses them all and leaves open land.
        const char expected = r >= 91 ? 'w' : r >= 76 ? 'c' : r >= 61 ? 'g' : r >= 46 ? 'e' : '.';
        EXPECT_EQ(f.state->surface(5, 5), expected) << r;
        EXPECT_EQ(f.state->player(1).artefactCount, 1);
        ASSERT_EQ(f.messages(1).size(), 1u);
        EXPECT_EQ(f.program(), pauses(19) + "x");
    }
}

TEST(Commands, MovingASettlementRebuildsItAroundTheNewCentre) {
    CommandFixture f;
    const int s = f.addSettlement("ae005", 1);
    f.addField(s, "ad005");
    f.addField(s, "ae004");
    f.addField(s, "ae003");  // beyond the shrinking's reach
    f.run("VERSCHIEBE:o");
    EXPECT_THAT(f.messages(1), ElementsAre("Siedlung auf ae005 wurde verschoben."));
    const SettlementRecord& r = f.state->settlement(s);
    EXPECT_EQ(r.position(), "af005");
    // Three fields before, three after: the move keeps the size, and the extent of 4 includes the
    // centre.
    EXPECT_EQ(r.extent(), 4);
    EXPECT_EQ(f.state->surface(6, 5), 'l');
    EXPECT_EQ(f.state->magic(6, 5), '0');
    EXPECT_EQ(f.state->surface(5, 5), 'd');  // the old centre, open land, is taken again first
    // The list names the fields the settlement covers now; the old ones are open land.
    EXPECT_EQ(r.fields[1], "ae004");
    EXPECT_EQ(r.fields[2], "ae005");
    EXPECT_EQ(r.fields[3], "ae006");
    EXPECT_EQ(r.fields[4], "-----");
    // Even ae003, which did not adjoin the old centre, must be released on the map as well as in
    // the record.
    for (auto [x, y] : {std::pair{4, 5}, {5, 3}}) {
        EXPECT_EQ(f.state->surface(x, y), '.') << x << "," << y;
        EXPECT_EQ(settlementCovering(*f.state, x, y), 0) << x << "," << y;
    }
    for (auto [x, y] : {std::pair{5, 4}, {5, 5}, {5, 6}, {6, 5}}) EXPECT_EQ(settlementCovering(*f.state, x, y), s);
    // The clan stays where it was.
    EXPECT_EQ(f.clan().position(), "ae005");
}

TEST(Commands, AnUnknownDirectionRebuildsTheFieldsAroundTheSameCentre) {
    // The whole argument has to be a known direction, so "ost" does not count as "o", unlike bef,
    // which looks at the first letter alone.
    for (std::string_view token : {"VERSCHIEBE:x", "VERSCHIEBE", "VERSCHIEBE:ost"}) {
        CommandFixture f;
        const int s = f.addSettlement("ae005", 1);
        f.addField(s, "af006");
        f.addField(s, "ae007");
        f.run(token);
        EXPECT_THAT(f.messages(1), ElementsAre("Siedlung auf ae005 wurde verschoben.")) << token;
        const SettlementRecord& r = f.state->settlement(s);
        EXPECT_EQ(r.position(), "ae005");
        EXPECT_EQ(r.extent(), 3);
        EXPECT_EQ(f.state->surface(5, 5), 'l');
        // The two fields are chosen afresh around the centre, so af006 and ae007 give way to ad004
        // and ad005 while the extent stays 3.
        EXPECT_EQ(r.fields[1], "ad004");
        EXPECT_EQ(r.fields[2], "ad005");
        EXPECT_EQ(f.state->surface(5, 7), '.') << token;
        EXPECT_EQ(settlementCovering(*f.state, 5, 7), 0);
    }
}

TEST(Commands, MovingASettlementIsRefused) {
    CommandFixture water;
    water.addSettlement("ae005", 1);
    // A battle mark hides the water north of the centre, so the refusal shows that the saved
    // ground is asked and not the visible letter.
    water.state->surface(5, 4) = 'k';
    water.state->underlay(5, 4) = 'w';
    water.run("VERSCHIEBE:n");
    EXPECT_THAT(water.messages(1), ElementsAre("Siedlung verschieben auf ae005 : Nicht ins Wasser."));
    EXPECT_EQ(water.state->settlement(1).position(), "ae005");

    CommandFixture foreign;
    foreign.addSettlement("ae005", 2);
    foreign.run("VERSCHIEBE:n");
    // Away from the settlement the same order fails for a different reason, so the first message
    // is about ownership and the second about the empty field.
    foreign.clan().setPosition("ad005");
    foreign.run("VERSCHIEBE:n");
    EXPECT_THAT(foreign.messages(1),
                ElementsAre("Siedlung verschieben auf ae005 : Die Siedlung geh\xf6rt dir nicht.",
                            "Siedlung verschieben auf ad005 : Dort ist keine Siedlung."));
    EXPECT_EQ(foreign.state->settlement(1).position(), "ae005");
}

TEST(Commands, ASettlementMovedUnderABattleKeepsItsCentreInTheUnderlay) {
    CommandFixture f;
    f.addSettlement("ae005", 1);
    f.state->surface(5, 4) = 'k';
    f.run("VERSCHIEBE:n");
    EXPECT_EQ(f.state->settlement(1).position(), "ae004");
    EXPECT_EQ(f.state->surface(5, 4), 'k');
    // The new centre is written below the mark, which stays in place. Writing 'l' to the surface
    // would erase the battle, and settlementAt has to look beneath the mark to find the
    // settlement.
    EXPECT_EQ(f.state->underlay(5, 4), 'l');
    EXPECT_EQ(settlementAt(*f.state, 5, 4), 1);
}

// Whole rounds of orders of every shape: nothing breaks, the lists and tables keep their limits.
TEST(Commands, BadArgumentsThroughTheStepLoopBreakNothing) {
    test::EvaluationFixture f(9, 9, 3);
    f.addClan(1, "ae005", 900);
    f.addClan(2, "ae006", 900);
    // Ample stocks keep the orders from ending early at a refusal for lack of wood, stone or
    // artefacts.
    for (int p = 1; p <= 2; ++p) {
        f.state->player(p).wood = 1000;
        f.state->player(p).stone = 1000;
        f.state->player(p).artefactCount = 1000;
    }
    // One place in the table is left, so repeated building orders run into the limit. The 199
    // records share the far corner ai009, four columns and rows away from the first clan, so their
    // distance does not forbid building there.
    f.state->settlementCount = 199;
    for (int s = 1; s <= 199; ++s) {
        SettlementRecord r = SettlementRecord::fromTemplate();
        r.setPosition("ai009");
        f.state->settlement(s) = r;
    }
    const std::string bad =
        ",acker:,acker:-1,acker:999999999999,bund:0,bund:13,verschiebe:x,rufe::,rufe:ae006:,waffen:-7,bef:,"
        "vrate:,baue,VERSCHIEBE:,zerst,bibedi babedi bu,rufe:ae006:,falle,FALLE,MAUER,ZERST,baue";
    MoveLines& table = f.state->moveLines[1];
    table[0] = "00001,alle" + bad;
    table[1] = "00001,alle,baue,o,baue,s,baue,w,baue,n,baue";
    // 60 more clans call over to the next field, 9 times each: more than a list holds.
    for (int c = 2; c <= 61; ++c) {
        f.addClan(1, "ae005", 10);
        std::string text = fmt::format("{:05d},alle", c);
        // One call takes 13 characters with its comma, so 10 + 9 * 13 makes 127; a tenth would
        // bring the line to 140.
        for (int i = 0; i < 9; ++i) text += ",rufe:ae006:x";
        table[c] = text;
    }
    // Rows 0 to 61 are in use, so the end marker belongs directly behind them.
    table[62] = kEndMarker;
    f.setLines(2, {"00001,alle" + bad});
    runActions(f.ctx);
    // 60 clans with 9 calls each offer 540 messages to player 2. Equality shows that the list was
    // really filled and then stopped at its limit, where a mere upper bound would also pass with
    // no message delivered.
    EXPECT_EQ(f.state->player(2).messages.count, kMaxMessages);
    EXPECT_LE(f.state->player(1).messages.count, kMaxMessages);
    EXPECT_LE(f.state->settlementCount, kMaxSettlements);
    // Works push pauses into lines that are already long, so the length is checked after the whole
    // run for both players.
    for (int p = 1; p <= 2; ++p)
        for (const auto& line : f.state->moveLines[p]) EXPECT_LE(line.size(), kMoveLineLength);
}

}  // namespace
}  // namespace torvinel
