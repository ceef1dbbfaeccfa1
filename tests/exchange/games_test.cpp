// The dialogs' logic that needs no server round: loading a local game, changing the player,
// sending a move without one, and an upload of an evaluation that fails.
#include <gtest/gtest.h>

#include "exchange/exchange_commands.h"
#include "exchange/games.h"
#include "support/test_support.h"

namespace torvinel::exchange {
namespace {
namespace fs = std::filesystem;
using test::ScratchDir;

// The highest position in the file names is 7. From there the rounds are counted upward until one
// is missing: rounds 01 to 05 exist and 06 does not, so the round is 5 and res08_07.dat beyond the
// gap does not count. "Res01_07.dat" must match in spite of its capital, or the count would
// already end at round 0.
TEST(LoadGameTest, FindsTheHighestPositionAndTheLastUnbrokenRound) {
    ScratchDir dir;
    auto server = makeFolderServer(dir / "server");
    RecordingNotices notices;
    Exchange ex(*server, dir.path(), notices);
    fs::create_directories(dir / "Games/Nebelsee");
    for (const char* f : {"res00_03.dat", "res00_07.dat", "Res01_07.dat", "res02_07.dat", "res03_07.dat",
                          "res04_07.dat", "res05_07.dat", "res08_07.dat", "runde000.dat", "runde001.dat"})
        dir.write(std::string("Games/Nebelsee/") + f, "x");
    auto loaded = findLoadableGame(ex, "Nebelsee", false);
    ASSERT_TRUE(loaded);
    EXPECT_EQ(loaded->position, 7);
    EXPECT_EQ(loaded->round, 5);
    // With true the round comes from the runde files instead: 000 and 001 exist, so it is 1.
    EXPECT_EQ(findLoadableGame(ex, "Nebelsee", true)->round, 1);

    EXPECT_FALSE(findLoadableGame(ex, "Fehlt", false));
    EXPECT_EQ(notices.entries.back().text, "An dieser Partie nimmst du nicht teil !");
    // The path "Games/../Games" does exist, so only a check of the name itself can refuse this
    // one.
    EXPECT_FALSE(findLoadableGame(ex, "../Games", false));
    // A folder without any result is told apart from a missing folder by its notice.
    fs::create_directories(dir / "Games/Leer");
    EXPECT_FALSE(findLoadableGame(ex, "Leer", false));
    EXPECT_EQ(notices.entries.back().text, "Spiel ist noch nicht gestartet !");
}

// The result is an optional: 0 is a valid answer and means the game master, while a refusal is
// empty. That is why a typed "0" has to be refused as a player number.
TEST(ChangePlayerTest, NumbersAndTheMasterPassword) {
    RecordingNotices n;
    EXPECT_EQ(changePlayer(n, false, "7", "", "geheim"), 7);
    EXPECT_FALSE(changePlayer(n, false, "13", "", "geheim"));
    EXPECT_EQ(n.entries.back().text, "Falsche Spieler-Nummer !");
    EXPECT_FALSE(changePlayer(n, false, "0", "", "geheim"));
    EXPECT_FALSE(changePlayer(n, false, "", "", "geheim"));
    EXPECT_EQ(n.entries.back().text, "Gib eine Spieler-Nummer ein !");
    // With true the number field is ignored and the password is compared without regard to case.
    EXPECT_EQ(changePlayer(n, true, "", "GeHeim", "geheim"), 0);
    EXPECT_FALSE(changePlayer(n, true, "", "falsch", "geheim"));
    EXPECT_EQ(n.entries.back().text, "Falsches Passwort !");
    // No password installed: nobody gets the game master's view.
    EXPECT_FALSE(changePlayer(n, true, "", "", ""));
}

class CommandTest : public ::testing::Test {
protected:
    void SetUp() override {
        fs::create_directories(dir / "server/html/Torvinel/Games/Nebelsee");
        fs::create_directories(dir / "Games/Nebelsee");
    }
    // The order of these members matters: ex is built from dir, server and notices, so they must
    // be declared before it.
    ScratchDir dir;
    std::unique_ptr<Server> server = makeFolderServer(dir / "server");
    RecordingNotices notices;
    Exchange ex{*server, dir.path(), notices};
};

TEST_F(CommandTest, SendingWithoutAMoveStillShowsItsState) {
    // Round 3 and position 2 make the name zug03_02.txt. Without a local move nothing is sent, yet
    // the call still returns what the server holds.
    EXPECT_EQ(sendMove(ex, "Nebelsee", 3, 2), kRemoteFileMissing);
    ASSERT_EQ(notices.entries.size(), 1u);
    EXPECT_EQ(notices.entries[0].text, "Du hast noch keinen Zug erstellt !");
    EXPECT_EQ(moveStateText(kRemoteFileMissing, "zug03_02.txt"), "Zug noch nicht übertragen !"_cp);
    EXPECT_EQ(moveStateText(kRemoteFileEmpty, "zug03_02.txt"), "Zug fehlerhaft übertragen !"_cp);
    // Without a connection nothing is known about the move, so the bare file name is shown.
    EXPECT_EQ(moveStateText(kRemoteNoConnection, "zug03_02.txt"), "zug03_02.txt");
    dir.write("server/html/Torvinel/Games/Nebelsee/zug03_02.txt", "");
    EXPECT_EQ(checkRemoteFile(ex, "Nebelsee", "zug03_02.txt"), kRemoteFileEmpty);
}

TEST_F(CommandTest, AFailedPublishKeepsEveryFileAndTheNextOneFinishesIt) {
    // No file of round 4 exists yet, so there is nothing to publish.
    EXPECT_FALSE(publishEvaluation(ex, "Nebelsee", 4, 2));
    EXPECT_EQ(notices.entries.back().text, "Für diese Runde wurde noch keine Auswertung erstellt !"_cp);
    const std::string big(4000, 'x');
    // Publishing round 4 for two positions takes the two files of that round, the moves of round 3
    // that led to it, and one result for each position.
    const std::vector<std::string> files = {"runde004.dat", "aktio004.dat", "zug03_01.txt",
                                            "zug03_02.txt", "res04_01.dat", "res04_02.dat"};
    for (const auto& f : files) dir.write("Games/Nebelsee/" + f, f == "res04_02.dat" ? big : "klein");
    const fs::path server = dir / "server/html/Torvinel/Games/Nebelsee";
    {
        // The server takes small files only: the big result is refused.
        test::FileSizeLimit limit(1000);
        // Starts as true so that the check below proves the call itself wrote false.
        bool resumed = true;
        EXPECT_FALSE(publishEvaluation(ex, "Nebelsee", 4, 2, &resumed));
        EXPECT_FALSE(resumed);
    }
    // Named, and the round file held back: the server does not call the round evaluated.
    EXPECT_EQ(notices.entries.back().text,
              "Folgende Dateien konnten nicht übertragen werden :\nres04_02.dat (der Server hat die Übertragung "
              "abgelehnt, oder sie brach ab)\nrunde004.dat (zurückgehalten, bis die Dateien darüber übertragen "
              "sind)"_cp);
    // Files that got through stay on the server, and the refused one leaves nothing under its
    // name.
    EXPECT_TRUE(fs::exists(server / "res04_01.dat"));
    EXPECT_FALSE(fs::exists(server / "res04_02.dat"));
    EXPECT_FALSE(fs::exists(server / "runde004.dat"));
    // Even the files already uploaded are kept locally until the whole round is through.
    for (const auto& f : files) EXPECT_TRUE(fs::exists(dir / "Games/Nebelsee" / f)) << f;
    EXPECT_TRUE(fs::exists(dir / "Games/Nebelsee" / kPendingPublish));

    // The next publish finishes it from the kept files, also when told of fewer positions.
    bool resumed = false;
    // Told of one position only, it must still send res04_02.dat, so the argument alone may not
    // decide which files go out.
    EXPECT_TRUE(publishEvaluation(ex, "Nebelsee", 4, 1, &resumed));
    EXPECT_TRUE(resumed);
    for (const auto& f : files) {
        EXPECT_EQ(test::readFile(server / f), f == "res04_02.dat" ? big : "klein") << f;
        EXPECT_FALSE(fs::exists(dir / "Games/Nebelsee" / f)) << f;
    }
    EXPECT_FALSE(fs::exists(dir / "Games/Nebelsee" / kPendingPublish));
}

// Rev.5 is the last revision allowed for 6.22. A revision counts only between equal versions, so
// 6.21 Rev.99 is still older. 6.3 counts as newer than 6.22, so the digits after the dot are not
// compared as the numbers 3 and 22.
TEST(VersionTest, OnlyANewerServerRefuses) {
    EXPECT_TRUE(versionAllows("6.22 Rev.5"));
    EXPECT_FALSE(versionAllows("6.22 Rev.6"));
    EXPECT_TRUE(versionAllows("6.21 Rev.99"));
    EXPECT_FALSE(versionAllows("6.3 Rev.0"));
    // A missing revision or an empty version text does not lock the player out.
    EXPECT_TRUE(versionAllows("6.22"));
    EXPECT_TRUE(versionAllows(""));
}

}  // namespace
}  // namespace torvinel::exchange
