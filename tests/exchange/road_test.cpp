// The road of one round through a real server: a game master publishes a new game, two
// players join and send their moves, the first player's fetch evaluates and uploads, the
// second's only downloads. The same road runs over FTP, over FTPS and over a server folder.
#include <gtest/gtest.h>

#include "evaluation/action_log.h"
#include "exchange/exchange_commands.h"
#include "exchange/ftp_fixture.h"
#include "exchange/game_list.h"
#include "exchange/games.h"
#include "exchange/round_zero.h"
#include "exchange/run_due.h"
#include "state/move_files.h"
#include "state/game_folder.h"
#include "state/round_file.h"
#include "support/test_support.h"

namespace torvinel::exchange {
namespace {
namespace fs = std::filesystem;
using test::FtpServerProcess;
using test::ScratchDir;

// A folder that does not exist sets ec and gives an empty list instead of an exception, so "no
// folder" and "empty folder" look the same to the caller. Subfolders are listed by name but not
// entered. The sort is needed because a directory iterator promises no order and the tests compare
// whole vectors.
std::vector<std::string> filesIn(const fs::path& dir) {
    std::vector<std::string> names;
    std::error_code ec;
    for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec))
        names.push_back(it->path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// Whether the notice (given as UTF-8) came.
bool hasWarning(const RecordingNotices& n, std::string_view utf8) {
    // The recorded texts are in CP1252, so the UTF-8 literal is converted before the comparison.
    // The whole text has to match, line breaks included; a notice that merely contains the words
    // does not count.
    for (const auto& e : n.entries)
        if (e.text == toCp1252(utf8)) return true;
    return false;
}

enum class Backend { Folder, Ftp, Ftps };

// Fixture with one server and three clients on the same disk. The tests act as clients through an
// Exchange, but look at and change the server's files directly under root, which works alike for
// the backends because they all serve that one folder.
class RoadTest : public ::testing::TestWithParam<Backend> {
protected:
    void SetUp() override {
        fs::create_directories(root / "html/Torvinel/Games");
        scratch.write("root/html/Torvinel/Programversion.txt", "6.22 Rev.5\r\n");
        fs::create_directories(scratch / "lists");
        if (GetParam() != Backend::Folder) {
            ftp = std::make_unique<FtpServerProcess>(root, scratch.path(),
                                                     FtpServerProcess::Options{.tls = GetParam() == Backend::Ftps});
            server = makeServer(ftp->config());
        } else {
            server = makeFolderServer(root);
        }
        for (auto* c : {&master, &erika, &max}) fs::create_directories(c->dir);
    }

    // Each client has its own folder and its own notices, so a warning can be pinned to the client
    // that got it, and the clients share files only by way of the server.
    struct Client {
        fs::path dir;
        RecordingNotices notices;
    };
    Exchange exchangeOf(Client& c) { return Exchange(*server, c.dir, c.notices); }
    fs::path serverGame() const { return root / "html/Torvinel/Games/Nebelsee"; }

    // Later expectations rest on these values: four positions mean four move files and four result
    // files per round, and 1440 minutes are one day, so round 0 is due on 01.01.2026 at 19:00,
    // round 1 on 02.01. and round 2 on 03.01. at the same hour.
    NewGameRequest request() const {
        NewGameRequest r;
        r.name = "Nebelsee";
        r.startDate = "01.01.2026";
        r.startTime = "19:00";
        r.zatMinutes = 1440;
        r.width = 26;
        r.height = 20;
        r.players = 4;
        r.seed = 7;
        return r;
    }

    // ASSERT_EQ leaves just this helper, not the test that called it; after a failed publish the
    // caller runs on into its own checks.
    void publishGame() {
        Exchange ex = exchangeOf(master);
        ASSERT_EQ(createAndPublishGame(ex, request(), lists, progress), DialogOutcome::Done);
    }
    // Positions are handed out from 1 in the order of joining. The tests name files such as
    // zug00_01.txt and res01_02.dat by position, so they depend on Erika joining before Max.
    void join(Client& c, const char* leader, const char* user, int expectedPosition) {
        Exchange ex = exchangeOf(c);
        int position = 0;
        ASSERT_EQ(joinGame(ex, "Nebelsee", leader, user, lists, progress, &position), DialogOutcome::Done);
        EXPECT_EQ(position, expectedPosition);
    }
    // Writes the move of round 0 into the client's own folder, for position 1 as zug00_01.txt.
    // Nothing reaches the server by this; sendMove does that.
    void writeMove(Client& c, int position) {
        test::writeFile(c.dir / "Games/Nebelsee" / moveFileName(0, position), "Zug\r\n");
    }
    // Reads the server's round file straight from disk, past the backend under test, and drops its
    // notices. The check is an EXPECT because gtest's fatal ASSERT macros need a function that
    // returns void; the caller gets the state object in either case.
    std::unique_ptr<GameState> serverRound(int round) {
        auto state = std::make_unique<GameState>();
        RecordingNotices n;
        EXPECT_TRUE(readRoundFile(*state, round, DataFolder(serverGame()), n));
        return state;
    }

    // The order of these members matters. They are initialised from top to bottom, and root, lists
    // and the clients take their paths from scratch, while tools takes lists and progress.
    // Destruction runs backwards, so the Server goes before the FTP process it talks to, and
    // scratch goes last.
    ScratchDir scratch;
    fs::path root = scratch / "root";
    DataFolder lists{scratch / "lists"};
    RecordingProgress progress;
    std::unique_ptr<FtpServerProcess> ftp;
    std::unique_ptr<Server> server;
    Client master{scratch / "master", {}}, erika{scratch / "erika", {}}, max{scratch / "max", {}};
    EvaluationTools tools{lists, progress, 11, nullptr, nullptr};
};

TEST_P(RoadTest, OneRoundFromNewGameToBothResults) {
    const bool results = true;  // every position gets its result file
    publishGame();
    // The game master keeps nothing; the server holds round 0 and the list entry.
    EXPECT_FALSE(fs::exists(master.dir / "Games/Nebelsee"));
    EXPECT_TRUE(fs::exists(serverGame() / "runde000.dat"));
    EXPECT_EQ(fs::exists(serverGame() / "res00_04.dat"), results);
    auto list = *readGameList(root / "html/Torvinel/Games/ListOfGames.txt");
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list[0].name, "Nebelsee");
    // Publishing takes no position for the game master: all 4 are still free here, and 2 are left
    // once Erika and Max have joined.
    EXPECT_EQ(list[0].freePositions, 4);
    {
        Exchange ex = exchangeOf(master);
        EXPECT_EQ(createAndPublishGame(ex, request(), lists, progress), DialogOutcome::Refused);
        EXPECT_TRUE(hasWarning(master.notices, "Dieser Spielname existiert schon !"));
    }

    join(erika, "Erika die Kühne"_cp.c_str(), "erika", 1);
    {
        Exchange ex = exchangeOf(max);
        // The leader's name counts as taken although the case differs. The ü is small in both
        // spellings, so the match is made by the ASCII letters alone.
        EXPECT_EQ(joinGame(ex, "Nebelsee", "ERIKA DIE KüHNE"_cp, "max", lists, progress), DialogOutcome::Refused);
        EXPECT_TRUE(hasWarning(max.notices, "Dieser Name ist in der Partie schon vergeben !"));
        // Nobody holds the name "Max", yet it is refused. The same user gets in below as "Max der
        // Weise", so it is the leader's name that is turned down, not the user.
        EXPECT_EQ(joinGame(ex, "Nebelsee", "Max", "max", lists, progress), DialogOutcome::Refused);
    }
    join(max, "Max der Weise", "max", 2);
    auto zero = serverRound(0);
    // players is indexed by position, starting at 1. A position nobody has taken carries "-" as
    // its real name, as position 3 does here.
    EXPECT_EQ(zero->players[1].realName, "erika");
    EXPECT_EQ(zero->players[2].playerName, "Max der Weise");
    EXPECT_EQ(zero->players[3].realName, "-");
    EXPECT_EQ((*readGameList(root / "html/Torvinel/Games/ListOfGames.txt"))[0].freePositions, 2);
    // A joining client keeps only its own result of round 0.
    EXPECT_EQ(filesIn(erika.dir / "Games/Nebelsee"), results ? std::vector<std::string>{"res00_01.dat"}
                                                              : std::vector<std::string>{});

    // Moves go up; the game master's view has nothing to fetch and evaluates nothing.
    writeMove(erika, 1);
    writeMove(max, 2);
    {
        Exchange ex = exchangeOf(erika);
        EXPECT_EQ(sendMove(ex, "Nebelsee", 0, 1), kRemoteFileOk);
        EXPECT_TRUE(hasWarning(erika.notices, "Dein Zug wurde erfolgreich übertragen."));
        Exchange exMax = exchangeOf(max);
        EXPECT_EQ(sendMove(exMax, "Nebelsee", 0, 2), kRemoteFileOk);
        Exchange exMaster = exchangeOf(master);
        EXPECT_EQ(fetchResult(exMaster, "Nebelsee", 0, 0, tools), FetchOutcome::NotEvaluated);
        EXPECT_FALSE(fs::exists(serverGame() / "runde001.dat"));
    }
    // The CR LF has to survive the transfer too: the file must arrive byte for byte, over FTP just
    // as through the folder.
    EXPECT_EQ(test::readFile(serverGame() / "zug00_01.txt"), "Zug\r\n");

    // Erika's fetch finds no result and evaluates.
    {
        Exchange ex = exchangeOf(erika);
        EXPECT_EQ(fetchResult(ex, "Nebelsee", 0, 1, tools), FetchOutcome::Evaluated);
    }
    // Nobody sat at positions 3 and 4 or sent a move for them, yet zug00_03.txt and zug00_04.txt
    // must be there: the evaluation generates the moves that were not sent and uploads them with
    // its results. The move Erika did send must come through unchanged, as the next check shows.
    for (const char* f : {"runde001.dat", "aktio001.dat", "zug00_01.txt", "zug00_02.txt", "zug00_03.txt", "zug00_04.txt"})
        EXPECT_TRUE(fs::exists(serverGame() / f)) << f;
    EXPECT_EQ(test::readFile(serverGame() / "zug00_01.txt"), "Zug\r\n");
    EXPECT_FALSE(fs::exists(serverGame() / kEvaluationMarker));
    EXPECT_FALSE(fs::exists(serverGame() / "res01_00.dat"));  // the game master's view stays home
    for (int p = 1; p <= 4; ++p) EXPECT_EQ(fs::exists(serverGame() / fmt::format("res01_{:02d}.dat", p)), results);
    // Erika keeps her own files only.
    std::vector<std::string> erikaHas = {"zug00_01.txt"};
    if (results) erikaHas = {"res00_01.dat", "res01_01.dat", "zug00_01.txt"};
    // To evaluate, her client needed the round file and the other positions' moves, and it
    // produced everybody's results. All of that has to be gone from her folder again, leaving her
    // own move and her own results.
    EXPECT_EQ(filesIn(erika.dir / "Games/Nebelsee"), erikaHas);
    EXPECT_FALSE(fs::exists(erika.dir / "Games/ListOfGames.txt"));
    list = *readGameList(root / "html/Torvinel/Games/ListOfGames.txt");
    EXPECT_EQ(list[0].actualRound, 1);
    EXPECT_EQ(list[0].status, "running");

    // Max's fetch finds the evaluation and only downloads; the list stays as it is.
    fs::last_write_time(root / "html/Torvinel/Games/ListOfGames.txt", fs::file_time_type::clock::now() - std::chrono::hours(1));
    // The list's time was just set back by an hour, so a rewrite during Max's fetch would show as
    // a changed time even on a file system with coarse time stamps.
    auto listTime = fs::last_write_time(root / "html/Torvinel/Games/ListOfGames.txt");
    auto roundTime = fs::last_write_time(serverGame() / "runde001.dat");
    {
        Exchange ex = exchangeOf(max);
        EXPECT_EQ(fetchResult(ex, "Nebelsee", 0, 2, tools), results ? FetchOutcome::Downloaded : FetchOutcome::Failed);
        // A move for a round that is already evaluated is refused.
        EXPECT_EQ(sendMove(ex, "Nebelsee", 0, 2), kRemoteFileOk);
    }
    EXPECT_EQ(fs::last_write_time(root / "html/Torvinel/Games/ListOfGames.txt"), listTime);
    EXPECT_EQ(fs::last_write_time(serverGame() / "runde001.dat"), roundTime);
    if (results) {
        EXPECT_EQ(filesIn(max.dir / "Games/Nebelsee"),
                  (std::vector<std::string>{"res00_02.dat", "res01_02.dat", "zug00_02.txt"}));
        // sendMove returned kRemoteFileOk for the late move, so its return value does not tell
        // that the move was refused. That shows in these two notices, and Max's own zug00_02.txt
        // stays in his folder.
        EXPECT_TRUE(hasWarning(max.notices, "Dein Zug konnte nicht übertragen werden,\nda die nächste Auswertung schon vorliegt !"));
        EXPECT_TRUE(hasWarning(max.notices, "Bitte hole die aktuelle Auswertung ab !"));
    } else {
        EXPECT_TRUE(hasWarning(max.notices, "Die Auswertung konnte nicht übertragen werden !"));
    }
}

TEST_P(RoadTest, AnEvaluationIsRefusedBeforeAnythingIsWritten) {
    publishGame();
    join(erika, "Erika", "erika", 1);
    writeMove(erika, 1);
    auto serverFiles = filesIn(serverGame());
    // Runs one fetch by Erika that has to end without a trace. serverFiles is captured by
    // reference, so each change a test step makes on the server must be followed by a new snapshot
    // before the next call. Names in the game folder are compared, not contents. An empty warning
    // means that no notice is checked.
    auto tryFetch = [&](FetchOutcome expected, std::string_view warning) {
        erika.notices.entries.clear();
        Exchange ex = exchangeOf(erika);
        EXPECT_EQ(fetchResult(ex, "Nebelsee", 0, 1, tools), expected);
        if (!warning.empty()) {
            EXPECT_TRUE(hasWarning(erika.notices, warning)) << warning;
        }
        EXPECT_EQ(filesIn(serverGame()), serverFiles);
        // Only the own move is left of the downloaded input.
        for (const auto& f : filesIn(erika.dir / "Games/Nebelsee"))
            EXPECT_TRUE(f == "zug00_01.txt" || f == "res00_01.dat") << f;
    };
    // One of four positions taken: too few.
    tryFetch(FetchOutcome::TooFewPlayers, "Diese Partie kann nicht gestartet werden,\nweil sie zu wenige Teilnehmer hat !");

    // With Maxim two of the four positions are taken, which is enough: the last fetch of this test
    // evaluates with just these two.
    join(max, "Maxim", "max", 2);
    serverFiles = filesIn(serverGame());
    // A newer program on the server.
    scratch.write("root/html/Torvinel/Programversion.txt", "6.22 Rev.6\r\n");
    tryFetch(FetchOutcome::WrongVersion, "Falsche Programmversion !");
    // An older version stays on the server from here on, and the evaluation at the end still goes
    // through, so only a newer one stops a client. 6.21 Rev.9 is older than 6.22 Rev.5 despite the
    // higher revision, because the version number decides first.
    scratch.write("root/html/Torvinel/Programversion.txt", "6.21 Rev.9\r\n");

    // Another client is evaluating: a fresh marker stops this one.
    long long now = 1'800'000'000;
    // A fixed clock makes the age of a marker exact. The marker is a directory, and its entry is
    // named by a time in seconds and the holder's token: a minute old gives "1799999940-andere".
    tools.now = [&] { return now; };
    fs::create_directories(serverGame() / "auswertung.lock" / fmt::format("{}-andere", now - 60));
    serverFiles = filesIn(serverGame());
    tryFetch(FetchOutcome::Busy, "");

    // The round file does not come: nothing is evaluated.
    fs::remove_all(serverGame() / "auswertung.lock");
    fs::rename(serverGame() / "runde000.dat", scratch / "runde000.dat");
    // The snapshot is taken without the round file and without a marker. As tryFetch expects the
    // same names afterwards, a fetch that fails here must also take away the marker it may have
    // set itself.
    serverFiles = filesIn(serverGame());
    tryFetch(FetchOutcome::Failed, "Das Resultfile konnte nicht übertragen werden !");
    fs::rename(scratch / "runde000.dat", serverGame() / "runde000.dat");

    // A marker dated a day ahead is no evaluation running (a clock far off, or garbage).
    fs::create_directories(serverGame() / "auswertung.lock" / fmt::format("{}-zukunft", now + 86400));
    Exchange ex = exchangeOf(erika);
    // The entry reads "1800086400-zukunft", 86400 seconds ahead of the fixed clock. If such a
    // marker counted as fresh, it would block the game until that time had come and gone.
    EXPECT_EQ(fetchResult(ex, "Nebelsee", 0, 1, tools), FetchOutcome::Evaluated);
    EXPECT_FALSE(fs::exists(serverGame() / "auswertung.lock"));
}

TEST_P(RoadTest, RunDueEvaluatesOnceAtTheZat) {
    publishGame();
    join(erika, "Erika", "erika", 1);
    join(max, "Maxim", "max", 2);
    Exchange ex = exchangeOf(master);
    std::tm before{};
    // tm counts months from 0 and years from 1900, so this is 01.01.2026 18:59, one minute before
    // round 0 is due.
    before.tm_mday = 1, before.tm_mon = 0, before.tm_year = 126, before.tm_hour = 18, before.tm_min = 59;
    DueReport report = runDue(ex, tools, before);
    ASSERT_EQ(report.lines.size(), 1u);
    EXPECT_EQ(report.lines[0], "Nebelsee: round 0: not due before 01.01.2026 19:00");
    EXPECT_FALSE(fs::exists(serverGame() / "runde001.dat"));

    std::tm after = before;
    // Exactly 19:00 already counts as due; the limit belongs to the round.
    after.tm_hour = 19, after.tm_min = 0;
    report = runDue(ex, tools, after);
    ASSERT_EQ(report.lines.size(), 1u);
    EXPECT_EQ(report.lines[0], "Nebelsee: round 0 evaluated; round 1 published");
    EXPECT_EQ(report.failures, 0);
    EXPECT_TRUE(fs::exists(serverGame() / "runde001.dat"));
    EXPECT_FALSE(fs::exists(master.dir / "Games/Nebelsee"));
    EXPECT_EQ((*readGameList(root / "html/Torvinel/Games/ListOfGames.txt"))[0].actualRound, 1);

    // The same moment once more: round 1 is now the current one and is due 1440 minutes later, so
    // a repeated run evaluates nothing.
    report = runDue(ex, tools, after);
    ASSERT_EQ(report.lines.size(), 1u);
    EXPECT_EQ(report.lines[0], "Nebelsee: round 1: not due before 02.01.2026 19:00");
    EXPECT_FALSE(fs::exists(serverGame() / "runde002.dat"));
}

// 01.01.2026 19:00 plus days: the ZAT of round days of the fixture's game.
std::tm zatOfRound(int days) {
    std::tm t{};
    // The day is just added and not normalised, so days must stay within January. The tests use 0
    // to 2, which gives 01.01. to 03.01.
    t.tm_mday = 1 + days, t.tm_mon = 0, t.tm_year = 126, t.tm_hour = 19, t.tm_min = 0;
    return t;
}

// The files that one evaluation publishes, named by the new round. The moves belong to the round
// before, so round must be at least 1. For round 1 and four players that is runde001.dat,
// aktio001.dat, zug00_01 to zug00_04 and res01_01 to res01_04: 2 + 2 * 4 = 10 files.
std::vector<std::string> publishedFiles(int round, int players) {
    std::vector<std::string> files = {roundFileName(round), ActionLog::fileName(round)};
    for (int p = 1; p <= players; ++p) {
        files.push_back(moveFileName(round - 1, p));
        files.push_back(resultFileName(round, p));
    }
    return files;
}

TEST_P(RoadTest, ARefusedUploadIsNamedAndTheNextRunFinishesThePublish) {
    publishGame();
    join(erika, "Erika", "erika", 1);
    join(max, "Maxim", "max", 2);
    // The server refuses one result: a directory stands at its name.
    fs::create_directories(serverGame() / "res01_03.dat");
    Exchange ex = exchangeOf(master);
    const fs::path kept = master.dir / "Games/Nebelsee";
    // The first run evaluates and fails at the one upload. The second finds the files the first
    // one kept, tries the upload again and fails in the same place, which is why its report says
    // "was evaluated earlier".
    for (int run = 0; run < 2; ++run) {
        DueReport report = runDue(ex, tools, zatOfRound(0));
        ASSERT_EQ(report.lines.size(), 1u);
        // The comparison ends at the opening bracket. The reason that follows is left open, as it
        // need not read the same for each backend.
        EXPECT_TRUE(report.lines[0].starts_with(
            fmt::format("Nebelsee: round 0 {}; round 1 NOT completely published, not uploaded: res01_03.dat (",
                        run == 0 ? "evaluated" : "was evaluated earlier")))
            << report.lines[0];
        EXPECT_EQ(report.failures, 1);
        // The round file, which marks the round as done, is held back; the rest went up.
        EXPECT_FALSE(fs::exists(serverGame() / "runde001.dat"));
        // res01_04.dat comes after the refused res01_03.dat, so one refused file does not stop the
        // uploads behind it.
        EXPECT_TRUE(fs::exists(serverGame() / "res01_04.dat"));
        EXPECT_EQ((*readGameList(root / "html/Torvinel/Games/ListOfGames.txt"))[0].actualRound, 0);
        // Everything stays here, and the marker keeps other clients from evaluating again.
        for (const auto& f : publishedFiles(1, 4)) EXPECT_TRUE(fs::exists(kept / f)) << f;
        EXPECT_TRUE(fs::is_directory(serverGame() / kEvaluationMarker));
        Exchange other = exchangeOf(max);
        EXPECT_EQ(fetchResult(other, "Nebelsee", 0, -1, tools), FetchOutcome::Busy);
    }
    // Position 3 is free, so its move was generated by the evaluation. These copies are compared
    // with what the server gets later, to show that the kept files themselves go up and not those
    // of a second evaluation.
    const std::string keptRound = test::readFile(kept / "runde001.dat");
    const std::string keptMove = test::readFile(kept / "zug00_03.txt");

    fs::remove(serverGame() / "res01_03.dat");
    DueReport report = runDue(ex, tools, zatOfRound(0));
    ASSERT_EQ(report.lines.size(), 1u);
    EXPECT_EQ(report.lines[0], "Nebelsee: round 1 published now from the files an earlier run kept");
    EXPECT_EQ(report.failures, 0);
    // is_regular_file and not exists: a directory stood at res01_03.dat until just now, and exists
    // would be content with that.
    for (const auto& f : publishedFiles(1, 4)) EXPECT_TRUE(fs::is_regular_file(serverGame() / f)) << f;
    EXPECT_EQ(test::readFile(serverGame() / "runde001.dat"), keptRound);
    EXPECT_EQ(test::readFile(serverGame() / "zug00_03.txt"), keptMove);  // the generated move, not evaluated again
    EXPECT_FALSE(fs::exists(kept));
    EXPECT_FALSE(fs::exists(serverGame() / kEvaluationMarker));
    EXPECT_EQ((*readGameList(root / "html/Torvinel/Games/ListOfGames.txt"))[0].actualRound, 1);
    report = runDue(ex, tools, zatOfRound(0));
    EXPECT_EQ(report.lines, std::vector<std::string>{"Nebelsee: round 1: not due before 02.01.2026 19:00"});
}

TEST_P(RoadTest, APlayersNextFetchFinishesTheKeptPublishAlthoughTheOwnResultIsUp) {
    publishGame();
    join(erika, "Erika", "erika", 1);
    join(max, "Maxim", "max", 2);
    writeMove(erika, 1);
    fs::create_directories(serverGame() / "res01_02.dat");
    Exchange ex = exchangeOf(erika);
    FetchDetails details;
    // Erika's own res01_01.dat does go up, but a single refused file is enough for Incomplete. The
    // round file is held back, so the round does not yet count as done for the others.
    EXPECT_EQ(fetchResult(ex, "Nebelsee", 0, 1, tools, true, &details), FetchOutcome::Incomplete);
    ASSERT_FALSE(details.notUploaded.empty());
    EXPECT_TRUE(details.notUploaded[0].starts_with("res01_02.dat (")) << details.notUploaded[0];
    EXPECT_TRUE(fs::exists(serverGame() / "res01_01.dat"));
    EXPECT_FALSE(fs::exists(serverGame() / "runde001.dat"));

    fs::remove(serverGame() / "res01_02.dat");
    details = {};
    // The outcome is Evaluated although this call only uploads what the first one kept;
    // finishedKept tells the two apart. details was emptied before, so the flag can only come from
    // this call.
    EXPECT_EQ(fetchResult(ex, "Nebelsee", 0, 1, tools, true, &details), FetchOutcome::Evaluated);
    EXPECT_TRUE(details.finishedKept);
    for (const auto& f : publishedFiles(1, 4)) EXPECT_TRUE(fs::is_regular_file(serverGame() / f)) << f;
    EXPECT_FALSE(fs::exists(serverGame() / kEvaluationMarker));
    EXPECT_EQ(filesIn(erika.dir / "Games/Nebelsee"),
              (std::vector<std::string>{"res00_01.dat", "res01_01.dat", "zug00_01.txt"}));
}

TEST_P(RoadTest, AHugeRoundInTheListCostsOneListing) {
    publishGame();
    join(erika, "Erika", "erika", 1);
    join(max, "Maxim", "max", 2);
    const fs::path list = root / "html/Torvinel/Games/ListOfGames.txt";
    std::string text = test::readFile(list);
    const std::string zero = "Actual Round       : 0";
    // If the list's wording changes, find returns npos and replace throws std::out_of_range, so
    // the test cannot pass by leaving the list as it was.
    text.replace(text.find(zero), zero.size(), "Actual Round       : 2000000000");
    test::writeFile(list, text);
    // A round file name with more digits is no round file.
    test::writeFile(serverGame() / "runde1000.dat", "x");
    Exchange ex = exchangeOf(master);
    DueReport report = runDue(ex, tools, zatOfRound(0));
    // One run does both steps: it takes round 0 from the files on the server instead of the
    // 2000000000 in the list, then evaluates that round. If runde1000.dat were read as a round
    // file, the first line would not say 0.
    EXPECT_EQ(report.lines, (std::vector<std::string>{"Nebelsee: the game list's round set to 0, as on the server",
                                                      "Nebelsee: round 0 evaluated; round 1 published"}));
    EXPECT_EQ((*readGameList(list))[0].actualRound, 1);
}

TEST_P(RoadTest, FetchingTheMovesNamesEveryMoveThatDidNotCome) {
    publishGame();
    join(erika, "Erika", "erika", 1);
    join(max, "Maxim", "max", 2);
    test::writeFile(serverGame() / "zug00_01.txt", "Zug 1\r\n");
    test::writeFile(serverGame() / "zug00_02.txt", "Zug 2\r\n");
    auto state = serverRound(0);
    Exchange ex = exchangeOf(master);
    EXPECT_TRUE(fetchAllMoves(ex, *state, "Nebelsee", 0));  // 3 and 4 were not sent: no failure
    // A move that came but cannot be written here is lost to this fetch.
    fs::remove(master.dir / "Games/Nebelsee/zug00_02.txt");
    fs::create_directories(master.dir / "Games/Nebelsee/zug00_02.txt");
    master.notices.entries.clear();
    EXPECT_FALSE(fetchAllMoves(ex, *state, "Nebelsee", 0));
    // The notices were cleared after the first fetch, so the indexes below belong to the second
    // one. The report names the players whose moves came by leader, hence Erika alone; the failure
    // names the file, with the reason in brackets.
    ASSERT_EQ(master.notices.entries.size(), 3u);  // the question, the report, the failure
    EXPECT_EQ(master.notices.entries[1].text, "Folgende Züge wurden übertragen :\nErika\n"_cp);
    EXPECT_EQ(master.notices.entries[2].text,
              "Folgende Züge konnten nicht übertragen werden :\nzug00_02.txt (die Datei konnte hier nicht "
              "geschrieben werden (Datenträger voll oder Größe begrenzt ?))"_cp);
}

// The first game on a fresh server: the list does not exist yet (nor, on a server nobody has
// used, its folder). It is created without a word, and the second game is appended to it.
TEST_P(RoadTest, TheFirstGameOnAFreshServerCreatesTheListWithoutAWord) {
    for (bool gamesFolder : {true, false}) {
        // Each pass removes what the one before published. The second leaves out the Games folder
        // as well, so publishing has to create the folder, the list and the game's own folder.
        fs::remove_all(root / "html/Torvinel/Games");
        if (gamesFolder) fs::create_directories(root / "html/Torvinel/Games");
        master.notices.entries.clear();
        publishGame();
        std::string said;
        // The texts are joined into one string, so a failing check prints what was said instead of
        // just a count.
        for (const auto& e : master.notices.entries) said += e.text + "\n";
        EXPECT_EQ(said, "") << "games folder: " << gamesFolder;
        auto list = readGameList(root / "html/Torvinel/Games/ListOfGames.txt");
        ASSERT_TRUE(list) << "games folder: " << gamesFolder;
        ASSERT_EQ(list->size(), 1u);
        EXPECT_EQ((*list)[0].name, "Nebelsee");
    }
    Exchange ex = exchangeOf(master);
    NewGameRequest second = request();
    second.name = "Moorbach";
    ASSERT_EQ(createAndPublishGame(ex, second, lists, progress), DialogOutcome::Done);
    EXPECT_TRUE(master.notices.entries.empty());
    auto list = *readGameList(root / "html/Torvinel/Games/ListOfGames.txt");
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[1].name, "Moorbach");
}

INSTANTIATE_TEST_SUITE_P(Backends, RoadTest, ::testing::Values(Backend::Folder, Backend::Ftp, Backend::Ftps),
                         [](const auto& info) {
                             // gtest builds the test names from these strings, so they must be
                             // unique and free of blanks and dashes.
                             switch (info.param) {
                                 case Backend::Folder: return std::string("Folder");
                                 case Backend::Ftp: return std::string("Ftp");
                                 case Backend::Ftps: return std::string("Ftps");
                             }
                             return std::string();
                         });

// A server that dies on the way: killed in the middle of a publish, after it, or cutting a
// download. Each run says what happened, and the next one completes the round.
class KilledServerTest : public RoadTest {
protected:
    // The server, serving the same files anew, dying at the upload after `stores` (-1: never).
    void restart(int stores, int cutAfter = 0) {
        // The old process has to go first. Without the reset, make_unique would start the second
        // server on the same folder while the first was still running. The Server object is then
        // made anew from the new process's configuration.
        ftp.reset();
        ftp = std::make_unique<FtpServerProcess>(root, scratch.path(),
                                                 FtpServerProcess::Options{.cutAfter = cutAfter, .dieAfterStores = stores});
        server = makeServer(ftp->config());
    }
    // A run-due of the game master's folder with such a server.
    DueReport runDueWith(int stores, const std::tm& now) {
        // Each call starts a new process, so stores counts the uploads of this one run and not
        // those of earlier runs.
        restart(stores);
        Exchange ex = exchangeOf(master);
        return runDue(ex, tools, now);
    }
};

TEST_P(KilledServerTest, KilledDuringAndAfterThePublishThenTheNextRunCompletesTheRound) {
    publishGame();
    join(erika, "Erika", "erika", 1);
    join(max, "Maxim", "max", 2);
    const fs::path kept = master.dir / "Games/Nebelsee";
    const fs::path list = root / "html/Torvinel/Games/ListOfGames.txt";

    // Killed after aktio001.dat, zug00_01.txt and res01_01.dat arrived.
    DueReport report = runDueWith(3, zatOfRound(0));
    ASSERT_EQ(report.lines.size(), 1u);
    // The first name reported is zug00_02.txt, the fourth upload. The order behind this is the
    // action log, then move and result position by position, and the round file at the end.
    EXPECT_NE(report.lines[0].find("round 1 NOT completely published, not uploaded: zug00_02.txt ("), std::string::npos)
        << report.lines[0];
    EXPECT_EQ(report.failures, 1);
    EXPECT_TRUE(fs::exists(serverGame() / "res01_01.dat"));
    EXPECT_FALSE(fs::exists(serverGame() / "runde001.dat"));
    for (const auto& f : publishedFiles(1, 4)) EXPECT_TRUE(fs::exists(kept / f)) << f;

    report = runDueWith(-1, zatOfRound(0));
    EXPECT_EQ(report.lines, std::vector<std::string>{"Nebelsee: round 1 published now from the files an earlier run kept"});
    EXPECT_EQ(report.failures, 0);
    for (const auto& f : publishedFiles(1, 4)) EXPECT_TRUE(fs::exists(serverGame() / f)) << f;
    EXPECT_FALSE(fs::exists(kept));
    EXPECT_FALSE(fs::exists(serverGame() / kEvaluationMarker));
    EXPECT_EQ((*readGameList(list))[0].actualRound, 1);

    // Killed after all ten uploads of round 2, before the list was changed.
    report = runDueWith(10, zatOfRound(1));
    // The changed list would have been the eleventh upload. The round itself is complete on the
    // server, but the run still counts as a failure because the list says round 1.
    EXPECT_EQ(report.lines,
              std::vector<std::string>{"Nebelsee: round 1 evaluated; round 2 published; the game list could not be updated"});
    EXPECT_EQ(report.failures, 1);
    for (const auto& f : publishedFiles(2, 4)) EXPECT_TRUE(fs::exists(serverGame() / f)) << f;
    EXPECT_EQ((*readGameList(list))[0].actualRound, 1);

    // The next run sets the list right and goes on at the next ZAT.
    report = runDueWith(-1, zatOfRound(1));
    // The clock still stands at the ZAT of round 1, so after correcting the list from 1 to 2 the
    // run has nothing to evaluate: round 2 is due a day later.
    EXPECT_EQ(report.lines, (std::vector<std::string>{"Nebelsee: the game list's round set to 2, as on the server",
                                                      "Nebelsee: round 2: not due before 03.01.2026 19:00"}));
    EXPECT_EQ(report.failures, 0);
    EXPECT_EQ((*readGameList(list))[0].actualRound, 2);
    report = runDueWith(-1, zatOfRound(2));
    EXPECT_EQ(report.lines, std::vector<std::string>{"Nebelsee: round 2 evaluated; round 3 published"});
    EXPECT_FALSE(fs::exists(serverGame() / kEvaluationMarker));
    EXPECT_FALSE(fs::exists(kept));
}

TEST_P(KilledServerTest, AMoveCutOffIsNamedAndNoMoveIsTakenAsNotSent) {
    publishGame();
    test::writeFile(serverGame() / "zug00_01.txt", "Zug 1\r\n");
    auto state = serverRound(0);
    // The cut comes after publishing, so it meets just the fetch. The move has 7 bytes ("Zug 1"
    // and CR LF) and breaks off after 3; those must not stay behind as a move file, nor may the
    // move pass as one that was not sent.
    restart(-1, 3);
    Exchange ex = exchangeOf(master);
    EXPECT_FALSE(fetchAllMoves(ex, *state, "Nebelsee", 0));
    ASSERT_FALSE(master.notices.entries.empty());
    EXPECT_TRUE(master.notices.entries.back().text.starts_with("Folgende Züge konnten nicht übertragen werden :\nzug00_01.txt ("_cp))
        << master.notices.entries.back().text;
    EXPECT_FALSE(fs::exists(master.dir / "Games/Nebelsee/zug00_01.txt"));
}

// Only FTP takes part: the folder backend has no server process that could be killed.
INSTANTIATE_TEST_SUITE_P(Ftp, KilledServerTest, ::testing::Values(Backend::Ftp),
                         [](const auto&) { return std::string("Ftp"); });

// Faults on the way: each gives its warning and loses no file.
TEST(RoadFaultTest, ServerDownWrongPasswordAndMissingGame) {
    ScratchDir scratch;
    fs::create_directories(scratch / "root/html/Torvinel/Games");
    FtpServerProcess ftp(scratch / "root", scratch.path());
    fs::create_directories(scratch / "client/Games/Nebelsee");
    scratch.write("client/Games/Nebelsee/zug00_01.txt", "mein Zug");
    RecordingNotices notices;
    ServerConfig wrong = ftp.config();
    wrong.password = "falsch";
    ServerConfig down = ftp.config();
    down.address = "ftp://127.0.0.1:" + std::to_string(test::closedPort());
    // For a player a refused login and a dead server come to the same thing: one return value and
    // one notice.
    for (const ServerConfig& config : {wrong, down}) {
        auto server = makeServer(config);
        Exchange ex(*server, scratch / "client", notices);
        EXPECT_EQ(sendMove(ex, "Nebelsee", 0, 1), kRemoteNoConnection);
        EXPECT_EQ(notices.entries.back().text, "Keine Verbindung zum Webserver !");
        EXPECT_FALSE(fetchGameList(ex));
    }
    auto server = makeServer(ftp.config());
    Exchange ex(*server, scratch / "client", notices);
    notices.entries.clear();
    EXPECT_EQ(sendMove(ex, "Nebelsee", 0, 1), kRemoteNoDirectory);
    EXPECT_EQ(notices.entries[0].text, "Game Directory nicht vorhanden !");
    EXPECT_EQ(notices.entries[1].text, "Directory nicht vorhanden !");
    RecordingProgress progress;
    DataFolder lists(scratch.path());
    EvaluationTools tools{lists, progress, 1, nullptr, nullptr};
    EXPECT_EQ(fetchResult(ex, "Nebelsee", 0, 1, tools), FetchOutcome::Failed);
    // A game name is checked before it becomes part of a path. The same goes for "a/b" and for the
    // file name "../UserList2.txt" below: names that lead out of the game's folder are turned down
    // on the way down and on the way up.
    EXPECT_EQ(fetchResult(ex, "../../etc", 0, 1, tools), FetchOutcome::Failed);
    EXPECT_EQ(notices.entries.back().text, "Der Name '../../etc' ist nicht zulässig !"_cp);
    EXPECT_EQ(scratch.read("client/Games/Nebelsee/zug00_01.txt"), "mein Zug");
    EXPECT_FALSE(fetchGameFile(ex, "a/b", "runde000.dat"));
    EXPECT_FALSE(putGameFile(ex, "Nebelsee", "../UserList2.txt"));
    EXPECT_FALSE(fs::exists(scratch / "root/html/Torvinel/UserList2.txt"));
}

}  // namespace
}  // namespace torvinel::exchange
