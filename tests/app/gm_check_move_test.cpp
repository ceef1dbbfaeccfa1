// The order check against the evaluation itself: a table of moves, each checked and then
// evaluated by torvinel-gm on a copy of one small game. What the evaluation refuses, the
// check flags on the same line; what it accepts, the check does not refuse.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "evaluation/order_check.h"
#include "state/result_reader.h"
#include "support/test_support.h"

namespace torvinel {
namespace {

namespace fs = std::filesystem;
using ::testing::HasSubstr;
using ::testing::IsEmpty;

// Runs the order check and the real evaluation on the same move and demands that they agree, then
// tests the check-move command by its exit status and output. The first fixture evaluates a golden
// round once for the whole suite, and each case copies the resulting round 1 into a folder of its
// own. There the move is checked, evaluated into round 2 and compared with the messages and the
// action list in the new result file. The second fixture evaluates the golden round anew for each
// test, because those tests write into the game folder.
std::vector<std::string> splitLines(const std::string& text) {
    std::vector<std::string> lines;
    std::size_t begin = 0;
    while (begin < text.size()) {
        std::size_t end = text.find('\n', begin);
        if (end == std::string::npos) end = text.size();
        std::string line = text.substr(begin, end - begin);
        if (!line.empty() && line.back() == '\r') line.pop_back();
        lines.push_back(line);
        begin = end + 1;
    }
    return lines;
}

// Every entry ends in CR LF, the last one too, and an empty entry becomes a blank line. Entry i is
// therefore line i + 1 of the move file, which the comparison by line number relies on.
std::string joinLines(const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& line : lines) text += line + "\r\n";
    return text;
}

// The messages the order preparation gives, and no other phase.
bool isPreparationMessage(std::string_view m) {
    // The phase is recognised by the German wording alone. A message that is reworded or added in
    // the preparation has to be entered here too, or the comparison of texts no longer covers it.
    return m.ends_with(" steht keine Sippe !") || m.starts_with("Leute bewegen : ") ||
           m == "Du hast zu viele Sippen !" || m.starts_with("Johoos transportieren : ") ||
           m.find(" Leute können nicht "_cp) != std::string_view::npos || m.starts_with("Magie transportieren : ");
}

// The preparation's messages that refuse the whole line (the others cut what goes along).
bool refusesTheLine(std::string_view m) {
    // A "Leute bewegen : " message that ends in " Johoos." is left out, because there the line is
    // still carried out.
    return m.ends_with(" steht keine Sippe !") || m == "Du hast zu viele Sippen !" ||
           (m.starts_with("Leute bewegen : ") && !m.ends_with(" Johoos."));
}

struct Clan {
    std::string field;
    int people = 0;
    int johoos = 0;
    int magic = 0;
};

// The golden island after its first round: Anna (player 1) has two clans, Bert two. Every
// case starts from a copy of round 1.
class CheckAgainstEvaluation : public ::testing::Test {
protected:
    // The pointers are static because this runs before any fixture object exists. The folder is
    // filled once and afterwards only copied from.
    static void SetUpTestSuite() {
        base = new test::ScratchDir;
        logs = new test::ScratchDir;
        for (const char* name : {"runde000.dat", "zug00_01.txt", "zug00_02.txt"})
            fs::copy_file(test::fixture(std::string("golden/") + name), *base / name);
        const test::GmRun run =
            test::runGm({"evaluate", base->path().string(), "--seed", "12345"}, base->path(), logs->path());
        ASSERT_EQ(run.status, 0) << run.err;
    }
    static void TearDownTestSuite() {
        delete base;
        delete logs;
        base = logs = nullptr;
    }

    // In a state read from a result file the own realm is player(0) and its clans count from 0,
    // unlike a state built for a round file, where both count from 1.
    CheckAgainstEvaluation() {
        DataFolder game(base->path());
        RecordingNotices notices;
        AllyList allies;
        readResultFile(*result, allies, 1, 1, 1, game, notices);
        const PlayerState& own = result->player(0);
        for (int c = 0; c < own.clanCount; ++c)
            clans.push_back({std::string(own.clans[c].position()), own.clans[c].people(), own.clans[c].johoos(),
                             own.clans[c].magicEnergy()});
    }

    // Checks the move, evaluates it, and compares.
    void checkAndEvaluate(const std::vector<std::string>& move) {
        SCOPED_TRACE(joinLines(move));
        test::ScratchDir dir;
        for (const char* name : {"runde001.dat", "res01_01.dat", "res01_02.dat"})
            fs::copy_file(*base / name, dir / name);
        dir.write("zug01_01.txt", joinLines(move));
        // Bert gets a file that exists but is empty, since the computer writes the moves of a
        // realm that has no move file.
        dir.write("zug01_02.txt", "");
        int error = 0;
        // The check comes before the evaluation, while the folder still ends at round 1, just as a
        // player would use it.
        const auto findings = checkMoveFile(*result, 1, DataFolder(dir.path()), "zug01_01.txt", &error);
        ASSERT_TRUE(findings);
        const test::GmRun run = test::runGm({"evaluate", dir.path().string(), "--seed", "7"}, dir.path(), logs->path());
        ASSERT_EQ(run.status, 0) << run.err;

        // The evaluation's word: the preparation's messages, in line order.
        auto after = test::makeState();
        AllyList allies;
        RecordingNotices notices;
        readResultFile(*after, allies, 2, 1, 2, DataFolder(dir.path()), notices);
        const PlayerState& own = after->player(0);
        std::vector<std::string> said;
        for (int m = 0; m < own.messages.count; ++m)
            if (isPreparationMessage(own.messages.entries[m])) said.push_back(own.messages.entries[m].str());
        messages.clear();
        for (int m = 0; m < own.messages.count; ++m) messages.push_back(own.messages.entries[m].str());

        std::vector<std::string> flagged;
        std::map<int, bool> refused;
        // Warnings are left out, since the evaluation has no message of its own to match them. All
        // refusals go into the comparison of texts, but only those that stop the whole line mark
        // it as refused.
        for (const OrderFinding& f : *findings) {
            if (f.kind != FindingKind::Refusal) continue;
            flagged.push_back(f.text);
            if (refusesTheLine(f.text)) refused[f.line] = true;
        }
        // Both the texts and their order have to agree, so a finding that is reported twice or in
        // the wrong place fails as well.
        EXPECT_EQ(flagged, said);

        // Line by line: the result lists every line as sent with what its clan did; a refused
        // line did nothing. Every command line of the table does something when accepted.
        const auto lines = splitLines(dir.read("res02_01.dat"));
        auto at = std::find(lines.begin(), lines.end(), "----Zuege und Aktionen");
        ASSERT_NE(at, lines.end());
        // Each entry takes two lines: the first begins with the number of the order's line, the
        // second tells what the clan did. The next heading ends the list, and the test on at + 1
        // keeps the pair inside the file.
        for (++at; at + 1 < lines.end() && !at->starts_with("----"); at += 2) {
            const int number = std::stoi(*at);
            const std::string& sent = move.at(static_cast<std::size_t>(number - 1));
            // Messages, alliances and comments move no clan, so an empty second line would say
            // nothing about a refusal.
            if (sent.starts_with("Tweet") || sent.starts_with("Bund") || sent.starts_with("<---")) continue;
            // A line without a refusal is not in the map yet, and operator[] then enters it as
            // false, so its second line must hold something.
            EXPECT_EQ((at + 1)->empty(), refused[number]) << "line " << number << ": " << sent;
        }
        // Kept for warningsOf. The local variable of the same name hides the member, hence the
        // explicit this. An assertion that fails earlier leaves the findings of the previous move
        // in place.
        this->findings = *findings;
    }

    std::vector<OrderFinding> warningsOf(int line) const {
        std::vector<OrderFinding> out;
        for (const OrderFinding& f : findings)
            if (f.kind == FindingKind::Warning && f.line == line) out.push_back(f);
        return out;
    }

    static test::ScratchDir* base;
    static test::ScratchDir* logs;
    // Created by its initializer before the constructor body runs, which reads the result file
    // into it.
    std::unique_ptr<GameState> result = test::makeState();
    std::vector<Clan> clans;
    std::vector<OrderFinding> findings;
    std::vector<std::string> messages;
};

test::ScratchDir* CheckAgainstEvaluation::base = nullptr;
test::ScratchDir* CheckAgainstEvaluation::logs = nullptr;

TEST_F(CheckAgainstEvaluation, EveryRefusalOnItsLineAndNoneForAcceptedMoves) {
    ASSERT_EQ(clans.size(), 2u);
    // The golden round leaves Adler with 101 people, 30 Johoos and 6 energy on ab004, and
    // the new clan with 80 people on ae002.
    const Clan& a = clans[0].people > clans[1].people ? clans[0] : clans[1];
    // Comparing addresses picks whichever clan a is not, so the table does not depend on the order
    // of clans in the result file.
    const Clan& d = &a == &clans[0] ? clans[1] : clans[0];
    // The table rests on these bounds: "0060" must fit once, while 40 Johoos and 50 energy must be
    // more than the clan has. With 101 people the first "0060" leaves 41, so the second one asks
    // for too many.
    ASSERT_GT(a.people, 60);
    ASSERT_LT(a.johoos, 40);
    ASSERT_LT(a.magic, 50);
    auto upper = [](std::string s) {
        // The cast to unsigned char is needed because toupper is undefined for negative values,
        // which a plain char can hold.
        for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        return s;
    };
    // Grows by two characters at a time to exactly 150, that is 75 further steps in one order
    // line.
    std::string longProgram;
    while (longProgram.size() < 150) longProgram += ",p";
    // A row holds only orders and no expected outcome, as the evaluation itself supplies that. The
    // third row asks for one person more than the clan has, so 80 people give "0081". The blank
    // entry in the seventh row shows that empty lines count in the numbering.
    const std::vector<std::vector<std::string>> moves = {
        {a.field + ",alle,p,p", d.field + ",0010,o,p"},
        {"zz001,alle,o", a.field + ",alle,p"},
        {d.field + fmt::format(",{:04d},o", d.people + 1), a.field + ",alle,p"},
        {a.field + ",zehn,o", d.field + ",alle,p"},
        {a.field + ",0040,johoo,p", a.field + ",0002,trans:johoo:20,p", a.field + ",0010,trans:magie:50,p"},
        {a.field + ",0060,p", a.field + ",0060,p", a.field + ",alle,p"},
        {upper(a.field) + ",ALLE,P", "", d.field + ",alle,p"},
        {"zz001,alle,o", "-----", "zz002,alle,o"},
        {"<---Kommentar", "Tweet:Niemand:hallo", "Bund+:Zorro", "zz001,alle,o", a.field + ",alle,p"},
        {a.field + ",alle" + longProgram},
    };
    // A failed assertion inside the call ends only that call, so the remaining moves are still
    // tried.
    for (const auto& move : moves) checkAndEvaluate(move);
}

TEST_F(CheckAgainstEvaluation, WhatTheWarningsSayIsWhatTheEvaluationDoes) {
    const Clan& a = clans.at(0);
    checkAndEvaluate({"Tweet:Niemand:hallo", "Bund+:Zorro", "Bund+:Anna", a.field + ",alle,p"});
    // The size is asserted first because the next line takes element 0.
    ASSERT_EQ(warningsOf(1).size(), 1u);
    EXPECT_THAT(toUtf8(warningsOf(1)[0].text), HasSubstr("an alle"));
    ASSERT_EQ(warningsOf(2).size(), 1u);
    EXPECT_THAT(warningsOf(3), IsEmpty());
    // The unknown recipient made the message public (its sender reads it too), the unknown
    // ally changed nothing, and the known one (the own realm, always known) was entered.
    EXPECT_THAT(messages, ::testing::Contains("*** Public Message :"));
    EXPECT_THAT(messages, ::testing::Contains("Anna wurde als Verbündeter eingetragen."_cp));
    EXPECT_THAT(messages, ::testing::Not(::testing::Contains(HasSubstr("Zorro"))));
}

// A realm that exists but has not been met is no realm of the result: the hints must not
// promise what the evaluation does not do (it delivers privately and makes the alliance).
TEST_F(CheckAgainstEvaluation, TheHintsForARealmNotMetSayWhatTheEvaluationDoes) {
    // Anna's result of round 1 knows Bert; one that has not met him names only his real name.
    bool known = false;
    for (int p = 1; p <= result->playerLimit(); ++p)
        if (result->player(p).playerName == "Bert") {
            result->player(p).playerName.clear();
            known = true;
        }
    ASSERT_TRUE(known);
    const Clan& a = clans.at(0);
    checkAndEvaluate({"Tweet:Bert:hallo", "Bund+:Bert", a.field + ",alle,p"});
    ASSERT_EQ(warningsOf(1).size(), 1u);
    EXPECT_THAT(toUtf8(warningsOf(1)[0].text), HasSubstr("erhält das Reich dieses Namens, falls es eines gibt"));
    ASSERT_EQ(warningsOf(2).size(), 1u);
    EXPECT_THAT(toUtf8(warningsOf(2)[0].text), HasSubstr("ändert das Bündnis mit dem Reich dieses Namens"));
    // The evaluation: private to Bert (the sender sees no public message), and the alliance made.
    EXPECT_THAT(messages, ::testing::Not(::testing::Contains("*** Public Message :")));
    EXPECT_THAT(messages, ::testing::Contains("Bert wurde als Verbündeter eingetragen."_cp));
}

// Every test gets its own folder with round 1 as the latest round and no move file for it yet.
class GmCheckMove : public ::testing::Test {
protected:
    GmCheckMove() {
        for (const char* name : {"runde000.dat", "zug00_01.txt", "zug00_02.txt"})
            fs::copy_file(test::fixture(std::string("golden/") + name), dir / name);
        const test::GmRun run = test::runGm({"evaluate", dir.path().string(), "--seed", "12345"}, dir.path(),
                                            logs.path());
        // A constructor cannot use ASSERT, which returns from the function, so a failed evaluation
        // is only recorded here.
        EXPECT_EQ(run.status, 0) << run.err;
    }
    // The player option is left to the caller, so that a call without it can be tested too.
    test::GmRun checkMove(std::vector<std::string> extra) {
        std::vector<std::string> args = {"check-move", dir.path().string()};
        args.insert(args.end(), extra.begin(), extra.end());
        return test::runGm(args, dir.path(), logs.path());
    }

    test::ScratchDir dir;
    test::ScratchDir logs;
};

TEST_F(GmCheckMove, PrintsTheFindingsOfTheLatestRoundsMove) {
    dir.write("zug01_01.txt", "zz001,alle,o\r\nTweet:Zorro:hallo\r\n");
    test::GmRun run = checkMove({"--player", "1"});
    EXPECT_EQ(run.status, 1) << run.err;
    EXPECT_EQ(run.out,
              "Zeile 1: Auf zz001 steht keine Sippe !\n"
              "Zeile 2: Hinweis: Kein Reich deines Ergebnisses heißt \"Zorro\": die Mitteilung erhält das Reich "
              "dieses Namens, falls es eines gibt, sonst geht sie an alle.\n");

    // Another file: the new clan of round 0 stands on ae002, the old field ab002 is empty.
    dir.write("entwurf.txt", "ae002,alle,o\r\n");
    run = checkMove({"--player", "1", "--round", "1", "--move", (dir / "entwurf.txt").string()});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out, "");
    dir.write("entwurf.txt", "ab002,alle,o\r\n");
    run = checkMove({"--player", "1", "--move", (dir / "entwurf.txt").string()});
    EXPECT_EQ(run.status, 1) << run.err;
    EXPECT_EQ(run.out, "Zeile 1: Auf ab002 steht keine Sippe !\n");
}

TEST_F(GmCheckMove, UnusableInputIsStatus2WithOneMessage) {
    struct Case {
        std::vector<std::string> args;
        std::string says;
    };
    // The first case needs a folder without zug01_01.txt, so the table has to run before the link
    // of that name is made below.
    const std::vector<Case> cases = {
        {{"--player", "1"}, "zug01_01.txt does not exist"},
        {{"--player", "1", "--move", (dir / "fehlt.txt").string()}, "fehlt.txt does not exist"},
        {{"--player", "1", "--round", "5"}, "res05_01.dat is not in"},
        {{"--player", "4"}, "no result file of player 4"},
        {{"--player", "13"}, "--player"},
        {{"--player", "eins"}, "--player"},
        {{"--player", "1", "--round", "x"}, "not a round number"},
        {{}, "--player"},
    };
    for (const Case& c : cases) {
        const test::GmRun run = checkMove(c.args);
        EXPECT_EQ(run.status, 2) << c.says;
        EXPECT_THAT(run.err, HasSubstr(c.says));
        // Standard output stays empty, so whoever reads the findings never mistakes an error
        // message for one.
        EXPECT_EQ(run.out, "") << c.says;
    }
    // Called directly, because the helper always passes the existing game folder.
    test::GmRun run = test::runGm({"check-move", (dir / "nirgends").string(), "--player", "1"}, dir.path(),
                                  logs.path());
    EXPECT_EQ(run.status, 2);
    EXPECT_THAT(run.err, HasSubstr("does not exist"));
    // The evaluation does not follow a link at the move's name.
    dir.write("entwurf.txt", "ae002,alle,o\r\n");
    // The link leads to an order that passes the check when its file is named directly, so only
    // the link itself can cause the refusal.
    fs::create_symlink(dir / "entwurf.txt", dir / "zug01_01.txt");
    run = checkMove({"--player", "1"});
    EXPECT_EQ(run.status, 2);
    EXPECT_THAT(run.err, HasSubstr("is a link"));
}

// torvinel-gm under `ulimit -v` of 512 MB (none in a sanitizer build, whose shadow memory
// needs more address space than that), in the working directory logs.
test::GmRun runUnderMemoryLimit(const std::vector<std::string>& args, const fs::path& logs) {
#if defined(__SANITIZE_ADDRESS__)
    const std::string limit;
#else
    const std::string limit = "ulimit -v 524288; ";
#endif
    std::string command = limit + "exec '" TORVINEL_GM "'";
    for (const std::string& arg : args) command += " '" + arg + "'";
    command += " >'" + (logs / "limited-out.txt").string() + "' 2>'" + (logs / "limited-err.txt").string() + "'";
    const int status = std::system(command.c_str());
    test::GmRun run;
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    run.out = test::readFile(logs / "limited-out.txt");
    run.err = test::readFile(logs / "limited-err.txt");
    return run;
}

// Another player's bytes reach the game master's terminal only as caret notation: no ESC
// sequence, no title change, no BS, DEL or C1 control.
TEST_F(GmCheckMove, ControlCharactersOfTheMoveArePrintedInCaretNotation) {
    dir.write("zug01_01.txt", "Tweet:Zo\x1b[2J\x1b]0;owned\x07\x08\x7f\x9b\x85rro:hallo\r\nzz001,alle,o\x1b[31m\r\n");
    const test::GmRun run = checkMove({"--player", "1"});
    EXPECT_EQ(run.status, 1) << run.err;
    EXPECT_THAT(run.out, HasSubstr("Zo^[[2J^[]0;owned^G^H^?"));
    for (std::size_t i = 0; i < run.out.size(); ++i) {
        const auto b = static_cast<unsigned char>(run.out[i]);
        EXPECT_TRUE(b >= 0x20 || b == '\n') << "byte " << int(b) << " at " << i;
        EXPECT_NE(b, 0x7F) << i;
        // C1 controls in UTF-8 are C2 80 to C2 9F.
        if (b == 0xC2 && i + 1 < run.out.size()) {
            EXPECT_GE(static_cast<unsigned char>(run.out[i + 1]), 0xA0u) << i;
        }
    }
}

// A result file that is damaged, or larger than a result file can be, is no ground to judge
// a move on: status 2 with one line naming it. Memory stays bounded while it is refused.
TEST_F(GmCheckMove, ADamagedOrOversizedResultFileIsUnusableInput) {
    dir.write("zug01_01.txt", "ab002,alle,o\r\n");
    const std::string good = dir.read("res01_01.dat");
    const auto cases = test::damagedResultFiles(good);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        dir.write("res01_01.dat", c.content);
        const test::GmRun run = runUnderMemoryLimit({"check-move", dir.path().string(), "--player", "1"}, logs.path());
        EXPECT_EQ(run.status, 2) << run.err;
        EXPECT_THAT(run.err, HasSubstr("res01_01.dat"));
        EXPECT_THAT(run.err, HasSubstr(c.says));
        EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
        EXPECT_EQ(run.out, "");
    }
}

TEST_F(GmCheckMove, HelpSaysWhatItDoes) {
    // No player is given here, which without the help option would end in status 2.
    const test::GmRun run = checkMove({"--help"});
    EXPECT_EQ(run.status, 0);
    EXPECT_THAT(run.out, HasSubstr("Check a player's move before sending it"));
}

}  // namespace
}  // namespace torvinel
