/*
 * Runs the evaluation's early phases one at a time and then as a whole, through files in a scratch
 * folder. The fixture's context ties together one state, the folder, a seeded generator and
 * recording sinks, so a test sets order lines, calls a phase and reads back messages, remaining
 * lines, pauses and notices. Index 0 stands for the game master, whose lines are treated
 * differently from the players'. The whole runs start from a round file and end either with the
 * next round's file or with a notice and a false result.
 */
#include "evaluation/evaluation.h"

#include <limits>

#include <gtest/gtest.h>

#include "evaluation/phases.h"
#include "state/move_files.h"
#include "state/round_file.h"
#include "support/test_support.h"

namespace torvinel {
namespace {

// A 5 × 5 island with three players, Anna, Bert and Cora, and move lines set by hand.
struct Evaluation : ::testing::Test {
    // Bert gets no real name, while Anna and Cora can be addressed by either name. Every line
    // table, the game master's included, starts with an end marker, so a test sets just the lines
    // it needs.
    Evaluation() {
        state->player(1).playerName = "Anna";
        state->player(1).realName = "Anna Real";
        state->player(2).playerName = "Bert";
        state->player(3).playerName = "Cora";
        state->player(3).realName = "Cora Real";
        for (int p = 0; p <= 3; ++p) setLines(p, {});
    }

    // Replaces the lines from index 0 and ends them with the marker; older text behind it stays
    // but is not read. The list must leave room for the marker. An empty list puts the marker into
    // the first two lines.
    void setLines(int p, std::initializer_list<std::string_view> lines) {
        int i = 0;
        for (std::string_view line : lines) state->moveLines[p][i++] = line;
        state->moveLines[p][i] = kEndMarker;
        if (i == 0) state->moveLines[p][1] = kEndMarker;
    }
    // Reads up to the end marker or to the table's limit, so a table filled to the last line is
    // read without overrunning.
    std::vector<std::string> lines(int p) const {
        std::vector<std::string> out;
        for (int i = 0; i < kMaxMoveLines && !isEndMarker(state->moveLines[p][i]); ++i)
            out.push_back(state->moveLines[p][i].str());
        return out;
    }
    // Message entries count from 1, and count is the index of the last one.
    std::vector<std::string> messages(int p) const {
        const MessageList& list = state->player(p).messages;
        std::vector<std::string> out;
        for (int i = 1; i <= list.count; ++i) out.push_back(list.entries[i].str());
        return out;
    }

    // Members are built in this order: the folder object needs the scratch path, and the context
    // at the end takes everything above it. The same folder serves as game folder and list folder.
    test::ScratchDir dir;
    DataFolder game{dir.path()};
    std::unique_ptr<GameState> state = test::makeState(5, 5, 3);
    Random random{7};
    RecordingProgress progress;
    RecordingNotices notices;
    EvaluationContext ctx{*state, game, game, random, progress, notices};
};

using Strings = std::vector<std::string>;
// This line and a line with a single space open every player's tweet list and also follow each
// message, so a list without tweets holds just this pair.
const std::string kSep = "__________________________";

TEST_F(Evaluation, PrivatePublicAndContinuedTweets) {
    // A text starting with '&' continues the message before it: it goes under the same heading,
    // without the '&'.
    setLines(1, {"Tweet:Bert:Hallo Bert", "Tweet:Bert:&zweite Zeile", "aa001,0010,n"});
    setLines(2, {"Tweet:alle:An alle", "Tweet:alle:&weiter"});
    setLines(0, {"Tweet:Cora Real:vom Spielleiter"});
    copyTweets(ctx);

    EXPECT_EQ(messages(1), (Strings{kSep, " ", "*** Public Message :", "    An alle", "    weiter", kSep, " "}));
    // Messages arrive in the order of their senders, so Anna's private one precedes Bert's public
    // one. Bert also receives his own public message.
    EXPECT_EQ(messages(2), (Strings{kSep, " ", "*** Private Message :", "    Hallo Bert", "    zweite Zeile", kSep, " ",
                                    "*** Public Message :", "    An alle", "    weiter", kSep, " "}));
    // The game master's lines come first.
    EXPECT_EQ(messages(3), (Strings{kSep, " ", "*** Private Message :", "    vom Spielleiter", kSep, " ",
                                    "*** Public Message :", "    An alle", "    weiter", kSep, " "}));
    // Players' tweet lines are gone, the game master's stay.
    EXPECT_EQ(lines(1), (Strings{"aa001,0010,n"}));
    EXPECT_TRUE(lines(2).empty());
    EXPECT_EQ(lines(0), (Strings{"Tweet:Cora Real:vom Spielleiter"}));
    EXPECT_EQ(progress.pausedMs, 1000);
}

TEST_F(Evaluation, ARoundWithoutTweetsStillClosesEveryMessageList) {
    setLines(1, {"aa001,0010,n"});
    copyTweets(ctx);
    for (int p = 1; p <= 3; ++p) EXPECT_EQ(messages(p), (Strings{kSep, " "})) << p;
    // The game master has no list to close and stays at 0 messages.
    EXPECT_EQ(state->player(0).messages.count, 0);
    EXPECT_EQ(state->player(1).tweetCounter, 0);
}

TEST_F(Evaluation, TweetCounterCountsRoundsNotTweets) {
    setLines(1, {"Tweet:Bert:eins", "aa001,0010,n", "Tweet:Bert:zwei", "Tweet:Bert:drei"});
    state->player(1).tweetCounter = 4;
    copyTweets(ctx);
    // Three tweets in one round raise the counter by one, from 4 to 5. The order line between them
    // survives the removal.
    EXPECT_EQ(state->player(1).tweetCounter, 5);
    EXPECT_EQ(state->player(2).tweetCounter, 0);
    EXPECT_EQ(lines(1), (Strings{"aa001,0010,n"}));

    // A counter read as the largest number stays there.
    state->player(2).tweetCounter = std::numeric_limits<int>::max();
    setLines(2, {"Tweet:Anna:eins"});
    copyTweets(ctx);
    EXPECT_EQ(state->player(2).tweetCounter, std::numeric_limits<int>::max());
}

TEST_F(Evaluation, TweetLayoutEdges) {
    // Names match exactly and case-sensitively; the first matching player wins; a line
    // without a second colon sends nothing but is removed; "tweet" in small letters is no tweet.
    state->player(3).realName = "Bert";
    setLines(1, {"Tweet:bert:klein", "Tweet:Bert:an Bert", "Tweet:kein Doppelpunkt", "tweet:Bert:kein Tweet",
                 "Tweet:Cora:a:b"});
    copyTweets(ctx);
    // "bert" matches no player, so that text goes out as a public message. "Bert" is player 2's
    // name and player 3's real name; player 2 is found first and player 3 gets nothing from it.
    EXPECT_EQ(messages(2), (Strings{kSep, " ", "*** Public Message :", "    klein", kSep, " ", "*** Private Message :",
                                    "    an Bert", kSep, " "}));
    // The text runs from the second colon to the end of the line, so later colons stay in it.
    EXPECT_EQ(messages(3), (Strings{kSep, " ", "*** Public Message :", "    klein", kSep, " ", "*** Private Message :",
                                    "    a:b", kSep, " "}));
    EXPECT_EQ(lines(1), (Strings{"tweet:Bert:kein Tweet"}));
}

TEST_F(Evaluation, AlliancesAreAppliedAndTheirLinesRemoved) {
    state->player(1).allies = "000";
    setLines(1, {"BUND+:Bert", "<----autogenerierter Zug---->", "AA001,0010,N", "bund*:Cora", "Bund+:Niemand",
                 "Bund+:Cora", "Bund-:Cora", "<---", "<---"});
    editAllies(ctx);
    // The lines apply in order: adding Bert gives 010, adding Cora 011, removing Cora 010 again.
    // The command word matches in any case. The '*' form and the unknown name change nothing and
    // send no message, yet their lines are removed.
    EXPECT_EQ(state->player(1).allies, "010");
    EXPECT_EQ(messages(1), (Strings{"Bert wurde als Verbündeter eingetragen."_cp, "Cora wurde als Verbündeter eingetragen."_cp,
                                    "Cora wurde als Verbündeter gelöscht."_cp}));
    // The marker of generated orders and the "<---" lines go too, and the order that is left is
    // put into small letters.
    EXPECT_EQ(lines(1), (Strings{"aa001,0010,n"}));
    // The place freed by closing up the lines reads as an end marker, so no old order can be
    // picked up behind the last one.
    EXPECT_EQ(state->moveLines[1][1], "-----");
}

TEST_F(Evaluation, AllianceWithALaterPlayerGrowsAShortAllyString) {
    // allies is as long as the player count; one that is shorter gains '0's up to the ally.
    state->player(2).allies = "";
    setLines(2, {"Bund+:Cora", "aA001,Ümlaut"});
    setLines(0, {"Bund+:Anna"});
    editAllies(ctx);
    // Cora is player 3, so two '0's are filled in before her '1'.
    EXPECT_EQ(state->player(2).allies, "001");
    // The 'A' is lowered but the 'Ü' is kept as written.
    EXPECT_EQ(lines(2), (Strings{"aa001,Ümlaut"}));
    // The game master's lines are neither applied nor changed.
    EXPECT_EQ(lines(0), (Strings{"Bund+:Anna"}));
}

TEST_F(Evaluation, InitRestoresMarkedGroundAndTidiesTheUnderlay) {
    struct Case {
        char surface, underlay, surfaceAfter, underlayAfter;
    } cases[] = {
        {'k', 'q', 'q', '.'},  // battle over forest
        {'h', 'c', 'c', '.'},  // sprung trap over a quarry
        {'y', 'g', 'g', '.'},  // artefact found on gold: the gold stays
        {'y', 'l', 'l', '.'},  // artefact found in a village
        {'.', 'x', '.', '.'},
        {'.', 'f', '.', 'f'},
        {'a', 'j', 'a', 'j'},
    };
    // Spreads the cases over the map row by row: case 6 lands in column 2, row 2. All are set
    // before the single call, so they must not share a field.
    auto fieldOf = [](int i) { return FieldXY{1 + i % 5, 1 + i / 5}; };
    for (int i = 0; i < std::ssize(cases); ++i) {
        state->surface[fieldOf(i)] = cases[i].surface;
        state->underlay[fieldOf(i)] = cases[i].underlay;
    }
    initEvaluation(*state);
    for (int i = 0; i < std::ssize(cases); ++i) {
        EXPECT_EQ(state->surface[fieldOf(i)], cases[i].surfaceAfter) << i;
        EXPECT_EQ(state->underlay[fieldOf(i)], cases[i].underlayAfter) << i;
    }
}

TEST_F(Evaluation, InitClearsMessagesSnapshotsAndPreparesTheClans) {
    PlayerState& anna = state->player(1);
    anna.messages.append("alt");
    anna.fights.append("alt");
    anna.contacts.append("alt");
    anna.clanCount = 1;
    anna.stepClanCount = 1;
    anna.stepClans[1][3] = ClanRecord::fromTemplate();
    // A snapshot outside any count, and in the game master's table: clearing has to cover the
    // whole table, not just the counted clans.
    state->player(0).stepClans[200][24] = ClanRecord::fromTemplate();
    ClanRecord& clan = anna.clans[1];
    clan = ClanRecord::fromTemplate();
    clan.setPosition("ab003");
    clan.setStepsLeft(5);
    clan.setLossPercent(40);
    clan.setCameFrom(2, "aa001");
    clan.setCameFrom(3, "aa002");
    initEvaluation(*state);
    EXPECT_EQ(anna.messages.count + anna.fights.count + anna.contacts.count, 0);
    // The text itself must be gone, not just the count reset.
    EXPECT_TRUE(anna.messages.entries[1].empty());
    EXPECT_EQ(anna.stepClanCount, 0);
    EXPECT_TRUE(anna.stepClans[1][3].text.empty());
    EXPECT_TRUE(state->player(0).stepClans[200][24].text.empty());
    EXPECT_EQ(clan.stepsLeft(), 24);
    EXPECT_EQ(clan.lossPercent(), 0);
    // The trail restarts at the clan's present position, and the later steps become five spaces,
    // the width of a coordinate.
    EXPECT_EQ(clan.cameFrom(1), "ab003");
    EXPECT_EQ(clan.cameFrom(2), "     ");
    EXPECT_EQ(clan.cameFrom(3), "     ");
    // The record is one text of fixed length, so rewriting its parts must not shift or shorten it.
    EXPECT_EQ(clan.text.size(), ClanRecord::kLength);
}

TEST_F(Evaluation, NewRoundRaisesTheRoundAndCapsGrowthRates) {
    state->round = 6;
    state->player(1).growthRate = 15;
    state->player(2).growthRate = 12;
    state->player(3).growthRate = 8;
    // Rates above 12 are cut to 12; 12 itself and lower rates stay.
    newRound(ctx);
    EXPECT_EQ(state->round, 7);
    EXPECT_EQ(state->player(1).growthRate, 12);
    EXPECT_EQ(state->player(2).growthRate, 12);
    EXPECT_EQ(state->player(3).growthRate, 8);
}

TEST_F(Evaluation, RunsEveryPhaseInOrderAndWritesTheNextRound) {
    state->round = 3;
    state->player(1).clanCount = 1;
    state->clan(1, 1) = ClanRecord::fromTemplate();
    state->clan(1, 1).setPosition("ab002");
    ASSERT_TRUE(writeRoundFile(*state, game, notices));
    dir.write(moveFileName(3, 1), "Tweet:Bert:Hallo\r\nab002,alle,o\r\n");
    // An empty file still counts as sent, so no orders are generated for this player.
    dir.write(moveFileName(3, 2), "");
    dir.write(moveFileName(3, 3), "");
    // Just the round number is set here; clans, names and orders have to come from the files
    // written above.
    auto loaded = test::makeState();
    loaded->round = 3;
    EvaluationContext run(*loaded, game, game, random, progress, notices);
    ASSERT_TRUE(runEvaluation(run));

    // Merging and updating the clans appear twice, before and after the round is raised. The
    // heading for the end comes last, so it also shows that no phase stopped the run.
    std::vector<std::string> expected = {
        "Auswertung : Spielstand laden", "Auswertung : Züge laden", "Auswertung : Auswertung initialisieren",
        "Auswertung : Tweets kopieren", "Auswertung : Verbündete editieren", "Auswertung : Züge aufbereiten",
        "Auswertung : Aktionen ausführen", "Auswertung : Sippen zusammenfassen", "Auswertung : Sippen aktualisieren",
        "Auswertung : Runde erhöhen", "Auswertung : Sippen zusammenfassen", "Auswertung : Sippen aktualisieren",
        "Auswertung : Fremde Sippen sichten", "Auswertung : Punktzahl berechnen", "Auswertung : Inselhäuptling",
        "Auswertung : Rangliste zeigen", "Auswertung : ZAT erhöhen", "Auswertung : Spielstand speichern",
        "Auswertung : Auswertung der Spieler erstellen", "Auswertung : beendet"};
    // Progress texts are published in code page 1252, while these literals are not.
    for (auto& text : expected) text = toCp1252(text);
    // Between these, phases publish headings of their own steps.
    std::vector<std::string> phases;
    for (const std::string& text : progress.texts)
        if (text.starts_with("Auswertung : ")) phases.push_back(text);
    EXPECT_EQ(phases, expected);
    // The 20 headings account for 1500 ms each and three further pauses for 1000 ms, 33000 ms
    // together. It is a lower bound, so longer pauses do not fail the test.
    EXPECT_GE(progress.pausedMs, 20 * 1500 + 3 * 1000);
    EXPECT_TRUE(notices.entries.empty());

    auto next = test::makeState();
    ASSERT_TRUE(readRoundFile(*next, 4, game, notices));
    // Entries 1 to 3 are the separator, the blank line and the heading, so the first text is entry
    // 4. Finding it here shows that messages survive into the saved round.
    EXPECT_EQ(next->player(2).messages.entries[4], "    Hallo");
    EXPECT_EQ(next->player(1).tweetCounter, 1);
}

TEST_F(Evaluation, ARoundThatDoesNotLoadIsNotEvaluated) {
    // Nothing is written from a state that did not load: no generated orders, no new round.
    state->round = 2;
    ASSERT_FALSE(runEvaluation(ctx));
    // The heading for loading the round is the last thing published.
    EXPECT_EQ(progress.texts.size(), 1u);
    ASSERT_EQ(notices.entries.size(), 1u);
    EXPECT_EQ(notices.entries[0].text, "Resultfile runde002.dat kann nicht geoeffnet werden !");
    EXPECT_TRUE(std::filesystem::is_empty(dir.path()));
}

TEST_F(Evaluation, ARoundThatCannotBeSavedFails) {
    state->round = 3;
    // Round 3 has to load, so that the run gets as far as saving round 4.
    ASSERT_TRUE(writeRoundFile(*state, game, notices));
    std::filesystem::create_directory(dir / roundFileName(4));  // in the way of the new file
    EXPECT_FALSE(runEvaluation(ctx));
    // The players' reports and the closing heading come after saving and must not follow a failed
    // save.
    EXPECT_EQ(progress.texts.back(), "Auswertung : Spielstand speichern");
    EXPECT_EQ(notices.entries.size(), 1u);
}

TEST_F(Evaluation, MoveLoadingGeneratesOrdersOnlyForMissingFilesAndKeepsTheState) {
    state->round = 2;
    // Written before wood is set to 77, so the value exists in memory alone. A reload of the round
    // during order generation would lose it.
    ASSERT_TRUE(writeRoundFile(*state, game, notices));
    dir.write(moveFileName(2, 1), "aa001,alle,n\r\n");
    dir.write(moveFileName(2, 2), "ab001,alle,s\r\n");
    dir.write(moveFileName(2, 3), "ac001,alle,o\r\n");
    // The game master sent no file: nothing is generated for him and the state stays.
    state->player(1).wood = 77;
    loadAllMoveFiles(ctx);
    EXPECT_EQ(state->player(1).wood, 77);
    // Without a file both first lines read as end markers, so the game master simply has no
    // orders.
    EXPECT_EQ(state->moveLines[0][0], "-----");
    EXPECT_EQ(state->moveLines[0][1], "-----");
    EXPECT_EQ(state->moveLines[3][0], "ac001,alle,o");
    EXPECT_EQ(progress.pausedMs, 1000);

    // A player without a file gets generated orders, read from the file they were written
    // to; generating them leaves the state as it was.
    std::filesystem::remove(dir / moveFileName(2, 2));
    loadAllMoveFiles(ctx);
    EXPECT_EQ(state->player(1).wood, 77);
    EXPECT_EQ(state->moveLines[1][0], "aa001,alle,n");
    // Generated orders start with this marker line, which editAllies later removes.
    EXPECT_EQ(state->moveLines[2][0], "<----autogenerierter Zug---->");
    EXPECT_EQ(state->moveLines[3][0], "ac001,alle,o");
}

}  // namespace
}  // namespace torvinel
