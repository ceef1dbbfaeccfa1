// The two server backends behave alike: the same layout, the same answers for missing
// directories and files, and no local or server file is ever left half-written.
#include <atomic>
#include <chrono>
#include <thread>

#include <gtest/gtest.h>

#include "exchange/ftp_fixture.h"
#include "exchange/server.h"
#include "exchange/server_lock.h"
#include "exchange/transfers.h"
#include "state/file_bounds.h"
#include "support/test_support.h"

namespace torvinel::exchange {
namespace {
namespace fs = std::filesystem;
using test::FtpServerProcess;
using test::ScratchDir;

// FTP in active mode (the default) and in passive mode, FTPS with its default mode.
enum class Backend { Folder, Ftp, FtpPassive, Ftps };

// The names become part of the gtest test names, where they must be unique and made of letters,
// digits or underscores.
std::string backendName(const ::testing::TestParamInfo<Backend>& info) {
    switch (info.param) {
        case Backend::Folder: return "Folder";
        case Backend::Ftp: return "Ftp";
        case Backend::FtpPassive: return "FtpPassive";
        case Backend::Ftps: return "Ftps";
    }
    return "";
}

// Runs the same checks against a server folder and three kinds of FTP access. Each test speaks to
// a session and then looks at the files under root directly, so a backend cannot vouch for itself.
class ServerBackendTest : public ::testing::TestWithParam<Backend> {
protected:
    void SetUp() override {
        fs::create_directories(root / "html/Torvinel/Games/Nebelsee");
        scratch.write("root/html/Torvinel/Games/Nebelsee/runde000.dat", "round zero\r\n");
        scratch.write("root/html/Torvinel/Games/Nebelsee/zug00_01.txt", "");
        fs::create_directories(local);
        if (GetParam() == Backend::Folder) {
            server = makeFolderServer(root);
        } else {
            // Options is filled by position here; its first member says whether the server speaks
            // TLS.
            ftp = std::make_unique<FtpServerProcess>(root, scratch.path(),
                                                     FtpServerProcess::Options{GetParam() == Backend::Ftps});
            ServerConfig config = ftp->config();
            config.passive = GetParam() == Backend::FtpPassive;
            server = makeServer(config);
        }
    }

    ScratchDir scratch;
    fs::path root = scratch / "root";
    fs::path local = scratch / "local";
    std::unique_ptr<FtpServerProcess> ftp;
    std::unique_ptr<Server> server;
};

TEST_P(ServerBackendTest, LooksUpGetsAndPutsWholeFiles) {
    auto s = server->connect();
    ASSERT_EQ(s->open(), ServerStatus::Ok);
    const std::string game = gameServerDir("Nebelsee");
    EXPECT_EQ(s->checkDir(game), ServerStatus::Ok);
    EXPECT_EQ(s->checkDir(gameServerDir("Fehlt")), ServerStatus::NoDirectory);

    // size starts at -1 and is 12 before the second lookup, so the 0 for the empty file must
    // really be written by the call and cannot be a leftover.
    long long size = -1;
    EXPECT_EQ(s->lookup(game, "runde000.dat", size), ServerStatus::Ok);
    // "round zero" has 10 characters, and CR and LF make 12.
    EXPECT_EQ(size, 12);
    EXPECT_EQ(s->lookup(game, "zug00_01.txt", size), ServerStatus::Ok);
    EXPECT_EQ(size, 0);
    EXPECT_EQ(s->lookup(game, "zug00_02.txt", size), ServerStatus::NotFound);
    // Where the directory itself is absent the answer is NoDirectory and not NotFound. The get and
    // put calls below keep to the same distinction.
    EXPECT_EQ(s->lookup(gameServerDir("Fehlt"), "runde000.dat", size), ServerStatus::NoDirectory);

    EXPECT_EQ(s->get(game, "runde000.dat", local / "runde000.dat"), ServerStatus::Ok);
    EXPECT_EQ(scratch.read("local/runde000.dat"), "round zero\r\n");

    // A missing file leaves the local file of the same name as it was.
    scratch.write("local/zug00_02.txt", "mein Zug");
    EXPECT_EQ(s->get(game, "zug00_02.txt", local / "zug00_02.txt"), ServerStatus::NotFound);
    EXPECT_EQ(s->get(gameServerDir("Fehlt"), "zug00_02.txt", local / "zug00_02.txt"), ServerStatus::NoDirectory);
    EXPECT_EQ(scratch.read("local/zug00_02.txt"), "mein Zug");

    EXPECT_EQ(s->put(game, "zug00_02.txt", local / "zug00_02.txt"), ServerStatus::Ok);
    EXPECT_EQ(scratch.read("root/html/Torvinel/Games/Nebelsee/zug00_02.txt"), "mein Zug");
    // Replacing an existing file, and no temporary file left behind.
    scratch.write("local/zug00_02.txt", "neuer Zug");
    EXPECT_EQ(s->put(game, "zug00_02.txt", local / "zug00_02.txt"), ServerStatus::Ok);
    EXPECT_EQ(scratch.read("root/html/Torvinel/Games/Nebelsee/zug00_02.txt"), "neuer Zug");
    // The three are runde000.dat, zug00_01.txt and zug00_02.txt. A temporary file left over from
    // either upload would be a fourth.
    EXPECT_EQ(std::distance(fs::directory_iterator(root / "html/Torvinel/Games/Nebelsee"), fs::directory_iterator()), 3);

    // put does not create the directory it writes to; makeDir has to come first, and then the same
    // upload goes through.
    EXPECT_EQ(s->put(gameServerDir("Neu"), "a.txt", local / "zug00_02.txt"), ServerStatus::NoDirectory);
    EXPECT_EQ(s->makeDir(gameServerDir("Neu")), ServerStatus::Ok);
    EXPECT_EQ(s->put(gameServerDir("Neu"), "a.txt", local / "zug00_02.txt"), ServerStatus::Ok);
    EXPECT_TRUE(fs::exists(root / "html/Torvinel/Games/Neu/a.txt"));

    EXPECT_EQ(s->remove(gameServerDir("Neu"), "a.txt"), ServerStatus::Ok);
    EXPECT_FALSE(fs::exists(root / "html/Torvinel/Games/Neu/a.txt"));
    // Removing a file a second time is answered with NotFound, not with Ok.
    EXPECT_EQ(s->remove(gameServerDir("Neu"), "a.txt"), ServerStatus::NotFound);
}

TEST_P(ServerBackendTest, NamesWithBlanksAndUmlautsTravel) {
    RecordingNotices notices;
    Exchange ex(*server, local, notices);
    // The program handles names in CP1252, while the folder on the server's disk is looked for
    // under the UTF-8 name. The ß is the single byte DF in the first and the two bytes C3 9F in
    // the second, so a name passed on unconverted would not be found.
    const std::string game = "Große Bucht"_cp;
    fs::create_directories(ex.localGameDir(game));
    test::writeFile(ex.localGameFile(game, "runde000.dat"), "x");
    EXPECT_TRUE(putGameFile(ex, game, "runde000.dat"));
    EXPECT_TRUE(fs::exists(root / "html/Torvinel/Games/Große Bucht/runde000.dat"));
    EXPECT_EQ(checkRemoteFile(ex, game, "runde000.dat"), kRemoteFileOk);
}

TEST_P(ServerBackendTest, ADownloadIntoAFolderThatCannotBeWrittenFailsAndKeepsTheOldFile) {
    scratch.write("local/runde000.dat", "alt");
    auto s = server->connect();
    ASSERT_EQ(s->open(), ServerStatus::Ok);
    {
        // The block bounds the life of the limit: "alt" is written before it and the checks run
        // after it, so only the download meets a disk that takes no more than the limit.
        test::FileSizeLimit limit(2);
        EXPECT_EQ(s->get(gameServerDir("Nebelsee"), "runde000.dat", local / "runde000.dat"),
                  ServerStatus::LocalWriteFailed);
    }
    EXPECT_EQ(scratch.read("local/runde000.dat"), "alt");
    // One entry means that the old file is there and no half-written temporary file lies next to
    // it.
    EXPECT_EQ(std::distance(fs::directory_iterator(local), fs::directory_iterator()), 1);
}

TEST_P(ServerBackendTest, ListsADirectoryAndCreatesADirectoryOnlyOnce) {
    auto s = server->connect();
    ASSERT_EQ(s->open(), ServerStatus::Ok);
    const std::string game = gameServerDir("Nebelsee");
    std::vector<std::string> names;
    EXPECT_EQ(s->list(game, names), ServerStatus::Ok);
    // The order of a listing is up to the server, so it is sorted before the comparison.
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"runde000.dat", "zug00_01.txt"}));
    EXPECT_EQ(s->list(gameServerDir("Fehlt"), names), ServerStatus::NoDirectory);

    EXPECT_EQ(s->createDir(game, "x.lock"), ServerStatus::Ok);
    // Unlike a call that merely ensures a directory, createDir fails if the name exists, whether
    // as a directory or, as in the next check, as a file. The lock rests on this: of two clients
    // that create the same directory, one succeeds.
    EXPECT_EQ(s->createDir(game, "x.lock"), ServerStatus::Failed);
    EXPECT_EQ(s->createDir(game, "runde000.dat"), ServerStatus::Failed);
    EXPECT_EQ(s->list(game + "/x.lock", names), ServerStatus::Ok);
    // names went in with whatever the calls before had left in it, so list has to replace the
    // contents and not append to them.
    EXPECT_TRUE(names.empty());
    EXPECT_EQ(s->createDir(game + "/x.lock", "1-a"), ServerStatus::Ok);
    // Not empty: not removed.
    EXPECT_NE(s->removeDir(game, "x.lock"), ServerStatus::Ok);
    // Entry first, lock directory second: a lock can be removed only from the inside out.
    EXPECT_EQ(s->removeDir(game + "/x.lock", "1-a"), ServerStatus::Ok);
    EXPECT_EQ(s->removeDir(game, "x.lock"), ServerStatus::Ok);
    EXPECT_FALSE(fs::exists(root / "html/Torvinel/Games/Nebelsee/x.lock"));
}

TEST_P(ServerBackendTest, ALockIsHeldByOneClientAndADeadOneIsCleared) {
    const long long now = 1'800'000'000;
    const std::string game = gameServerDir("Nebelsee");
    const fs::path lockDir = root / "html/Torvinel/Games/Nebelsee/x.lock";
    struct Case {
        const char* what;
        std::vector<std::string> entries;  // none: no lock; {""}: a lock without entry
        std::string token;                 // this client's
        ServerLock::Outcome expected;
    };
    // Builds an entry name as the lock writes it, the time in seconds and then the client's token:
    // at(-60, "andere") is "1799999940-andere".
    auto at = [&](long long t, const char* who) { return std::to_string(now + t) + "-" + who; };
    // The lock is given 3600 seconds. An entry of exactly that age already counts as dead. A
    // minute ahead still counts as held, which allows for clocks that differ a little, but a day
    // ahead does not. The own entry is 600 seconds old and would be Busy under another token; with
    // "meins" it is taken up again.
    const std::vector<Case> cases = {
        {"no lock", {}, "", ServerLock::Outcome::Taken},
        {"another client's of a minute ago", {at(-60, "andere")}, "", ServerLock::Outcome::Busy},
        {"another client's dated a minute ahead", {at(60, "andere")}, "", ServerLock::Outcome::Busy},
        {"an hour old", {at(-3600, "andere")}, "", ServerLock::Outcome::Taken},
        {"dated a day ahead", {at(86400, "andere")}, "", ServerLock::Outcome::Taken},
        {"garbage", {"kaputt"}, "", ServerLock::Outcome::Taken},
        {"the own, kept by an earlier run", {at(-600, "meins")}, "meins", ServerLock::Outcome::Taken},
        {"one without entry (its creator died between its two requests)", {""}, "", ServerLock::Outcome::Taken},
    };
    auto s = server->connect();
    ASSERT_EQ(s->open(), ServerStatus::Ok);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove_all(lockDir);
        // For the entry {""} the path is lockDir itself, so this creates a lock directory with
        // nothing in it.
        for (const auto& e : c.entries) fs::create_directories(lockDir / e);
        ServerLock lock(*server, *s, game, "x.lock", now, 3600, c.token);
        EXPECT_EQ(lock.take(), c.expected);
        std::vector<std::string> left;
        // The iterator throws if the directory does not exist. Both outcomes need it: Taken leaves
        // this client's lock, Busy the other client's.
        for (const auto& e : fs::directory_iterator(lockDir)) left.push_back(e.path().filename().string());
        if (c.expected == ServerLock::Outcome::Taken) {
            // Taking over a dead lock also clears out the old entry, so exactly one is left and it
            // carries this client's token.
            ASSERT_EQ(left.size(), 1u);
            EXPECT_TRUE(left[0].ends_with("-" + lock.token())) << left[0];
            if (!c.token.empty()) {
                EXPECT_EQ(lock.token(), c.token);
            }
            EXPECT_TRUE(lock.release());
            EXPECT_FALSE(fs::exists(lockDir));
        } else {
            // A client that finds the lock held must leave the holder's entry as it is.
            EXPECT_EQ(left, c.entries);
        }
    }

    // Two clients: the second waits for the first.
    ServerLock first(*server, *s, game, "x.lock", now, 3600);
    // Both locks use the same time, so age plays no part here; the second gets in just because the
    // first lets go.
    EXPECT_EQ(first.take(), ServerLock::Outcome::Taken);
    auto other = server->connect();
    ASSERT_EQ(other->open(), ServerStatus::Ok);
    ServerLock second(*server, *other, game, "x.lock", now, 3600);
    EXPECT_EQ(second.take(), ServerLock::Outcome::Busy);
    EXPECT_TRUE(first.release());
    EXPECT_EQ(second.take(), ServerLock::Outcome::Taken);

    // A file in the lock's place: the lock cannot be made, which is no other client's.
    second.release();
    scratch.write("root/html/Torvinel/Games/Nebelsee/x.lock", "");
    ServerLock blocked(*server, *s, game, "x.lock", now, 3600);
    // Refused and Busy must stay apart: Busy means that waiting helps, whereas here no other
    // client will ever let go.
    EXPECT_EQ(blocked.take(), ServerLock::Outcome::Refused);
}

INSTANTIATE_TEST_SUITE_P(Backends, ServerBackendTest,
                         ::testing::Values(Backend::Folder, Backend::Ftp, Backend::FtpPassive, Backend::Ftps),
                         backendName);

// Over TLS the login depends on the certificate and the password.
TEST(FtpsTest, LogsInWithACheckedCertificateAndLooksUp) {
    ScratchDir scratch;
    fs::create_directories(scratch / "root/html/Torvinel/Games/Nebelsee");
    scratch.write("root/html/Torvinel/Games/Nebelsee/runde000.dat", "round zero");
    FtpServerProcess tls(scratch / "root", scratch.path(), {.tls = true});
    RecordingNotices notices;
    auto server = makeServer(tls.config());
    Exchange ex(*server, scratch / "local", notices);
    EXPECT_EQ(checkRemoteFile(ex, "Nebelsee", "runde000.dat"), kRemoteFileOk);
    EXPECT_EQ(checkRemoteFile(ex, "Nebelsee", "runde001.dat"), kRemoteFileMissing);
    EXPECT_EQ(checkRemoteFile(ex, "Fehlt", "runde001.dat"), kRemoteNoDirectory);

    ServerConfig wrong = tls.config();
    wrong.password = "falsch";
    // Server and session are temporaries that live until the end of the full expression, long
    // enough for open().
    EXPECT_EQ(makeServer(wrong)->connect()->open(), ServerStatus::LoginRefused);
    // A certificate nobody vouches for is refused, and said to be the reason.
    ServerConfig unchecked = tls.config();
    // Without the caFile nothing vouches for the test server's certificate. The login data are
    // still right, so only the certificate can be the reason for the refusal.
    unchecked.caFile.clear();
    EXPECT_EQ(makeServer(unchecked)->connect()->open(), ServerStatus::CertificateRefused);
    // An ftps:// address with a server that offers no TLS.
    fs::create_directories(scratch / "plain");
    // This second process serves the same root but gets a folder of its own to work in, since the
    // TLS server is still running with scratch.
    FtpServerProcess plain(scratch / "root", scratch / "plain");
    ServerConfig noTls = plain.config();
    noTls.address = "ftps://127.0.0.1:" + std::to_string(plain.port());
    EXPECT_EQ(makeServer(noTls)->connect()->open(), ServerStatus::NoTls);
}

// Faults of the FTP server itself.
class FtpFaultTest : public ::testing::Test {
protected:
    void SetUp() override {
        fs::create_directories(root / "html/Torvinel/Games/Nebelsee");
        // 100000 bytes are enough for a transfer to be cut, slowed or dropped in the middle; a
        // file of a few bytes would be through before the fault could strike.
        scratch.write("root/html/Torvinel/Games/Nebelsee/runde000.dat", std::string(100000, 'r'));
        fs::create_directories(local);
    }
    ScratchDir scratch;
    fs::path root = scratch / "root";
    fs::path local = scratch / "local";
};

TEST_F(FtpFaultTest, AServerThatIsDownOrRefusesTheLoginIsNoConnection) {
    FtpServerProcess ftp(root, scratch.path());
    ServerConfig down = ftp.config();
    down.address = "ftp://127.0.0.1:" + std::to_string(test::closedPort());
    // The session keeps a dead server and a refused login apart, as the next check shows.
    EXPECT_EQ(makeServer(down)->connect()->open(), ServerStatus::NoConnection);

    ServerConfig wrong = ftp.config();
    wrong.password = "falsch";
    EXPECT_EQ(makeServer(wrong)->connect()->open(), ServerStatus::LoginRefused);
}

TEST_F(FtpFaultTest, ARefusedUploadLeavesTheServerFileAsItWas) {
    FtpServerProcess ftp(root, scratch.path(), {.readOnly = true});
    scratch.write("local/runde000.dat", "neu");
    // The Server is a temporary and gone after this line, while the session is used further on. So
    // a session must hold by itself whatever it needs from the configuration.
    auto s = makeServer(ftp.config())->connect();
    ASSERT_EQ(s->open(), ServerStatus::Ok);
    // Logging in to the read-only server works; only the writing is refused. The old 100000 bytes
    // must still be there, so put may not empty or remove the old file before the new one has
    // arrived.
    EXPECT_EQ(s->put(gameServerDir("Nebelsee"), "runde000.dat", local / "runde000.dat"), ServerStatus::Failed);
    EXPECT_EQ(scratch.read("root/html/Torvinel/Games/Nebelsee/runde000.dat"), std::string(100000, 'r'));
}

TEST_F(FtpFaultTest, ALockInADirectoryThatRefusesWritesIsRefusedNotBusy) {
    FtpServerProcess ftp(root, scratch.path(), {.readOnly = true});
    auto server = makeServer(ftp.config());
    auto s = server->connect();
    ASSERT_EQ(s->open(), ServerStatus::Ok);
    ServerLock lock(*server, *s, gameServerDir("Nebelsee"), "x.lock", 1'800'000'000, 3600);
    // No lock directory stands there, so the failed creation cannot be put down to another client.
    EXPECT_EQ(lock.take(), ServerLock::Outcome::Refused);
}

TEST_F(FtpFaultTest, ADownloadCutInTheMiddleKeepsTheLocalFile) {
    FtpServerProcess ftp(root, scratch.path(), {.cutAfter = 1000});
    scratch.write("local/runde000.dat", "alt");
    auto s = makeServer(ftp.config())->connect();
    ASSERT_EQ(s->open(), ServerStatus::Ok);
    // The server breaks off after 1000 of 100000 bytes. Which error comes back is left open; what
    // counts is that it is not Ok and that the 1000 bytes do not replace "alt".
    EXPECT_NE(s->get(gameServerDir("Nebelsee"), "runde000.dat", local / "runde000.dat"), ServerStatus::Ok);
    EXPECT_EQ(scratch.read("local/runde000.dat"), "alt");
    EXPECT_EQ(std::distance(fs::directory_iterator(local), fs::directory_iterator()), 1);
}

// A data connection closed before its first byte (seen on a loaded server while another
// client was busy) is asked for once more; a second one in a row is a failure.
TEST_F(FtpFaultTest, ADownloadWhoseDataConnectionClosesAtOnceIsAskedForOnceMore) {
    struct Case {
        int dropped;
        bool arrives;
    };
    // With one dropped connection the second request brings the file. With two the repeat fails as
    // well, and there is no third attempt that would have succeeded.
    for (const Case& c : {Case{1, true}, Case{2, false}}) {
        SCOPED_TRACE(c.dropped);
        FtpServerProcess ftp(root, scratch.path(), {.dropFirst = c.dropped});
        scratch.write("local/runde000.dat", "alt");
        auto s = makeServer(ftp.config())->connect();
        ASSERT_EQ(s->open(), ServerStatus::Ok);
        const ServerStatus got = s->get(gameServerDir("Nebelsee"), "runde000.dat", local / "runde000.dat");
        EXPECT_EQ(got == ServerStatus::Ok, c.arrives);
        // Compared inside EXPECT_TRUE, so a failure does not print 100000 letters.
        EXPECT_TRUE(scratch.read("local/runde000.dat") == (c.arrives ? std::string(100000, 'r') : "alt"));
        EXPECT_EQ(std::distance(fs::directory_iterator(local), fs::directory_iterator()), 1);
        // The session goes on.
        long long size = 0;
        // Even after the failed download the same session must answer, without a new login.
        EXPECT_EQ(s->lookup(gameServerDir("Nebelsee"), "runde000.dat", size), ServerStatus::Ok);
        EXPECT_EQ(size, 100000);
    }
}

// A download larger than its kind can be is refused before it fills the disk: at once when
// the server announces its size, at the bound when it announces none. The local file stays.
TEST_F(FtpFaultTest, ADownloadLargerThanItsKindIsRefusedBeforeItIsWritten) {
    // The bound depends on the kind of file, here that of a result file, and the kind has to come
    // from the name res01_01.dat, as get is told nothing else about it.
    const std::uintmax_t bound = maxFileBytes(FileKind::ResultFile);
    const struct {
        const char* name;
        FtpServerProcess::Options options;
    } cases[] = {
        {"announces 1 TB", {.endless = true, .announceSize = 1LL << 40}},
        {"announces nothing", {.endless = true}},
    };
    // The file has to exist on the server, but its single byte does not matter: the endless option
    // makes the server send without end.
    scratch.write("root/html/Torvinel/Games/Nebelsee/res01_01.dat", "x");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        FtpServerProcess ftp(root, scratch.path(), c.options);
        scratch.write("local/res01_01.dat", "alt");
        auto s = makeServer(ftp.config())->connect();
        ASSERT_EQ(s->open(), ServerStatus::Ok);
        EXPECT_EQ(s->get(gameServerDir("Nebelsee"), "res01_01.dat", local / "res01_01.dat"), ServerStatus::TooLarge);
        EXPECT_EQ(scratch.read("local/res01_01.dat"), "alt");
        EXPECT_EQ(std::distance(fs::directory_iterator(local), fs::directory_iterator()), 1);
    }
    // A file at the bound still comes.
    FtpServerProcess ftp(root, scratch.path());
    // Exactly the bound is still allowed; a comparison that refused this size would be off by one.
    scratch.write("root/html/Torvinel/Games/Nebelsee/res01_01.dat", std::string(bound, 'r'));
    auto s = makeServer(ftp.config())->connect();
    ASSERT_EQ(s->open(), ServerStatus::Ok);
    EXPECT_EQ(s->get(gameServerDir("Nebelsee"), "res01_01.dat", local / "res01_01.dat"), ServerStatus::Ok);
    EXPECT_EQ(fs::file_size(local / "res01_01.dat"), bound);
}

// A trickling server holds no transfer for good: the low-speed limit, the total time bound
// and the cancel hook each end it, with the local file as it was.
TEST_F(FtpFaultTest, ATricklingDownloadEndsByItsLimitsOrWhenCancelled) {
    // Written by the second thread and read by the transfer through the hook, hence atomic.
    std::atomic<bool> cancel{false};
    const struct {
        const char* name;
        long lowSpeedBytes;
        long transferSeconds;
        bool cancels;
        ServerStatus expected;
    } cases[] = {
        {"low-speed limit", 256, 0, false, ServerStatus::TimedOut},
        {"total time bound", 1, 3, false, ServerStatus::TimedOut},
        {"cancelled", 1, 0, true, ServerStatus::Cancelled},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        FtpServerProcess ftp(root, scratch.path(), {.trickle = 20});
        scratch.write("local/runde000.dat", "alt");
        ServerConfig config = ftp.config();
        // The server trickles 20 bytes a second, so 100000 bytes would take 5000 seconds, about 83
        // minutes. A low-speed limit of 256 is undercut and ends the transfer. A limit of 1 is
        // not, which leaves the end to the 3 seconds in the second case and to the cancel hook in
        // the third.
        config.timeoutSeconds = 2;
        config.lowSpeedBytes = c.lowSpeedBytes;
        config.transferSeconds = c.transferSeconds;
        cancel = false;
        config.cancelled = [&cancel] { return cancel.load(); };
        auto s = makeServer(config)->connect();
        ASSERT_EQ(s->open(), ServerStatus::Ok);
        // Started only after the ASSERT on open(): a failed ASSERT returns from the test, and
        // destroying a running std::thread that was not joined would end the whole program. In the
        // cases without cancelling it stays empty, hence the joinable() check below.
        std::thread escape;
        if (c.cancels)
            escape = std::thread([&cancel] {
                std::this_thread::sleep_for(std::chrono::seconds(1));
                cancel = true;
            });
        const auto start = std::chrono::steady_clock::now();
        EXPECT_EQ(s->get(gameServerDir("Nebelsee"), "runde000.dat", local / "runde000.dat"), c.expected);
        // Bounded, not timed: without the limits the 100 kB would take over an hour.
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(30));
        if (escape.joinable()) escape.join();
        EXPECT_EQ(scratch.read("local/runde000.dat"), "alt");
        EXPECT_EQ(std::distance(fs::directory_iterator(local), fs::directory_iterator()), 1);
    }
}

// A connection that broke after the lock was taken: every request fails.
class BrokenSession : public ServerSession {
public:
    // Passes the calls on to a real session until broken is set; from then on they answer
    // NoConnection without reaching the server. It keeps just a reference, so the inner session
    // must outlive it.
    explicit BrokenSession(ServerSession& inner) : inner_(inner) {}
    bool broken = false;
    // The one call that does not look at broken.
    ServerStatus open() override { return inner_.open(); }
    ServerStatus checkDir(std::string_view d) override { return broken ? down() : inner_.checkDir(d); }
    ServerStatus makeDir(std::string_view d) override { return broken ? down() : inner_.makeDir(d); }
    ServerStatus lookup(std::string_view d, std::string_view f, long long& n) override {
        return broken ? down() : inner_.lookup(d, f, n);
    }
    ServerStatus get(std::string_view d, std::string_view f, const fs::path& l) override {
        return broken ? down() : inner_.get(d, f, l);
    }
    ServerStatus put(std::string_view d, std::string_view f, const fs::path& l) override {
        return broken ? down() : inner_.put(d, f, l);
    }
    ServerStatus remove(std::string_view d, std::string_view f) override { return broken ? down() : inner_.remove(d, f); }
    ServerStatus createDir(std::string_view d, std::string_view n) override {
        return broken ? down() : inner_.createDir(d, n);
    }
    ServerStatus removeDir(std::string_view d, std::string_view n) override {
        return broken ? down() : inner_.removeDir(d, n);
    }
    ServerStatus list(std::string_view d, std::vector<std::string>& n) override {
        return broken ? down() : inner_.list(d, n);
    }

private:
    static ServerStatus down() { return ServerStatus::NoConnection; }
    ServerSession& inner_;
};

TEST(ServerLockTest, ALockWhoseConnectionBrokeIsRemovedOverAFreshOne) {
    ScratchDir scratch;
    fs::create_directories(scratch / "root/html/Torvinel/Games/Nebelsee");
    auto server = makeFolderServer(scratch / "root");
    auto inner = server->connect();
    // Declared outside the block below, so the session is still there when the lock's destructor
    // runs at the end of that block.
    BrokenSession session(*inner);
    {
        ServerLock lock(*server, session, gameServerDir("Nebelsee"), "x.lock", 1'800'000'000, 3600);
        ASSERT_EQ(lock.take(), ServerLock::Outcome::Taken);
        EXPECT_TRUE(fs::is_directory(scratch / "root/html/Torvinel/Games/Nebelsee/x.lock"));
        // From here the lock can no longer be removed through its own session. The destructor runs
        // next, and as the directory must be gone afterwards, it has to open another session; this
        // is what the lock needs the Server for besides the session.
        session.broken = true;
    }
    EXPECT_FALSE(fs::exists(scratch / "root/html/Torvinel/Games/Nebelsee/x.lock"));
}

TEST(FolderServerTest, AMissingServerFolderIsNoConnection) {
    ScratchDir scratch;
    // Neither makeFolderServer nor connect() complains about the path. open() reports it, with the
    // same status as an FTP server that is down, so callers need no special case for folders.
    EXPECT_EQ(makeFolderServer(scratch / "nirgends")->connect()->open(), ServerStatus::NoConnection);
}

}  // namespace
}  // namespace torvinel::exchange
