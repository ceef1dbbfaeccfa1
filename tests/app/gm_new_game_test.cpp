// Runs the built torvinel-gm new-game as a game master would.

#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "support/test_support.h"

namespace torvinel {
namespace {
namespace fs = std::filesystem;

// Starts new-game as a separate process and judges it by exit status, error text and the files it
// leaves. argsFor builds a complete, valid argument list with at most one deviation, and run
// starts the program with work as its working directory. Relative game folders such as "eins" and
// the name list therefore end up in work, while the captured output goes to logs and cannot be
// mistaken for a game file.
class GmNewGame : public ::testing::Test {
protected:
    // The arguments of a good game into folder dir, with one argument replaced or removed
    // (value "-" removes the option).
    std::vector<std::string> argsFor(const std::string& dir, const std::string& option = "",
                                     const std::string& value = "") {
        // The default option "" matches none of these names, so argsFor(dir) alone yields all 18
        // arguments: the command, the folder and eight option pairs.
        std::vector<std::pair<std::string, std::string>> options = {
            {"--name", "Nebelsee"}, {"--players", "8"},   {"--width", "52"},
            {"--height", "40"},     {"--interval", "1440"}, {"--start", "24.12.2026 19:00"},
            {"--victory", "3"},     {"--seed", "7"}};
        std::vector<std::string> args = {"new-game", dir};
        for (auto& [name, v] : options) {
            // Name and value are dropped together, leaving 16 arguments. Skipping only the value
            // would make the next option name be read as this one's value.
            if (name == option && value == "-") continue;
            args.push_back(name);
            args.push_back(name == option ? value : v);
        }
        return args;
    }
    test::GmRun run(const std::vector<std::string>& args) { return test::runGm(args, work.path(), logs.path()); }

    test::ScratchDir work;  // working directory: name lists and game folders
    test::ScratchDir logs;
};

TEST_F(GmNewGame, TheSameSeedGivesByteIdenticalRoundFiles) {
    // The first line gives the number of names that follow. The list must be written before the
    // run, since the program looks for it in its working directory.
    work.write("sippenam.txt", "3\r\nFelsenvolk\r\nSturmkinder\r\nNebelweber\r\n");
    test::GmRun first = run(argsFor("eins"));
    ASSERT_EQ(first.status, 0) << first.err;
    test::GmRun second = run(argsFor("Spiele/zwei"));  // parent folders are created too
    ASSERT_EQ(second.status, 0) << second.err;

    std::string a = work.read("eins/runde000.dat");
    EXPECT_EQ(a, work.read("Spiele/zwei/runde000.dat"));
    // rfind with position 0 can match only at the very start, which makes it a "begins with" test
    // without a search through the whole file.
    EXPECT_EQ(a.rfind("Programmversion :\r\n", 0), 0u);
    EXPECT_NE(a.find("Name der Partie :\r\nNebelsee\r\n"), std::string::npos);
    // The start was given as hh:mm and is stored with seconds added.
    EXPECT_NE(a.find("24.12.2026 19:00:00"), std::string::npos);
    EXPECT_NE(a.find("Sturmkinder"), std::string::npos);  // names from the working directory
    EXPECT_NE(first.err.find("seed 7"), std::string::npos) << first.err;

    // Every position's result of round 0, and the game master's of the whole island, scored.
    for (int p = 0; p <= 8; ++p) {
        SCOPED_TRACE(p);
        // The fixed "0" before the number gives the two-digit form only for single-digit
        // positions, which is enough for 0 to 8. A larger player count here would need real
        // padding.
        const std::string name = "eins/res00_0" + std::to_string(p) + ".dat";
        ASSERT_TRUE(fs::exists(work / name));
        EXPECT_EQ(work.read(name), work.read("Spiele/zwei/res00_0" + std::to_string(p) + ".dat"));
    }
    const std::string player = work.read("eins/res00_03.dat");
    EXPECT_EQ(player.rfind("         Zirizazid von ", 0), 0u);
    EXPECT_NE(player.find("(Spieler Nr.3) , Runde 0\r\n"), std::string::npos);
    EXPECT_NE(player.find("Deine Gesamtpunktzahl : "), std::string::npos);
    // The two headings follow each other directly, so the section of moves and actions is empty in
    // round 0.
    EXPECT_NE(player.find("----Zuege und Aktionen\r\n----Kaempfe\r\n"), std::string::npos);
    EXPECT_EQ(work.read("eins/res00_00.dat").rfind("         Zirizazid , Runde 0\r\n", 0), 0u);
}

TEST_F(GmNewGame, GameTextIsStoredInWindows1252) {
    // The name is passed as UTF-8, where the ü takes two bytes, and must be found in the round
    // file as the single byte FC.
    test::GmRun r = run(argsFor("g", "--name", "Grünwald"));
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_NE(work.read("g/runde000.dat").find("Name der Partie :\r\nGr\xFCnwald\r\n"), std::string::npos);
}

TEST_F(GmNewGame, WithoutASeedTheClockSeedsTheGame) {
    // Only the existence of the file is checked, because its content differs with the clock.
    test::GmRun r = run(argsFor("g", "--seed", "-"));
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_TRUE(fs::exists(work / "g" / "runde000.dat"));
}

TEST_F(GmNewGame, BadArgumentsAreRefusedClearlyAndWriteNothing) {
    struct Case {
        std::string option, value, message;
    };
    // Number ranges are tested one step outside their ends, such as 1 and 13 for 2 to 12 players,
    // or 4294967296, one more than 32 bits can hold. 29.02.2027 has the right form but falls in no
    // leap year. The 81 letters are one too many, and the name after them holds a character that
    // Windows-1252 lacks.
    const std::vector<Case> cases = {
        {"--players", "1", "--players: '1' is not a whole number from 2 to 12"},
        {"--players", "13", "from 2 to 12"},
        {"--players", "zwölf", "from 2 to 12"},
        {"--width", "25", "--width: '25' is not a whole number from 26 to 130"},
        {"--width", "131", "from 26 to 130"},
        {"--height", "19", "from 20 to 100"},
        {"--height", "101", "from 20 to 100"},
        {"--interval", "1", "from 2 to 10080"},
        {"--interval", "10081", "from 2 to 10080"},
        {"--victory", "0", "from 1 to 6"},
        {"--victory", "7", "from 1 to 6"},
        {"--start", "24.12.2026", "is not of the form dd.mm.yyyy hh:mm"},
        {"--start", "2026-12-24 19:00", "is not of the form dd.mm.yyyy hh:mm"},
        {"--start", "29.02.2027 19:00", "is no date"},
        {"--start", "31.04.2026 19:00", "is no date"},
        {"--start", "24.12.2026 24:00", "is no time of day"},
        {"--seed", "-1", "from 0 to 4294967295"},
        {"--seed", "4294967296", "from 0 to 4294967295"},
        {"--name", "", "the game needs a name"},
        {"--name", "../anderswo", "must not be '.' or '..' nor hold"},
        {"--name", "..", "must not be '.' or '..' nor hold"},
        {"--name", std::string(81, 'x'), "longer than 80 characters"},
        {"--name", "Insel \xE2\x88\x9E", "cannot store"},
        {"--name", "-", "--name is required"},
        {"--start", "-", "--start is required"},
    };
    // Without this control run, a mistake in the default arguments would make every case below
    // fail for the wrong reason.
    ASSERT_EQ(run(argsFor("gut")).status, 0);  // the arguments are good but for the one changed
    for (const Case& c : cases) {
        SCOPED_TRACE(c.option + " " + c.value);
        // The cases share the folder "neu", which works only because each refusal must leave it
        // uncreated. A folder left by one case would also fail the existence check of those after
        // it.
        test::GmRun r = run(argsFor("neu", c.option, c.value));
        EXPECT_NE(r.status, 0);
        EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
        EXPECT_FALSE(fs::exists(work / "neu"));
    }
}

TEST_F(GmNewGame, AnExistingGameIsNeverOverwritten) {
    fs::create_directory(work / "alt");
    // The existing file is in upper case, so a plain lookup of runde000.dat would miss it on a
    // case-sensitive file system. The refusal still names it in lower case.
    work.write("alt/RUNDE000.DAT", "die alte Partie");
    test::GmRun r = run(argsFor("alt"));
    EXPECT_NE(r.status, 0);
    EXPECT_NE(r.err.find("already holds runde000.dat"), std::string::npos) << r.err;
    EXPECT_EQ(work.read("alt/RUNDE000.DAT"), "die alte Partie");
    // Counts the folder's entries: exactly one means that no second round file in lower case and
    // no result file was put beside the old one.
    EXPECT_EQ(std::distance(fs::directory_iterator(work / "alt"), fs::directory_iterator()), 1);

    // A game in progress whose round 0 is gone is a game all the same.
    fs::create_directory(work / "laufend");
    work.write("laufend/Runde004.dat", "die laufende Partie");
    r = run(argsFor("laufend"));
    EXPECT_NE(r.status, 0);
    EXPECT_NE(r.err.find("already holds runde004.dat"), std::string::npos) << r.err;
    EXPECT_FALSE(fs::exists(work / "laufend" / "runde000.dat"));

    // A plain file already has the name wanted for the game folder, so the folder cannot be
    // created.
    work.write("datei", "keine Partie");
    r = run(argsFor("datei"));
    EXPECT_NE(r.status, 0);
    EXPECT_NE(r.err.find("is not a folder"), std::string::npos) << r.err;
}

TEST_F(GmNewGame, HelpNamesEveryOption) {
    // Help requested by the user is a success: it goes to standard output with status 0, and no
    // other option is demanded.
    test::GmRun r = run({"new-game", "--help"});
    EXPECT_EQ(r.status, 0);
    for (const char* word : {"game-dir", "--name", "--players", "--width", "--height", "--interval", "--start",
                             "--victory", "--seed", "runde000.dat", "Example"})
        EXPECT_NE(r.out.find(word), std::string::npos) << word;
}

}  // namespace
}  // namespace torvinel
