// What the game master's writer puts into a result file is what the player's reader takes
// out: a new game and one evaluated round, read back for every realm.
#include <gtest/gtest.h>

#include <memory>

#include "evaluation/folder_evaluation.h"
#include "setup/game_start.h"
#include "state/map_view.h"
#include "state/game_folder.h"
#include "state/result_reader.h"
#include "state/round_file.h"
#include "support/test_support.h"

namespace torvinel {
namespace {

class ResultRoundTrip : public ::testing::Test {
protected:
    // Leaves the files of a new game and of one evaluated round in the folder. The ASSERTs matter
    // here: after a fatal failure in SetUp, GoogleTest skips the test body, so it does not run on
    // missing files.
    void SetUp() override {
        auto state = std::make_unique<GameState>();
        Random random(11);
        EvaluationContext ctx(*state, folder, folder, random, progress, notices);
        NewGameParams params;
        params.gameName = "Rundreise";
        params.playerCount = 4;
        params.mapWidth = 30;
        params.mapHeight = 20;
        params.zatMinutes = 1440;
        params.zatText = "01.01.2027 19:00:00";
        params.victoryCondition = 3;
        ASSERT_TRUE(startNewGame(ctx, params));

        auto next = std::make_unique<GameState>();
        // The second state gets nothing but the round number. All else the evaluation needs of the
        // game has to come from the folder, as it would in a separate program run.
        next->round = 0;
        Random draws(12);
        EvaluationContext evaluation(*next, folder, folder, draws, progress, notices);
        ASSERT_TRUE(evaluateRoundInFolder(evaluation).evaluated);
    }

    test::ScratchDir dir;
    DataFolder folder{dir.path()};
    RecordingNotices notices;
    RecordingProgress progress;
};

TEST_F(ResultRoundTrip, EveryRealmReadsBackItsOwnClansSettlementsAndStocks) {
    auto master = std::make_unique<GameState>();
    ASSERT_TRUE(readRoundFile(*master, 1, folder, notices));
    for (int p = 1; p <= master->playerCount; ++p) {
        SCOPED_TRACE(p);
        auto client = std::make_unique<GameState>();
        AllyList allies;
        // A new cache for each realm keeps one player's results away from the next; the map
        // drawing below shares it with the reader.
        ResultCache cache;
        ASSERT_TRUE(readResultFile(*client, allies, 1, p, 1, folder, notices, &cache));
        const PlayerState& truth = master->player(p);
        // A client keeps its own realm in slot 0, while the master numbers the players from 1.
        const PlayerState& own = client->player(0);
        EXPECT_EQ(client->mapWidth, master->mapWidth);
        EXPECT_EQ(client->mapHeight, master->mapHeight);
        EXPECT_EQ(own.realmName.view(), truth.realmName.view());
        ASSERT_EQ(own.clanCount, truth.clanCount);
        // Own clans count from 0 in the client and from 1 in the master, so client clan 0 is
        // compared with master clan 1.
        for (int c = 0; c < own.clanCount; ++c)
            EXPECT_EQ(own.clans[c].text.view(), truth.clans[c + 1].text.view()) << "clan " << c;
        EXPECT_EQ(own.food, truth.food);
        EXPECT_EQ(own.wood, truth.wood);
        EXPECT_EQ(own.johoos, truth.johoos);

        EXPECT_TRUE(loadMapView(*client, 1, p, folder, notices, &cache));
        // Every field an own clan stands on is drawn.
        for (int c = 1; c <= truth.clanCount; ++c) {
            // A position such as "ab002" means column 2, row 2. A blank on the surface is a field
            // nothing was drawn on.
            FieldXY f = parseCoord(truth.clans[c].position());
            EXPECT_NE(client->surface[f], ' ') << "clan field " << truth.clans[c].position();
        }
    }
    EXPECT_TRUE(notices.entries.empty());
}

}  // namespace
}  // namespace torvinel
