// The server subcommands of torvinel-gm, run as a game master and a cron job would.
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "exchange/ftp_fixture.h"
#include "exchange/game_list.h"
#include "exchange/games.h"
#include "support/test_support.h"

namespace torvinel {
namespace {
namespace fs = std::filesystem;

class GmServer : public ::testing::Test {
protected:
    void SetUp() override {
        fs::create_directories(root / "html/Torvinel/Games");
        work.write("root/html/Torvinel/Programversion.txt", "6.22 Rev.5\r\n");
    }
    test::GmRun run(std::vector<std::string> args) { return test::runGm(args, work.path(), logs.path()); }
    // An hour ago in local time, as "dd.mm.yyyy hh:mm".
    static std::string anHourAgo() {
        std::time_t t = std::time(nullptr) - 3600;
        std::tm tm{};
        localtime_r(&t, &tm);
        char text[32];
        std::strftime(text, sizeof text, "%d.%m.%Y %H:%M", &tm);
        return text;
    }
    std::vector<std::string> newGame(const std::string& server) {
        return {"new-game", "Nebelsee", "--name", "Nebelsee", "--players", "2", "--width", "26", "--height", "20",
                "--interval", "1440", "--start", anHourAgo(), "--victory", "3", "--seed", "5", "--publish",
                "--server", server};
    }

    test::ScratchDir work;
    test::ScratchDir logs;
    fs::path root = work / "root";
    fs::path game = root / "html/Torvinel/Games/Nebelsee";
};

TEST_F(GmServer, PublishJoinAndRunDueTwice) {
    auto created = run(newGame(root.string()));
    ASSERT_EQ(created.status, 0) << created.err;
    EXPECT_TRUE(fs::exists(game / "runde000.dat"));
    EXPECT_FALSE(fs::exists(work / "Nebelsee"));
    auto list = *exchange::readGameList(root / "html/Torvinel/Games/ListOfGames.txt");
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list[0].interval, 1440);
    // A second game of the same name is refused.
    fs::create_directories(work / "other");
    EXPECT_NE(run(newGame(root.string())).status, 0);

    // Nobody has joined: the game is left as it is.
    auto due = run({"run-due", "--server", root.string()});
    EXPECT_EQ(due.status, 0) << due.err;
    EXPECT_EQ(due.out, "Nebelsee: round 0: too few participants (0), left as it is\n");
    EXPECT_FALSE(fs::exists(game / "runde001.dat"));

    auto server = exchange::makeFolderServer(root);
    RecordingNotices notices;
    RecordingProgress progress;
    exchange::Exchange player(*server, work / "player", notices);
    DataFolder lists(work.path());
    ASSERT_EQ(exchange::joinGame(player, "Nebelsee", "Erika", "erika", lists, progress), exchange::DialogOutcome::Done);

    due = run({"run-due", "--server", root.string(), "--seed", "3"});
    EXPECT_EQ(due.status, 0) << due.err;
    EXPECT_EQ(due.out, "Nebelsee: round 0 evaluated; round 1 published\n");
    EXPECT_TRUE(fs::exists(game / "runde001.dat"));
    EXPECT_TRUE(fs::exists(game / "zug00_02.txt"));  // the generated move of the free position
    EXPECT_FALSE(fs::exists(work / "Games/Nebelsee"));
    due = run({"run-due", "--server", root.string()});
    EXPECT_EQ(due.status, 0) << due.err;
    EXPECT_TRUE(due.out.starts_with("Nebelsee: round 1: not due before ")) << due.out;
    EXPECT_FALSE(fs::exists(game / "runde002.dat"));

    // The game master fetches the moves of round 0 and publishes an evaluation made at home.
    auto fetched = run({"fetch-moves", "--server", root.string(), "--game", "Nebelsee", "--round", "0"});
    EXPECT_EQ(fetched.status, 0) << fetched.err;
    EXPECT_TRUE(fs::exists(work / "Games/Nebelsee/zug00_01.txt"));
    EXPECT_NE(fetched.err.find("Folgende Züge wurden übertragen :\nErika"), std::string::npos) << fetched.err;
    auto evaluated = run({"evaluate", "Games/Nebelsee", "--round", "0", "--seed", "9"});
    ASSERT_EQ(evaluated.status, 0) << evaluated.err;
    const bool results = fs::exists(work / "Games/Nebelsee/res01_01.dat");
    auto published = run({"publish", "--server", root.string(), "--game", "Nebelsee"});
    EXPECT_EQ(published.status, results ? 0 : 1) << published.err;
    EXPECT_FALSE(fs::exists(work / "Games/Nebelsee/runde001.dat"));
    EXPECT_FALSE(fs::exists(work / "Games/Nebelsee/aktio001.dat"));
}

TEST_F(GmServer, ARefusedLoginIsAClearMessageAndNeverShowsThePassword) {
    test::FtpServerProcess ftp(root, work.path());
    ::setenv("TORVINEL_SERVER_USER", "spielleiter", 1);
    ::setenv("TORVINEL_SERVER_PASSWORD", "ganz-falsch-42", 1);
    auto refused = run({"run-due", "--server", ftp.config().address});
    EXPECT_EQ(refused.status, 2);
    EXPECT_NE(refused.err.find("refused the login of user 'spielleiter'"), std::string::npos) << refused.err;
    EXPECT_EQ(refused.err.find("ganz-falsch-42"), std::string::npos);
    EXPECT_EQ(refused.out.find("ganz-falsch-42"), std::string::npos);

    ::setenv("TORVINEL_SERVER_PASSWORD", "geheim", 1);
    auto created = run(newGame(ftp.config().address));
    EXPECT_EQ(created.status, 0) << created.err;
    EXPECT_TRUE(fs::exists(game / "runde000.dat"));
    ::unsetenv("TORVINEL_SERVER_USER");
    ::unsetenv("TORVINEL_SERVER_PASSWORD");

    auto down = run({"run-due", "--server", "ftp://127.0.0.1:" + std::to_string(test::closedPort())});
    EXPECT_EQ(down.status, 2);
    EXPECT_NE(down.err.find("cannot reach the server"), std::string::npos);
}

}  // namespace
}  // namespace torvinel
