// The game session without a window: loading, stepping through the rounds (and finding a
// round that arrived), the position's rounds, which command is enabled, and the state of
// the own move, asked of the server once per move.
#include "desktop/game_session.h"

#include <gtest/gtest.h>

#include "desktop_support.h"
#include "state/game_folder.h"
#include "state/move_files.h"
#include "state/round_file.h"

namespace torvinel::client {
namespace {

namespace fs = std::filesystem;

// Each test gets its own fixture object, so the folder, the notices and the session start fresh.
// The played game is shared, so a test that renames or rewrites files first copies it into dir.
class GameSessionTest : public test::PlayedGameSuite {
protected:
    GameToLoad game(const fs::path& folder, int position, int round, int latest) {
        return test::gameToLoad(folder, position, round, latest);
    }
    test::ScratchDir dir;
    RecordingNotices notices;
    // Declared after notices, because members are built in the order of their declaration and the
    // session is handed notices here.
    GameSession session{notices};
};

TEST_F(GameSessionTest, StepsThroughTheRoundsAndFindsOneThatArrived) {
    // The player has round 1; round 2's result is still on its way.
    const fs::path folder = dir / "game";
    fs::copy(playedGame(), folder);
    // Moved aside rather than deleted, so that the very same file can come back below as the
    // result that arrives.
    fs::rename(folder / resultFileName(2, 2), dir / "later.dat");
    ASSERT_TRUE(session.loadGame(game(folder, 2, 1, 1)));
    EXPECT_EQ(session.gameName(), "Nebelsee");
    EXPECT_TRUE(session.previousRound());
    EXPECT_EQ(session.displayedRound(), 0);
    // A step back at round 0 still returns true and stays there, so the return value does not tell
    // whether the round changed.
    EXPECT_TRUE(session.previousRound());
    EXPECT_EQ(session.displayedRound(), 0);
    EXPECT_TRUE(session.nextRound());
    // The first step leads from 0 to 1. The second finds no result of round 2 and stays at 1,
    // again returning true.
    EXPECT_TRUE(session.nextRound());
    EXPECT_EQ(session.displayedRound(), 1);
    EXPECT_EQ(session.latestRound(), 1);
    fs::rename(dir / "later.dat", folder / resultFileName(2, 2));
    // With the file back in the folder the step itself raises the latest round from 1 to 2; no new
    // loadGame is needed.
    EXPECT_TRUE(session.nextRound());
    EXPECT_EQ(session.displayedRound(), 2);
    EXPECT_EQ(session.latestRound(), 2);
    EXPECT_TRUE(session.atCurrentRound());
    EXPECT_TRUE(notices.entries.empty());
}

TEST_F(GameSessionTest, AFailedLoadChangesNothingAndAPositionWithoutFilesHasNothingToLoad) {
    ASSERT_TRUE(session.loadGame(game(playedGame(), 2, 2, 2)));
    EXPECT_FALSE(session.loadGame(game(dir / "missing", 1, 0, 0)));
    EXPECT_EQ(session.gameDir(), playedGame());
    EXPECT_EQ(session.position(), 2);
    // positionToLoad only describes a load and leaves the session at position 2. Position 3 has
    // files up to round 2; position 9 has none, so the optional is empty.
    const auto other = session.positionToLoad(3);
    ASSERT_TRUE(other);
    EXPECT_EQ(other->latestRound, 2);
    EXPECT_EQ(other->round, 2);
    EXPECT_FALSE(session.positionToLoad(9));
}

// A player's allies do not stay with the game master's view of the round files.
TEST_F(GameSessionTest, TheGameMasterHasNoAlliesOfThePlayerReadBefore) {
    const fs::path folder = dir / "game";
    fs::copy(playedGame(), folder);
    const std::string name = resultFileName(2, 2);
    std::string text = torvinel::test::readFile(folder / name);
    // The section has to match the file byte for byte, line ends included. The count goes from 0
    // to 1 and one name line follows it.
    const std::string section = "----Verbuendete\r\n0\r\n";
    const auto at = text.find(section);
    ASSERT_NE(at, std::string::npos);
    text.replace(at, section.size(), "----Verbuendete\r\n1\r\nEverard\r\n");
    torvinel::test::writeFile(folder / name, text);
    ASSERT_TRUE(session.loadGame(game(folder, 2, 2, 2)));
    // Proves that the edited file was read with its ally; without this the 0 after the second load
    // would show nothing.
    ASSERT_EQ(session.allies().count, 1);
    ASSERT_TRUE(session.loadGame(game(folder, 0, 2, 2)));
    EXPECT_EQ(session.allies().count, 0);
}

TEST_F(GameSessionTest, WhichCommandIsEnabled) {
    const struct {
        int position;
        bool offline;
        Command command;
        bool enabled;
    } cases[] = {
        {0, false, Command::FetchAllMoves, true},   {2, false, Command::FetchAllMoves, false},
        {0, true, Command::FetchAllMoves, false},   {0, false, Command::PublishEvaluation, true},
        {2, false, Command::PublishEvaluation, false}, {0, true, Command::Evaluate, true},
        {2, false, Command::Evaluate, false},       {0, true, Command::DeleteRound, true},
        {2, false, Command::DeleteRound, false},    {0, false, Command::NewGame, true},
        {0, true, Command::NewGame, false},         {2, false, Command::NewGame, false},
        {2, false, Command::SendMove, true},        {2, true, Command::SendMove, false},
        {2, false, Command::GameList, true},        {2, true, Command::Info, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << number(c.command) << " at " << c.position << (c.offline ? " offline" : ""));
        // One session runs through all the rows, so each row sets both the mode and the position
        // again. Position 0 is the game master's.
        session.setMode(c.position == 0, c.offline);
        ASSERT_TRUE(session.loadGame(game(playedGame(), c.position, 2, 2)));
        EXPECT_EQ(session.enabled(c.command), c.enabled);
    }
    // Fetching the result waits for the ZAT, online.
    session.setMode(false, false);
    ASSERT_TRUE(session.loadGame(game(playedGame(), 2, 2, 2)));
    // A tm counts months from 0 and years from 1900: this is 1 January 2026, and the year 130
    // below is 2030. The ZAT of the played game lies between the two.
    std::tm before{};
    before.tm_mday = 1;
    before.tm_mon = 0;
    before.tm_year = 126;
    session.zatStatus(before);
    EXPECT_FALSE(session.enabled(Command::FetchResult));
    std::tm after = before;
    after.tm_year = 130;
    session.zatStatus(after);
    // enabled() takes no time of its own; it follows the status that the last zatStatus call left.
    EXPECT_TRUE(session.enabled(Command::FetchResult));
    session.setMode(false, true);
    EXPECT_FALSE(session.enabled(Command::FetchResult));
}

TEST_F(GameSessionTest, TheMoveStateIsAskedOncePerMove) {
    session.setMode(false, true);
    ASSERT_TRUE(session.loadGame(game(playedGame(), 2, 2, 2)));
    // Offline the move file's name stands for "not known".
    auto state = session.moveState();
    // The variant has three answers: a string to show as it is, a query to put to the server, or
    // monostate when there is nothing new to ask.
    ASSERT_TRUE(std::holds_alternative<std::string>(state));
    EXPECT_EQ(std::get<std::string>(state), moveFileName(2, 2));

    session.setMode(false, false);
    state = session.moveState();
    ASSERT_TRUE(std::holds_alternative<GameSession::MoveStateQuery>(state));
    const auto query = std::get<GameSession::MoveStateQuery>(state);
    EXPECT_EQ(query.game, "Nebelsee");
    EXPECT_EQ(query.file, moveFileName(2, 2));
    // The key ties an answer to the question it belongs to, so an answer that comes late can be
    // checked before it is used.
    EXPECT_TRUE(session.wantsMoveState(query.key));
    // Other rounds shown: the same move, not asked again.
    ASSERT_TRUE(session.previousRound());
    // Round 1 is shown now, but the latest round is still 2, and the move belongs to the latest
    // round.
    EXPECT_TRUE(std::holds_alternative<std::monostate>(session.moveState()));
    // After a transfer it is asked again.
    session.forgetMoveState();
    // The old key is no longer wanted, so an answer still on its way from before the transfer
    // would not be taken for the new state.
    EXPECT_FALSE(session.wantsMoveState(query.key));
    EXPECT_TRUE(std::holds_alternative<GameSession::MoveStateQuery>(session.moveState()));
}

}  // namespace
}  // namespace torvinel::client
