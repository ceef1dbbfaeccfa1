// The server subcommands of torvinel-gm, run as a game master and a cron job would.
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <map>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "exchange/ftp_fixture.h"
#include "exchange/game_list.h"
#include "exchange/games.h"
#include "exchange/exchange_commands.h"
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
    // An hour (and days) ago in local time, as "dd.mm.yyyy hh:mm".
    static std::string anHourAgo(int days = 0) {
        std::time_t t = std::time(nullptr) - 3600 - days * 86400;
        std::tm tm{};
        localtime_r(&t, &tm);
        char text[32];
        std::strftime(text, sizeof text, "%d.%m.%Y %H:%M", &tm);
        return text;
    }
    std::vector<std::string> newGame(const std::string& server, const std::string& name = "Nebelsee", int days = 0) {
        return {"new-game", name, "--name", name, "--players", "2", "--width", "26", "--height", "20",
                "--interval", "1440", "--start", anHourAgo(days), "--victory", "3", "--seed", "5", "--publish",
                "--server", server};
    }
    // A player joins the game over the server's files.
    void joinErika(const std::string& game = "Nebelsee") {
        auto server = exchange::makeFolderServer(root);
        RecordingNotices notices;
        RecordingProgress progress;
        exchange::Exchange player(*server, work / "player", notices);
        DataFolder lists(work.path());
        ASSERT_EQ(exchange::joinGame(player, game, "Erika", "erika", lists, progress),
                  exchange::DialogOutcome::Done);
    }
    // Two runs of torvinel-gm at once, each in a folder of its own.
    // Passive mode, as clients behind NAT run.
    std::pair<test::GmRun, test::GmRun> runTogether(const std::vector<std::string>& a,
                                                    const std::vector<std::string>& b) {
        for (const char* d : {"a", "b", "logs-a", "logs-b"}) fs::create_directories(work / d);
        test::GmRun first, second;
        ::setenv("TORVINEL_SERVER_PASSIVE", "1", 1);
        std::thread other([&] { second = test::runGm(b, work / "b", work / "logs-b"); });
        first = test::runGm(a, work / "a", work / "logs-a");
        other.join();
        ::unsetenv("TORVINEL_SERVER_PASSIVE");
        return {first, second};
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

// Run-due at once in two folders, as two cron jobs on two machines: each game's round is
// evaluated exactly once, and never both back off while nobody evaluates it.
TEST_F(GmServer, TwoRunDueAtOnceEvaluateEachRoundExactlyOnce) {
    test::FtpServerProcess ftp(root, work.path());
    const std::string address = "ftp://spielleiter:geheim@127.0.0.1:" + std::to_string(ftp.port());
    const std::vector<std::string> games = {"Nebelsee", "Moorbach", "Eisfjord"};
    for (const auto& name : games) {
        auto created = run(newGame(address, name));
        ASSERT_EQ(created.status, 0) << created.err;
        joinErika(name);
    }
    auto [a, b] = runTogether({"run-due", "--server", address}, {"run-due", "--server", address});
    EXPECT_EQ(a.status, 0) << a.err;
    EXPECT_EQ(b.status, 0) << b.err;
    const std::string both = a.out + b.out;
    for (const auto& name : games) {
        SCOPED_TRACE(name);
        std::size_t evaluated = 0, other = 0;
        std::istringstream lines(both);
        for (std::string line; std::getline(lines, line);) {
            if (!line.starts_with(name + ": ")) continue;
            if (line == name + ": round 0 evaluated; round 1 published")
                ++evaluated;
            else if (line == name + ": round 0: another client is evaluating it" ||
                     line == name + ": round 0 was already evaluated" || line.starts_with(name + ": round 1: not due"))
                ++other;
        }
        EXPECT_EQ(evaluated, 1u) << both;
        EXPECT_EQ(other, 1u) << both;
        EXPECT_TRUE(fs::exists(root / "html/Torvinel/Games" / name / "runde001.dat"));
        EXPECT_FALSE(fs::exists(root / "html/Torvinel/Games" / name / exchange::kEvaluationMarker));
    }
}

// Run-due's list updates (here: setting right the rounds of many games) while a new game is
// appended: no entry is lost.
TEST_F(GmServer, RunDueAndANewGameAtOnceLoseNoEntryOfTheList) {
    test::FtpServerProcess ftp(root, work.path());
    const std::string address = "ftp://spielleiter:geheim@127.0.0.1:" + std::to_string(ftp.port());
    const fs::path list = root / "html/Torvinel/Games/ListOfGames.txt";
    const int waiting = 8;
    std::string text;
    for (int g = 0; g < waiting; ++g) {
        const std::string name = "Alt" + std::to_string(g);
        fs::create_directories(root / "html/Torvinel/Games" / name);
        work.write("root/html/Torvinel/Games/" + name + "/runde000.dat", "x");
        text += exchange::gameListEntryText(name, "01.01.2099", "19:00", 1440, 26, 20, 2);
    }
    const std::string zero = "Actual Round       : 0", wrong = "Actual Round       : 9";
    test::writeFile(list, text);
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        // Every waiting game's round is wrong again: run-due sets each right, one change each.
        text = test::readFile(list);
        for (std::size_t at = text.find(zero); at != std::string::npos; at = text.find(zero, at + 1))
            text.replace(at, zero.size(), wrong);
        test::writeFile(list, text);
        auto [due, added] = runTogether({"run-due", "--server", address}, newGame(address, "Neu" + std::to_string(i)));
        EXPECT_EQ(due.status, 0) << due.err;
        EXPECT_EQ(added.status, 0) << added.err;
        auto entries = *exchange::readGameList(list);
        std::map<std::string, int> rounds;
        for (const auto& e : entries) rounds[e.name] = e.actualRound.value_or(-1);
        EXPECT_EQ(entries.size(), static_cast<std::size_t>(waiting + i + 1));
        for (int j = 0; j <= i; ++j) EXPECT_EQ(rounds.count("Neu" + std::to_string(j)), 1u) << j;
        for (int g = 0; g < waiting; ++g) EXPECT_EQ(rounds["Alt" + std::to_string(g)], 0) << g;
        EXPECT_FALSE(fs::exists(root / "html/Torvinel/Games" / exchange::kGameListLock));
    }
}

TEST_F(GmServer, MessagesSayWhatHappened) {
    const fs::path list = root / "html/Torvinel/Games/ListOfGames.txt";
    // A list of garbage is no list of no games.
    work.write("root/html/Torvinel/Games/ListOfGames.txt", "\x01\x02kaputt\r\n\r\nnoch mehr");
    auto due = run({"run-due", "--server", root.string()});
    EXPECT_EQ(due.status, 1);
    EXPECT_NE(due.err.find("the server's game list holds no game entry it could read"), std::string::npos) << due.err;
    // A name from the server reaches the log with its control characters made visible.
    test::writeFile(list, exchange::gameListEntryText("Neb\x1b[2Jel", "01.01.2026", "19:00", 1440, 26, 20, 2));
    due = run({"run-due", "--server", root.string()});
    EXPECT_EQ(due.out, "Neb^[[2Jel: skipped: the name cannot be a folder name\n");
    fs::remove(list);

    auto created = run(newGame(root.string()));
    ASSERT_EQ(created.status, 0) << created.err;
    joinErika();
    // No version file on the server.
    fs::rename(root / "html/Torvinel/Programversion.txt", work / "Programversion.kept");
    due = run({"run-due", "--server", root.string()});
    EXPECT_EQ(due.status, 1);
    EXPECT_EQ(due.out, "Nebelsee: round 0: not evaluated, the server has no html/Torvinel/Programversion.txt\n");
    fs::rename(work / "Programversion.kept", root / "html/Torvinel/Programversion.txt");
    // A full disk here: said, and no marker is left behind on the server.
    {
        test::FileSizeLimit limit(1000);
        due = run({"run-due", "--server", root.string()});
    }
    EXPECT_EQ(due.status, 1);
    EXPECT_EQ(due.out,
              "Nebelsee: round 0: failed, nothing was published: runde000.dat did not come: the file could not be "
              "written here (disk full or file size limit?)\n");
    EXPECT_FALSE(fs::exists(game / exchange::kEvaluationMarker));

    // A game directory that refuses writes is no other client's evaluation.
    {
        test::FtpServerProcess readOnly(root, work.path(), {.readOnly = true});
        due = run({"run-due", "--server", "ftp://spielleiter:geheim@127.0.0.1:" + std::to_string(readOnly.port())});
        EXPECT_EQ(due.status, 1);
        EXPECT_EQ(due.out,
                  "Nebelsee: round 0: failed, nothing was published: the evaluation marker auswertung.lock cannot be "
                  "created in the game's directory: the server refuses to write there\n");
    }
    // The certificate, and a server without TLS.
    {
        test::FtpServerProcess tls(root, work.path(), {.tls = true});
        auto untrusted = run({"run-due", "--server", "ftps://spielleiter:geheim@127.0.0.1:" + std::to_string(tls.port())});
        EXPECT_EQ(untrusted.status, 2);
        EXPECT_NE(untrusted.err.find("run-due: the certificate of the server ftps://127.0.0.1:" +
                                     std::to_string(tls.port()) + " was not accepted"),
                  std::string::npos)
            << untrusted.err;
        test::FtpServerProcess plain(root, work.path());
        auto noTls = run({"run-due", "--server", "ftps://spielleiter:geheim@127.0.0.1:" + std::to_string(plain.port())});
        EXPECT_EQ(noTls.status, 2);
        EXPECT_NE(noTls.err.find("offers no TLS, which the ftps:// address asks for"), std::string::npos) << noTls.err;
    }
    EXPECT_FALSE(fs::exists(game / "runde001.dat"));
}

// The FTP library is loaded when a command first talks to the server; one the loader finds
// broken is named, and the command ends as when the server cannot be reached.
TEST_F(GmServer, AnFtpLibraryThatCannotBeLoadedIsNamed) {
    fs::create_directories(work / "lib");
    work.write("lib/libcurl.so.4", "");
    const char* old = std::getenv("LD_LIBRARY_PATH");
    const std::string kept = old ? old : "";
    ::setenv("LD_LIBRARY_PATH", (work / "lib").c_str(), 1);
    auto broken = run({"run-due", "--server", "ftp://127.0.0.1:" + std::to_string(test::closedPort())});
    if (old) ::setenv("LD_LIBRARY_PATH", kept.c_str(), 1);
    else ::unsetenv("LD_LIBRARY_PATH");
    EXPECT_EQ(broken.status, 2);
    EXPECT_NE(broken.err.find("run-due: cannot reach the server ftp://127.0.0.1:"), std::string::npos) << broken.err;
    EXPECT_NE(broken.err.find("the FTP library libcurl.so.4 cannot be loaded (package libcurl4): " +
                              (work / "lib/libcurl.so.4").string()),
              std::string::npos)
        << broken.err;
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

    // The account inside the address is used, and the address is shown without it.
    const std::string host = "127.0.0.1:" + std::to_string(ftp.port());
    refused = run({"run-due", "--server", "ftp://spielleiter:ganz-falsch-42@" + host});
    EXPECT_EQ(refused.status, 2);
    EXPECT_NE(refused.err.find("the server ftp://" + host + " refused the login of user 'spielleiter'"),
              std::string::npos)
        << refused.err;
    auto used = run({"run-due", "--server", "ftp://spielleiter:geh%65im@" + host});
    EXPECT_EQ(used.status, 0) << used.err;
    const std::string closed = "127.0.0.1:" + std::to_string(test::closedPort());
    down = run({"run-due", "--server", "ftp://spielleiter:ganz-falsch-42@" + closed});
    EXPECT_NE(down.err.find("cannot reach the server ftp://" + closed + "\n"), std::string::npos) << down.err;
    for (const auto& r : {refused, used, down}) {
        EXPECT_EQ(r.err.find("ganz-falsch-42"), std::string::npos) << r.err;
        EXPECT_EQ(r.out.find("ganz-falsch-42"), std::string::npos) << r.out;
        EXPECT_EQ(r.err.find("geh%65im"), std::string::npos) << r.err;
    }
}

}  // namespace
}  // namespace torvinel
