// torvinel-gm report: a player's result file in a readable summary.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <random>

#include "support/test_support.h"

namespace torvinel {
namespace {
namespace fs = std::filesystem;

// Gives each test its own copy of the result files, so that a test can delete, cut or rewrite them
// without touching the fixture. The tests then run report as a separate process and check three
// things: the summary on standard output, the complaints on standard error and the exit status.
// Most of the damage is done to res02_01.dat, because player 1's latest round is the one reported
// when --round is not given.
class GmReport : public ::testing::Test {
protected:
    // The hand-made results of player 1 for rounds 0-2.
    GmReport() {
        for (const auto& entry : fs::directory_iterator(test::fixture("result_history")))
            fs::copy_file(entry.path(), dir / entry.path().filename().string());
    }

    test::ScratchDir dir;
    test::ScratchDir logs;
};

TEST_F(GmReport, ShowsTheRealmOfTheLatestRound) {
    // The whole text is compared, so spacing counts too. Columns are padded by characters and not
    // by bytes: Bärenclan lines up with Wolfsrudel although its ä takes two bytes in UTF-8. The
    // total of 36 is power 11, fame 12 and property 13 added up.
    const std::string expected =
        "round 2 of \"Nebelsee\", player 1 \"Aldo\", realm \"Grünwald\"\n"
        "map 6 x 4, 3 players, victory condition 2, next ZAT 17.12.2026 20:00\n"
        "\n"
        "realm totals        stock     gain    usage\n"
        "  food               1200       80       60\n"
        "  Johoos               40        4        2\n"
        "  wood                300       30       10\n"
        "  stone               200       20        5\n"
        "  fertilizer           10        1        0\n"
        "  gold                  5        0        0\n"
        "  gems                  2        0        0\n"
        "scores: power 11, fame 12, property 13, total 36, victory points 1\n"
        "all realms: average 30, lowest 10, highest 50; fights won 1\n"
        "\n"
        "clans: 2\n"
        "  field  name                      people stance            weapons johoos supplies magic\n"
        "  ab002  Wolfsrudel                   120 Angriff                 5     10      500     3\n"
        "  ab003  Bärenclan                     80 Verhandeln              2      0      150     0\n"
        "settlements: 1\n"
        "  field  name                      extent fortification farms\n"
        "  af001  Grünau                         7            28     3\n"
        "allies: 1\n"
        "  Bert\n"
        "artefacts: 1\n"
        "  Amulett der Weisheit\n"
        "realms met: Nordmark, Felsenvolk, Zorro\n"
        "messages: 2\n"
        "  Bert grüßt euch.\n"
        "  Die Ernte war gut.\n";
    test::GmRun run = test::runGm({"report", dir.path().string(), "--player", "1"}, dir.path(), logs.path());
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out, expected);
    EXPECT_EQ(run.err, "");

    // Asking for round 2 by number must print the same as leaving the round out, which shows that
    // the default is the highest round present.
    run = test::runGm({"report", dir.path().string(), "--player", "1", "--round", "2"}, dir.path(), logs.path());
    EXPECT_EQ(run.out, expected);
}

TEST_F(GmReport, AnEarlierRoundHasNoZatAndAMissingOneIsMentioned) {
    // A report on round 1 also looks at the round before it. With that file gone the report still
    // succeeds, and the gap is noted on standard error.
    fs::remove(dir / "res00_01.dat");
    test::GmRun run =
        test::runGm({"report", dir.path().string(), "--player", "1", "--round", "1"}, dir.path(), logs.path());
    ASSERT_EQ(run.status, 0) << run.err;
    // The line end directly after "condition 2" is the point here: for the latest round the text
    // goes on with the next ZAT.
    EXPECT_NE(run.out.find("map 6 x 4, 3 players, victory condition 2\n"), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("realms met: Felsenvolk\n"), std::string::npos) << run.out;
    EXPECT_EQ(run.err, "Resultfile res00_01.dat kann nicht geoeffnet werden !\n");
}

TEST_F(GmReport, MissingFolderPlayerOrRoundIsAClearError) {
    test::GmRun run = test::runGm({"report", (dir / "nirgends").string(), "--player", "1"}, dir.path(), logs.path());
    EXPECT_NE(run.status, 0);
    EXPECT_NE(run.err.find("does not exist"), std::string::npos) << run.err;

    run = test::runGm({"report", dir.path().string(), "--player", "4"}, dir.path(), logs.path());
    EXPECT_NE(run.status, 0);
    EXPECT_NE(run.err.find("holds no result file of player 4"), std::string::npos) << run.err;

    // A round that is asked for must exist. Unlike a gap in the earlier rounds, its absence is an
    // error, and no part of a summary may be printed.
    run = test::runGm({"report", dir.path().string(), "--player", "1", "--round", "5"}, dir.path(), logs.path());
    EXPECT_NE(run.status, 0);
    EXPECT_NE(run.err.find("res05_01.dat"), std::string::npos) << run.err;
    EXPECT_TRUE(run.out.empty());

    run = test::runGm({"report", dir.path().string(), "--player", "13"}, dir.path(), logs.path());
    EXPECT_NE(run.status, 0);
    EXPECT_TRUE(run.out.empty());
}

// What cannot be a result file, or cannot be read, is said to be so on one line of stderr
// with exit 1; nothing is printed as if it had been read.
TEST_F(GmReport, AFileThatIsNoResultFileIsRefused) {
    // The fixed seed makes the noise the same in each run, so a failure can be repeated. The
    // generator is used without a distribution because the standard fixes its sequence, but not
    // that of the distributions.
    std::mt19937 draw(7);
    std::string noise(5000, '\0');
    for (char& c : noise) c = static_cast<char>(draw());
    // Kept in memory because the loops below overwrite the file. The cut, the oversized variants
    // and the final restoring all start from this text.
    const std::string whole = dir.read("res02_01.dat");
    struct Case {
        const char* what;
        std::string text;
    };
    // The inputs go from no content to a file that is right up to its settlements. The last one
    // depends on the heading being found: otherwise substr would return the whole valid file, and
    // the expected exit status 1 would not come.
    const Case cases[] = {
        {"no bytes", ""},
        {"random bytes", noise},
        {"one line of 10000 characters", std::string(10000, 'x')},
        {"a header alone", "         Zirizazid von Aldo (Spieler Nr.1) , Runde 2\r\n"},
        {"cut after the clans", whole.substr(0, whole.find("----Siedlungen"))},
    };
    for (const Case& c : cases) {
        dir.write("res02_01.dat", c.text);
        test::GmRun run = test::runGm({"report", dir.path().string(), "--player", "1"}, dir.path(), logs.path());
        EXPECT_EQ(run.status, 1) << c.what;
        EXPECT_EQ(run.out, "") << c.what;
        EXPECT_NE(run.err.find("res02_01.dat\" ist keine Ergebnisdatei: der Abschnitt \""), std::string::npos)
            << c.what << ": " << run.err;
        // Counting line ends holds the error to a single line, even when the file itself is noise
        // or one enormous line.
        EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << c.what << ": " << run.err;
    }

    // Beyond what a result file can hold: refused before it costs memory (64 MB of line ends
    // once cost gigabytes; check-move's test runs the same under `ulimit -v`).
    for (const std::string& blown : {whole + std::string(64u << 20, '\n'), whole + std::string(300'000, '\n')}) {
        // Both texts begin with the complete valid file, so only the excess can cause the refusal.
        // The first adds 64 << 20, that is 67,108,864 line ends. The second adds 300,000, few in
        // bytes but still far too many lines.
        dir.write("res02_01.dat", blown);
        test::GmRun run = test::runGm({"report", dir.path().string(), "--player", "1"}, dir.path(), logs.path());
        EXPECT_EQ(run.status, 1) << blown.size();
        EXPECT_EQ(run.out, "");
        EXPECT_NE(run.err.find("res02_01.dat\" ist umfangreicher, als eine Datei ihrer Art sein kann"), std::string::npos) << run.err;
        EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
    }

    // Root reads it all the same: the run gives up root's rights.
    dir.write("res02_01.dat", whole);
    fs::permissions(dir / "res02_01.dat", fs::perms::none);
    test::GmRun run = test::runGm({"report", dir.path().string(), "--player", "1"}, dir.path(), logs.path(),
                                  test::Rights::Unprivileged);
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.out, "");
    EXPECT_NE(run.err.find("res02_01.dat\" kann nicht gelesen werden"), std::string::npos) << run.err;
}

// Names and messages come from other realms: control characters reach the terminal in caret
// notation, and the bytes Windows-1252 leaves unassigned (C1 controls on a terminal) as '?'.
TEST_F(GmReport, ControlCharactersFromTheFileAreMadeVisible) {
    std::string text = dir.read("res02_01.dat");
    // ASSERT_NE leaves only this lambda, not the test. A text that is not found is reported and
    // left unreplaced, and the test goes on.
    const auto replace = [&text](std::string_view from, std::string_view to) {
        const std::size_t at = text.find(from);
        ASSERT_NE(at, std::string::npos) << from;
        text.replace(at, from.size(), to);
    };
    // The search text is written in bytes because the file is in Windows-1252, where ü and ß are
    // FC and DF.
    replace("Bert gr\xFC\xDFt euch.", "Tweet:alle:Hallo\x1B[2J\x1B[H\x07");
    replace("Nebelsee\r\n", "Nebel\x1B]0;x\x9D" "see\r\n");
    // Old and new text are both 15 bytes: ten letters with five spaces, against ten letters with
    // five control or high bytes. The columns behind the name therefore keep their places.
    replace("Wolfsrudel     ", "Wolfs\x08\x08\x7F\x90\x9Brudel");  // as wide as before
    dir.write("res02_01.dat", text);

    test::GmRun run = test::runGm({"report", dir.path().string(), "--player", "1"}, dir.path(), logs.path());
    ASSERT_EQ(run.status, 0) << run.err;
    // Caret notation adds 64 to the control code: 1B becomes ^[ and 07 becomes ^G.
    EXPECT_NE(run.out.find("  Tweet:alle:Hallo^[[2J^[[H^G\n"), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("round 2 of \"Nebel^[]0;x?see\""), std::string::npos) << run.out;
    // Five bytes are shown in three ways: 08 twice as ^H, 7F as ^?, the unassigned 90 as a plain
    // '?', and 9B as the quotation mark that Windows-1252 assigns to it.
    EXPECT_NE(run.out.find("  ab002  Wolfs^H^H^??\u203Arudel"), std::string::npos) << run.out;
    // Goes over the complete output, not just the three altered places. Below 0x20 only the line
    // end is allowed, so a stray tab or carriage return would fail as well.
    for (std::size_t i = 0; i < run.out.size(); ++i) {
        const auto b = static_cast<unsigned char>(run.out[i]);
        EXPECT_TRUE(b >= 0x20 || b == '\n') << "byte " << int(b) << " at " << i;
        EXPECT_NE(b, 0x7F) << i;
        // C1 controls in UTF-8: 0xC2 0x80-0x9F.
        if (b == 0xC2 && i + 1 < run.out.size()) {
            EXPECT_GE(static_cast<unsigned char>(run.out[i + 1]), 0xA0) << i;
        }
    }
}

}  // namespace
}  // namespace torvinel
