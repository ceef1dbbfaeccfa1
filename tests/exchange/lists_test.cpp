// The game list, the user list, the settings file and the ZAT clock.
#include <gtest/gtest.h>

#include "exchange/game_list.h"
#include "exchange/settings.h"
#include "exchange/user_list.h"
#include "exchange/zat.h"
#include "support/test_support.h"

namespace torvinel::exchange {
namespace {
namespace fs = std::filesystem;
using test::ScratchDir;

// Makes one list entry with the program's own writer and then patches two of its lines. The fixed
// values are the start date and time, an interval of 5040 minutes, a map of 52 x 40 and 4 players,
// and the display texts below rely on them.
std::string entry(std::string_view name, std::string_view status = "defined", int free = 3) {
    std::string text = gameListEntryText(name, "24.12.2026", "19:00", 5040, 52, 40, 4);
    // The writer sets the free positions to the number of players, 4, so this exact text is in the
    // entry. If the layout changed, find would give npos and replace would throw, which fails the
    // test at once.
    auto at = text.find("Free Positions     : 4");
    text.replace(at, 22, "Free Positions     : " + std::to_string(free));
    at = text.find("Status             : defined");
    text.replace(at, 28, "Status             : " + std::string(status));
    return text;
}

TEST(GameListTest, DisplayLinesShowEveryPartAndTheLocalMark) {
    ScratchDir dir;
    fs::create_directories(dir / "Games/Nebelsee");
    // One entry for each way a status is shown. "Finished" must be read without regard to case,
    // and "kaputt" is a word the list does not know.
    dir.write("Games/ListOfGames.txt", entry("Nebelsee", "running") + entry("Bucht", "defined", 0) +
                                           entry("Ende", "Finished") + entry("Wirr", "kaputt"));
    auto lines = gameListDisplayLines(dir / "Games/ListOfGames.txt", dir / "Games");
    ASSERT_TRUE(lines);
    ASSERT_EQ(lines->size(), 4u);
    // 5040 minutes are 3.5 days of 1440 minutes. The last field is "*" because a local folder
    // Nebelsee exists; for the other games it is empty, but its tab stays.
    EXPECT_EQ((*lines)[0], "Nebelsee\t52 x 40\tIntervall : 3.5 Tage\t4 Spieler\tläuft\tRunde 0\t*"_cp);
    EXPECT_EQ((*lines)[1], "Bucht\t52 x 40\tIntervall : 3.5 Tage\t4 Spieler\tstart am 24.12.2026\t0 freie Plätze\t"_cp);
    EXPECT_EQ((*lines)[2], "Ende\t52 x 40\tIntervall : 3.5 Tage\t4 Spieler\tbeendet\tRunde 0\t");
    // An unknown status makes the round unknown too, instead of dropping the line.
    EXPECT_EQ((*lines)[3], "Wirr\t52 x 40\tIntervall : 3.5 Tage\t4 Spieler\t?\tRunde ?\t");
    // A local game offers loading, not joining; no free positions still offer joining.
    EXPECT_TRUE(lineOffersLoad((*lines)[0]));
    EXPECT_FALSE(lineOffersJoin((*lines)[0]));
    EXPECT_TRUE(lineOffersJoin((*lines)[1]));
    EXPECT_EQ(lineGameName((*lines)[1]), "Bucht");
}

TEST(GameListTest, IntervalTexts) {
    // The unit changes with the size: 120 minutes are still shown in minutes, 1440 as 24 hours and
    // 2880 as 2 days. An interval of 0 counts as unknown.
    const std::pair<int, const char*> cases[] = {{0, "?"},          {2, "2 Min."},       {120, "120 Min."},
                                                 {60, "60 Min."},    {1440, "24 Std."},   {2880, "2 Tage"},
                                                 {5040, "3.5 Tage"}, {10080, "7 Tage"}};
    for (auto [minutes, text] : cases) EXPECT_EQ(intervalText(minutes), std::string("\tIntervall : ") + text) << minutes;
}

TEST(GameListTest, AMissingLineKeepsThePreviousEntrysValueAndGarbageCostsNothing) {
    ScratchDir dir;
    // Only a line of dashes completes an entry. Erste, Zweite and "../../etc" have one, while
    // "unfinished" ends with the file and is dropped, which leaves three. Line ends with and
    // without a carriage return are mixed on purpose.
    std::string list = entry("Erste") + "Name of the Game   : Zweite\r\n" + std::string(10000, 'x') + "\r\n" +
                       std::string(60, '-') + "\r\n" + "garbage\n\n\x01\x02\r\n" + "Name of the Game   : ../../etc\n" +
                       std::string(60, '-') + "\n" + "Name of the Game   : unfinished\n";
    dir.write("ListOfGames.txt", list);
    auto entries = readGameList(dir / "ListOfGames.txt");
    ASSERT_TRUE(entries);
    ASSERT_EQ(entries->size(), 3u);
    // The reader leaves a missing value empty. It is the display that carries over the value of
    // the entry before, so Zweite is shown below with the size, interval and date of Erste.
    EXPECT_FALSE((*entries)[1].sizeX);
    auto lines = gameListDisplayLines(dir / "ListOfGames.txt", dir.path());
    ASSERT_TRUE(lines);
    EXPECT_EQ((*lines)[1], "Zweite\t52 x 40\tIntervall : 3.5 Tage\t4 Spieler\tstart am 24.12.2026\t3 freie Plätze\t"_cp);
    // A hostile name is shown, but never found as a local folder.
    EXPECT_EQ((*lines)[2].substr(0, 9), "../../etc");
    EXPECT_FALSE(lineOffersLoad((*lines)[2]));
    // A missing file gives no list at all, which differs from an empty list.
    EXPECT_FALSE(readGameList(dir / "fehlt.txt"));
}

// A list beyond what any server holds (by its size or by its number of lines) is refused
// whole before it costs memory; a list of many games still reads.
TEST(GameListTest, AListLargerThanAnyListIsRefused) {
    ScratchDir dir;
    // The second text has only 600,000 bytes in its 300,000 extra lines, far below the 64 MB of
    // the first, so it tests the number of lines and not the size. The third makes sure that the
    // limits leave room for a long real list.
    const struct {
        const char* name;
        std::string text;
        bool reads;
    } cases[] = {
        {"64 MB of line ends", entry("Erste") + std::string(64u << 20, '\n'), false},
        {"300,000 entry ends", entry("Erste") + [] {
             std::string ends;
             for (int i = 0; i < 300'000; ++i) ends += "-\n";
             return ends;
         }(),
         false},
        {"2,000 games", [] {
             std::string games;
             for (int i = 0; i < 2000; ++i) games += entry("Spiel " + std::to_string(i));
             return games;
         }(),
         true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        dir.write("ListOfGames.txt", c.text);
        const auto entries = readGameList(dir / "ListOfGames.txt");
        EXPECT_EQ(entries.has_value(), c.reads);
        if (entries) {
            EXPECT_EQ(entries->size(), 2000u);
        }
        EXPECT_EQ(gameListDisplayLines(dir / "ListOfGames.txt", dir.path()).has_value(), c.reads);
        // The user list keeps the same limits, but its reader returns a plain vector, so a refusal
        // shows there as an empty one.
        dir.write("UserList2.txt", c.text);
        EXPECT_EQ(readUserList(dir / "UserList2.txt").empty(), !c.reads);
    }
}

TEST(GameListTest, EntryChangesTouchOnlyTheirGame) {
    ScratchDir dir;
    RecordingNotices notices;
    // A game named like a status word must not make status lines start its entry.
    dir.write("ListOfGames.txt", entry("running", "defined", 2) + entry("Nebelsee", "defined", 1) + entry("Leer", "defined", 0));
    // Takes one position from Nebelsee, 1 to 0. Leer already has 0 and must stay there instead of
    // going to -1, and the call still succeeds.
    ASSERT_TRUE(lowerFreePositions(dir / "ListOfGames.txt", "Nebelsee", notices));
    ASSERT_TRUE(lowerFreePositions(dir / "ListOfGames.txt", "Leer", notices));
    auto entries = *readGameList(dir / "ListOfGames.txt");
    EXPECT_EQ(entries[0].freePositions, 2);
    EXPECT_EQ(entries[1].freePositions, 0);
    EXPECT_EQ(entries[2].freePositions, 0);

    // The flag tells whether the game is over: false sets "running", true sets "finished". Both
    // write the round just evaluated.
    ASSERT_TRUE(markEvaluated(dir / "ListOfGames.txt", "Nebelsee", 7, false, notices));
    ASSERT_TRUE(markEvaluated(dir / "ListOfGames.txt", "Leer", 9, true, notices));
    entries = *readGameList(dir / "ListOfGames.txt");
    // The game named "running" keeps its own status, so no change went to the wrong entry.
    EXPECT_EQ(entries[0].status, "defined");
    EXPECT_EQ(entries[1].actualRound, 7);
    EXPECT_EQ(entries[1].status, "running");
    EXPECT_EQ(entries[2].status, "finished");
    EXPECT_EQ(entries[2].actualRound, 9);

    // Takes the folder and not the list file, unlike the calls above. The list as it was before
    // the change goes to the backup, so that one still says "running".
    ASSERT_TRUE(setGameStatus(dir.path(), "Nebelsee", "finished"));
    EXPECT_EQ((*readGameList(dir / "ListOfGames.txt"))[1].status, "finished");
    EXPECT_EQ((*readGameList(dir / "ListOfGames_backup.txt"))[1].status, "running");
    EXPECT_FALSE(markEvaluated(dir / "fehlt.txt", "Leer", 1, false, notices));
    EXPECT_EQ(notices.entries.back().text, "Spieleliste kann nicht zum Lesen geöffnet werden !"_cp);
}

TEST(GameListTest, LocalListNamesEveryGameFolderButHiddenOnes) {
    ScratchDir dir;
    fs::create_directories(dir / "Games/Nebelsee");
    fs::create_directories(dir / "Games/.versteckt");
    auto server = makeFolderServer(dir / "server");
    RecordingNotices notices;
    Exchange ex(*server, dir.path(), notices);
    ASSERT_TRUE(buildLocalGameList(ex));
    // Only the folder's name is known, so each other value shows "?". The "*" is there because the
    // game is local by definition.
    auto lines = *gameListDisplayLines(ex.localGameList(), ex.gamesRoot());
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0], "Nebelsee\t? x ?\tIntervall : ?\t? Spieler\t?\tRunde ?\t*");
}

TEST(SafeNameTest, RefusesNamesThatLeaveTheirFolder) {
    // Besides paths out of the folder, hidden names, drive letters and any ".." are refused. A
    // line end would break the lists, which are read line by line, and a tab the display lines,
    // whose fields are separated by tabs.
    for (const char* bad : {"", ".", "..", "../../etc", "a/b", "a\\b", ".versteckt", "a..b", "C:x", "a\nb", "a\tb"})
        EXPECT_FALSE(isSafeName(bad)) << bad;
    // Names are checked as CP1252, so an umlaut is a single byte above 127 and must pass, as must
    // a space or a single dot inside the name.
    for (const char* good : {"Nebelsee", "Große Bucht", "a.b", "Spiel 7"}) EXPECT_TRUE(isSafeName(toCp1252(good))) << good;
}

// ---- user list

class UserListTest : public ::testing::Test {
protected:
    void SetUp() override { fs::create_directories(dir / "server/html/Torvinel"); }
    void serverList(std::string_view text) { dir.write("server/html/Torvinel/UserList2.txt", text); }
    ScratchDir dir;
    std::unique_ptr<Server> server = makeFolderServer(dir / "server");
    RecordingNotices notices;
    // The client works in its own folder beside the server's, so a user list found there can only
    // have been fetched by the program.
    Exchange ex{*server, dir / "client", notices};
};

TEST_F(UserListTest, LoginReadsFourLineRecordsAndKeepsPlainListsWorking) {
    fs::create_directories(dir / "client");
    // An e-mail line equal to "GameMaster" is no user name.
    serverList("Erika\r\ngeheim\r\nGameMaster\r\n----------\r\nGameMaster\r\nchef\r\nx@y\r\n----------\r\n");
    // The password is compared without regard to case, the name is not.
    EXPECT_TRUE(login(ex, "Erika", "GeHeIm", false).accepted);
    EXPECT_FALSE(login(ex, "erika", "geheim", false).accepted);  // names with regard to case
    EXPECT_FALSE(login(ex, "GameMaster", "----------", false).accepted);
    LoginResult master = login(ex, "GameMaster", "Chef", false);
    EXPECT_TRUE(master.accepted);
    EXPECT_TRUE(master.gameMaster);
    // The fetched list holds the other players' passwords too, so the login must not leave it
    // behind.
    EXPECT_FALSE(fs::exists(ex.localUserList()));
    EXPECT_EQ(notices.entries.back().text, "Passwort nicht korrekt !");
    // Offline there is no list to check against, so any name and password get in, but this does
    // not make the user a game master.
    LoginResult offline = login(ex, "wer", "auch immer", true);
    EXPECT_TRUE(offline.accepted);
    EXPECT_FALSE(offline.gameMaster);
}

TEST_F(UserListTest, RegistrationStoresAHashAndRefusesTakenNames) {
    fs::create_directories(dir / "client");
    serverList("Erika\r\ngeheim\r\ne@x\r\n----------\r\n");
    // A name is taken even if only its case differs, although the login does regard case.
    // Otherwise Erika and ERIKA could exist side by side.
    EXPECT_EQ(registerUser(ex, "ERIKA", "abcd", "e@y"), Registration::Refused);
    EXPECT_EQ(notices.entries.back().text, "Username existiert schon !");
    // Three letters are too few for a name and, in the next line, for a password; an empty e-mail
    // is refused as well.
    EXPECT_EQ(registerUser(ex, "Max", "abcd", "m@x"), Registration::Refused);
    EXPECT_EQ(registerUser(ex, "Moritz", "abc", "m@x"), Registration::Refused);
    EXPECT_EQ(registerUser(ex, "Moritz", "abcd", ""), Registration::Refused);
    // A line end in the name would add a line to the four-line record and shift everything after
    // it.
    EXPECT_EQ(registerUser(ex, "Mo\nritz", "abcd", "m@x"), Registration::Refused);
    // The game master's names, the address of every realm and a recipient's end are no user names.
    for (const char* taken : {"GameMaster", "gamemaster", "ADMIN", "Alle"}) {
        EXPECT_EQ(registerUser(ex, taken, "abcd", "m@x"), Registration::Refused) << taken;
        EXPECT_EQ(notices.entries.back().text, "Username existiert schon !");
    }
    EXPECT_EQ(registerUser(ex, "Mo:ritz", "abcd", "m@x"), Registration::Refused);
    EXPECT_EQ(registerUser(ex, "Moritz", "Streng Geheim", "m@x"), Registration::Registered);
    std::string stored = dir.read("server/html/Torvinel/UserList2.txt");
    // "Erika" and its line end take 7 bytes, so the old record's plain password still stands where
    // it was: registering rewrites nobody else's record.
    EXPECT_EQ(stored.find("geheim\r\ne@x"), 7u);
    EXPECT_EQ(stored.find("streng"), std::string::npos);
    EXPECT_EQ(stored.find("Geheim", 20), std::string::npos);
    auto records = readUserList(dir / "server/html/Torvinel/UserList2.txt");
    ASSERT_EQ(records.size(), 2u);
    EXPECT_TRUE(records[1].password.starts_with("$argon2"));
    // Another spelling in upper and lower case still matches, so the case has to be levelled
    // before hashing; a hash cannot be compared loosely afterwards.
    EXPECT_TRUE(login(ex, "Moritz", "STRENG geheim", false).accepted);
    EXPECT_FALSE(login(ex, "Moritz", records[1].password, false).accepted);  // the hash is no password
    EXPECT_FALSE(fs::exists(ex.localUserList()));
}

// Hashes planted with costly parameters are not verified (a check would hold the login
// for a minute and take a gigabyte); the program's own hashes and modest ones still are.
TEST_F(UserListTest, APlantedCostlyHashIsNotChecked) {
    fs::create_directories(dir / "client");
    const std::string own = hashPassword("geheim");
    // The cases below are made by replacing exactly this parameter text, so a change of the
    // program's own parameters must stop the test here.
    ASSERT_NE(own.find("$m=65536,t=2,p=1$"), std::string::npos) << own;
    const auto with = [&own](std::string_view parameters) {
        std::string planted = own;
        // 15 is the length of the text searched for. Salt and hash stay as they are, so only the
        // parameters differ from the program's own hash.
        planted.replace(planted.find("m=65536,t=2,p=1"), 15, parameters);
        return planted;
    };
    // m is in KiB: 65536 is 64 MiB and 131072 twice that, both still checked, while 1048576 is 1
    // GiB and refused. Too many passes (t) or lanes (p) are refused on their own. A number too
    // long to read and a missing m also count as too costly.
    const struct {
        std::string stored;
        bool tooCostly;
    } cases[] = {
        {own, false},
        {with("m=131072,t=4,p=2"), false},
        {with("m=1048576,t=2,p=1"), true},
        {with("m=65536,t=500,p=1"), true},
        {with("m=65536,t=2,p=64"), true},
        {with("m=99999999999999999999999,t=2,p=1"), true},
        {with("t=2,p=1"), true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored);
        EXPECT_EQ(hashTooCostly(c.stored), c.tooCostly);
        serverList("Erika\r\n" + c.stored + "\r\ne@x\r\n----------\r\n");
        // The notices gather over all cases, so they are cleared to make the first one belong to
        // this login.
        notices.entries.clear();
        const bool accepted = login(ex, "Erika", "geheim", false).accepted;
        if (c.tooCostly) {
            EXPECT_FALSE(accepted);
            ASSERT_FALSE(notices.entries.empty());
            EXPECT_NE(notices.entries.front().text.find("aufwendiger zu pruefen"), std::string::npos);
        } else {
            // A modest hash of another password: checked, and wrong; our own: right.
            EXPECT_EQ(accepted, c.stored == own);
        }
    }
}

TEST(UserListReaderTest, GarbageIsReadWithoutHarm) {
    ScratchDir dir;
    // The first name is cut to 1000 characters. The final "x" has neither a line end nor a closing
    // line of dashes and still makes a record, unlike an unfinished entry in the game list.
    dir.write("u.txt", std::string(10000, 'a') + "\n\n\x01\n----------\nx");
    auto records = readUserList(dir / "u.txt");
    ASSERT_EQ(records.size(), 2u);
    EXPECT_EQ(records[0].name.size(), 1000u);
    EXPECT_EQ(records[1].name, "x");
    // A text that only begins like a hash matches nothing and does no harm.
    EXPECT_FALSE(passwordMatches("$argon2id$kaputt", "x"));
}

// ---- settings

TEST(SettingsTest, ReadsTheOddButSpecifiedLines) {
    struct Case {
        const char* text;
        double factor;
        int johoos;
        std::string dataPath;
    };
    // Names are read without regard to case or leading blanks, but need a blank before the "=".
    // "ShowJohoosExtra" sets ShowJohoos, since the beginning of the name decides, and a line
    // starting with "/" is skipped. A GraphicFactor of 0 or nan costs more than its own line: the
    // DataPath before it and the ShowJohoos after it end at their defaults too. Of two equal names
    // the last one counts.
    const Case cases[] = {
        {"  graphicfactor   =   1.5\n", 1.5, 1, ""},
        {"GraphicFactor=1.5\n", 1.0, 1, ""},
        {"ShowJohoosExtra = 0\n", 1.0, 0, ""},
        {"/ShowJohoos = 0\n", 1.0, 1, ""},
        {" /ShowJohoos = 0\n", 1.0, 1, ""},
        {"DataPath = D:\\Spiele\\ \nGraphicFactor = 0\n", 1.0, 1, ""},
        {"GraphicFactor = nan\nShowJohoos = 0\n", 1.0, 1, ""},
        {"ShowJohoos = 0\nShowJohoos = 1\nDataPath = abc", 1.0, 1, "abc"},  // no line end: nothing cut
    };
    for (const auto& c : cases) {
        // Fresh settings for each case, so whatever a text does not set shows its default.
        Settings s;
        readSettingsText(s, c.text);
        EXPECT_FLOAT_EQ(s.graphicFactor, c.factor) << c.text;
        EXPECT_EQ(s.showJohoos, c.johoos) << c.text;
        EXPECT_EQ(s.dataPath, c.dataPath) << c.text;
    }
}

TEST(SettingsTest, WritesAndReadsBackIncludingALongDataPath) {
    ScratchDir dir;
    Settings s;
    s.username = "Erika";
    s.backViewWidth = 12;
    s.mitteilSymbolColor = 4;
    s.dataPath = std::string(200, 'p') + "\\";
    s.graphicFactor = 0.7;
    ASSERT_TRUE(writeSettings(s, dir / "user.cfg"));
    std::string text = dir.read("user.cfg");
    // The order of the lines, the two decimals and the CRLF line ends are part of the format.
    EXPECT_TRUE(text.starts_with("Username = Erika\r\nScrollWidth = 2\r\nGraphicFactor = 0.70\r\nBackViewWidth = 12\r\n"));
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 22);
    Settings back;
    // The last argument is the displayed round, which caps BackViewWidth: 12 was written, and 0
    // comes back.
    ASSERT_TRUE(readSettings(back, dir / "user.cfg", 0));
    EXPECT_EQ(back.username, "Erika");
    EXPECT_EQ(back.backViewWidth, 0);  // lowered to the displayed round
    EXPECT_EQ(back.dataPath, s.dataPath);
    EXPECT_FLOAT_EQ(back.graphicFactor, 0.7);
    EXPECT_EQ(back.mitteilSymbolColor, 4);
    // A reset keeps the user's name and the symbol colour, while the data path is emptied.
    resetSettings(back);
    EXPECT_EQ(back.username, "Erika");
    EXPECT_EQ(back.mitteilSymbolColor, 4);
    EXPECT_TRUE(back.dataPath.empty());
    Settings none;
    EXPECT_FALSE(readSettings(none, dir / "fehlt.cfg"));
    // The result ends in a separator, so file names can be appended directly. An existing "/" or
    // "\" is kept, and an empty path stays empty instead of becoming the root folder.
    EXPECT_EQ(dataPathFromDialog("/srv/t"), "/srv/t/");
    EXPECT_EQ(dataPathFromDialog("C:\\Daten\\"), "C:\\Daten\\");
    EXPECT_EQ(dataPathFromDialog("/srv/t/"), "/srv/t/");
    EXPECT_EQ(dataPathFromDialog(""), "");
    // An overlong path is cut to 253 characters before the "/" is added, 254 in all.
    EXPECT_EQ(dataPathFromDialog(std::string(260, 'x')), std::string(253, 'x') + "/");
}

// ---- ZAT

std::tm at(int day, int month, int year, int hour, int minute) {
    std::tm t{};
    t.tm_mday = day;
    // std::tm counts months from 0 and years from 1900, so December 2026 is month 11 of year 126.
    t.tm_mon = month - 1;
    t.tm_year = year - 1900;
    t.tm_hour = hour;
    t.tm_min = minute;
    return t;
}

TEST(ZatTest, ReachedAndRemainingTime) {
    // The ZAT counts as reached in its very minute, not only after it.
    EXPECT_TRUE(zatStatus("16.12.2026 12:00:00", at(16, 12, 2026, 12, 0)).reached);
    EXPECT_FALSE(zatStatus("16.12.2026 12:01:00", at(16, 12, 2026, 12, 0)).reached);
    // From 23:30 to 01:10 are 100 minutes, the same as from 12:30 to 14:10 below. Across midnight
    // they are told in days and hours, on the same day in hours and minutes.
    EXPECT_EQ(zatStatus("02.01.2027 01:10:00", at(1, 1, 2027, 23, 30)).text, "(noch 0 Tage und 2 Stunden)");
    // The days are counted over the end of November: 50 hours are 2 days and 2 hours.
    EXPECT_EQ(zatStatus("02.12.2026 14:00:00", at(30, 11, 2026, 12, 0)).text, "(noch 2 Tage und 2 Stunden)");
    EXPECT_EQ(zatStatus("16.12.2026 14:10:00", at(16, 12, 2026, 12, 30)).text, "(noch 1 Stunden und 40 Minuten)");
    // Dashes instead of a date mean that no further ZAT comes. This is over and not reached,
    // however late the clock is.
    ZatStatus over = zatStatus("--.--.---- --:--:--", at(1, 1, 2030, 0, 0));
    EXPECT_TRUE(over.over);
    EXPECT_FALSE(over.reached);
    // zatMinute turns a date into a running count of minutes and minuteText turns it back, so
    // adding 60 crosses midnight into the leap day of 2028.
    EXPECT_EQ(minuteText(zatMinute("28.02.2028 23:30:00") + 60), "29.02.2028 00:30");
}

}  // namespace
}  // namespace torvinel::exchange
