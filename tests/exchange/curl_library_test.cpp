// libcurl is loaded by the first FTP session: a library that is missing, or is not libcurl,
// is a clear status and message, never a crash.
#include <gtest/gtest.h>

#include "exchange/curl_library.h"
#include "exchange/exchange_commands.h"
#include "exchange/ftp_fixture.h"
#include "exchange/transfers.h"
#include "state/text.h"
#include "support/test_support.h"

namespace torvinel::exchange {
namespace {
namespace fs = std::filesystem;

TEST(CurlLibraryTest, LoadsLibcurlAndRefusesWhatIsNotIt) {
    std::string error;
    // Loads by file name and fills error on failure, whereas curlLibrary below takes no name and
    // leaves its message to ftpLibraryError.
    auto curl = loadCurlLibrary(kCurlLibraryFile, error);
    ASSERT_TRUE(curl) << error;
    EXPECT_GE(curl->version_info(CURLVERSION_NOW)->version_num, kCurlLeastVersion);
    EXPECT_TRUE(curlLibrary()) << ftpLibraryError();

    struct Case {
        const char* file;
        const char* why;
    };
    // The first name cannot be opened, so the message must carry it. The second is a real library
    // that opens, but lacks the first function looked up.
    for (const Case& c : {Case{"libcurl-nirgends.so.4", "libcurl-nirgends.so.4"},
                          Case{"libm.so.6", "libm.so.6 has no function curl_global_init"}}) {
        // Keeps a message of the previous case from satisfying the search.
        error.clear();
        EXPECT_FALSE(loadCurlLibrary(c.file, error)) << c.file;
        EXPECT_NE(error.find(c.why), std::string::npos) << error;
    }
}

TEST(CurlLibraryTest, WithoutTheLibraryEveryOperationSaysSoAndTheExchangeNamesIt) {
    ServerConfig config;
    config.address = "ftp://127.0.0.1:" + std::to_string(test::closedPort());
    // The null pointer takes the place of the loaded library, so the case can be tested on a
    // machine that has libcurl.
    auto server = makeFtpServer(config, nullptr);
    auto session = server->connect();
    long long size = 0;
    // Filled beforehand to prove that a failed list empties the vector and leaves no old names.
    std::vector<std::string> names{"alt"};
    const fs::path local = "/nonexistent/x";
    // All ten operations run, in the order written, before the first status is compared.
    for (ServerStatus s : {session->open(), session->checkDir("d"), session->makeDir("d"),
                           session->lookup("d", "f", size), session->get("d", "f", local),
                           session->put("d", "f", local), session->remove("d", "f"), session->createDir("d", "n"),
                           session->removeDir("d", "n"), session->list("d", names)})
        EXPECT_EQ(s, ServerStatus::NoLibrary);
    EXPECT_TRUE(names.empty());
    EXPECT_NE(statusText(ServerStatus::NoLibrary).find("libcurl.so.4"), std::string_view::npos);

    test::ScratchDir scratch;
    fs::create_directories(scratch / "client/Games/Nebelsee");
    // The move for round 0 and player 1 exists, so sendMove cannot fail for want of a local file.
    scratch.write("client/Games/Nebelsee/zug00_01.txt", "mein Zug");
    RecordingNotices notices;
    Exchange ex(*server, scratch / "client", notices);
    EXPECT_EQ(sendMove(ex, "Nebelsee", 0, 1), kRemoteNoConnection);
    ASSERT_FALSE(notices.entries.empty());
    EXPECT_EQ(notices.entries.back().text,
              "Keine Verbindung zum Webserver !\n(die FTP-Bibliothek libcurl.so.4 lässt sich nicht laden (Paket libcurl4))"_cp);
}

}  // namespace
}  // namespace torvinel::exchange
