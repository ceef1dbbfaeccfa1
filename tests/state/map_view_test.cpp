// The remembered map: the displayed round's symbols and people over what earlier rounds
// showed, merged once and kept in the cache.
#include <gtest/gtest.h>

#include <chrono>
#include <climits>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "state/map_view.h"
#include "state/result_reader.h"
#include "support/test_support.h"

namespace torvinel {
namespace {
namespace fs = std::filesystem;

template <typename Layer>
std::string row(const Layer& layer, int y, int width) {
    std::string out;
    for (int x = 1; x <= width; ++x) out += static_cast<char>(layer(x, y));
    return out;
}

template <typename Layer>
std::vector<std::string> rows(const Layer& layer, int width, int height) {
    std::vector<std::string> out;
    for (int y = 1; y <= height; ++y) out.push_back(row(layer, y, width));
    return out;
}

// The hand-made results of player 1 for rounds 0-2 on a 6 x 4 map.
class MapView : public ::testing::Test {
protected:
    MapView() {
        for (const auto& entry : fs::directory_iterator(test::fixture("result_history")))
            fs::copy_file(entry.path(), dir / entry.path().filename().string());
    }

    // What the client does when it shows a round: read the result, then draw the map.
    std::unique_ptr<GameState> show(int round, int step = 0, ResultCache* withCache = nullptr) {
        auto state = test::makeState(1, 1, 0);
        AllyList allies;
        readResultFile(*state, allies, round, 1, round, folder, notices, withCache);
        state->currentStep = step;
        loaded = loadMapView(*state, round, 1, folder, notices, withCache);
        return state;
    }

    void touch(std::string_view name) {
        fs::last_write_time(dir / std::string(name),
                            fs::last_write_time(dir / std::string(name)) + std::chrono::seconds(5));
    }

    test::ScratchDir dir;
    DataFolder folder{dir.path()};
    RecordingNotices notices;
    ResultCache cache;
    bool loaded = false;
};

TEST_F(MapView, RemembersEarlierRoundsWithoutPassingMarks) {
    auto s = show(2);
    ASSERT_TRUE(loaded);
    EXPECT_TRUE(notices.entries.empty());
    // The displayed round as it is.
    EXPECT_EQ(rows(s->surface, 6, 4), (std::vector<std::string>{"     1", " qd   ", " ww   ", "      "}));
    // Round 1 over round 0: its battle 'k', sprung trap 'h' and rain 'r' are not kept, so the
    // field shows what round 0 saw there; round 0's fire is not kept either.
    EXPECT_EQ(rows(s->visibleMap, 6, 4), (std::vector<std::string>{"qw ...", "q.    ", "      ", "ee    "}));
    // Heights: the newest known, the displayed round's included.
    EXPECT_EQ(rows(s->height, 6, 4), (std::vector<std::string>{"dc bbf", "dgg   ", " gg   ", "cc    "}));

    // An earlier round shows only what came before it.
    s = show(1);
    EXPECT_EQ(rows(s->surface, 6, 4), (std::vector<std::string>{"qk hr.", "q.    ", "      ", "      "}));
    EXPECT_EQ(rows(s->visibleMap, 6, 4), (std::vector<std::string>{"tw .. ", "      ", "      ", "ee    "}));
    s = show(0);
    EXPECT_EQ(rows(s->visibleMap, 6, 4), (std::vector<std::string>(4, "      ")));
    EXPECT_EQ(rows(s->height, 6, 4), (std::vector<std::string>{"bc bb ", "      ", "      ", "cc    "}));
}

TEST_F(MapView, PeopleOfTheFinalStateAndOfOneStep) {
    auto s = show(2);
    EXPECT_EQ(s->ownPeople(2, 2), 120);
    EXPECT_EQ(s->ownStance(2, 2), 'a');
    EXPECT_EQ(s->ownPeople(2, 3), 80);
    EXPECT_EQ(s->ownStance(2, 3), ' ');
    EXPECT_EQ(rows(s->ownClanMarks, 6, 4), (std::vector<std::string>{"000000", "010000", "010000", "000000"}));
    EXPECT_EQ(s->foreignPeople(3, 2), 300);
    EXPECT_EQ(s->foreignPeople(3, 3), -1);  // wild Johoos
    EXPECT_EQ(s->foreignPeople(1, 2), 0);

    // Step 7: people of that step, symbols of the final state.
    s = show(2, 7);
    EXPECT_EQ(s->ownPeople(1, 2), 107);
    EXPECT_EQ(s->ownStance(1, 2), 'v');
    EXPECT_EQ(s->ownPeople(2, 2), 0);
    EXPECT_EQ(s->foreignPeople(3, 2), 207);
    EXPECT_EQ(s->foreignPeople(3, 3), 0);
    EXPECT_EQ(row(s->surface, 1, 6), "     1");
}

TEST_F(MapView, AStepLineWithABlankPositionIsLeftOut) {
    // Step 1 lists a clan that did not exist yet: five blanks instead of its field.
    auto s = show(2, 1);
    int people = 0, marks = 0;
    for (int x = 0; x <= kMaxWidth; ++x)
        for (int y = 0; y <= kMaxHeight; ++y) {
            people += s->ownPeople(x, y);
            marks += s->ownClanMarks(x, y) == '1';
        }
    EXPECT_EQ(people, 101);
    EXPECT_EQ(marks, 1);
}

TEST_F(MapView, TheCacheReadsOnlyNewOrChangedFilesWithTheSameResult) {
    auto first = show(2, 0, &cache);
    const long long afterFirst = cache.filesRead();
    EXPECT_EQ(afterFirst, 3);
    auto again = show(2, 0, &cache);
    EXPECT_EQ(cache.filesRead(), afterFirst);
    EXPECT_EQ(rows(again->visibleMap, 6, 4), rows(first->visibleMap, 6, 4));
    EXPECT_EQ(rows(again->height, 6, 4), rows(first->height, 6, 4));
    EXPECT_EQ(rows(again->ownPeople, 6, 4), rows(first->ownPeople, 6, 4));

    // Round 3 arrives: only its file is read; the earlier merge is reused.
    fs::copy_file(dir / "res02_01.dat", dir / "res03_01.dat");
    auto next = show(3, 0, &cache);
    EXPECT_EQ(cache.filesRead(), afterFirst + 1);
    EXPECT_EQ(rows(next->visibleMap, 6, 4), rows(show(3)->visibleMap, 6, 4));

    // Round 1 changes: from there on the map is merged again, the same as without a cache.
    std::string text = dir.read("res01_01.dat");
    text.replace(text.find("q.    "), 6, "qqqqqq");
    dir.write("res01_01.dat", text);
    touch("res01_01.dat");
    auto changed = show(3, 0, &cache);
    EXPECT_EQ(cache.filesRead(), afterFirst + 2);
    auto fresh = show(3);
    EXPECT_EQ(rows(changed->visibleMap, 6, 4), rows(fresh->visibleMap, 6, 4));
    EXPECT_EQ(row(changed->visibleMap, 2, 6), "qqdqqq");
}

TEST_F(MapView, AMissingRoundIsReportedEveryTimeAndSkipped) {
    fs::remove(dir / "res01_01.dat");
    for (int pass = 0; pass < 2; ++pass) {
        notices.entries.clear();
        auto state = test::makeState(6, 4, 3);
        EXPECT_FALSE(loadMapView(*state, 2, 1, folder, notices, &cache));
        ASSERT_EQ(notices.entries.size(), 1u);
        EXPECT_EQ(notices.entries[0].text, "Resultfile res01_01.dat kann nicht geoeffnet werden !");
        EXPECT_EQ(row(state->visibleMap, 1, 6), "tw .. ");
        EXPECT_EQ(row(state->surface, 1, 6), "     1");
    }
    // Once it is there again, it counts.
    fs::copy_file(test::fixture("result_history/res01_01.dat"), dir / "res01_01.dat");
    auto state = test::makeState(6, 4, 3);
    EXPECT_TRUE(loadMapView(*state, 2, 1, folder, notices, &cache));
    EXPECT_EQ(row(state->visibleMap, 1, 6), "qw ...");
}

TEST_F(MapView, DamagedFilesDrawWhatTheyCan) {
    const std::string longLine(10000, 'w');
    test::writeFile(dir / "res00_07.dat",
                    "----Symbole\r\n" + longLine + "\r\nab\r\n----hoehe\r\nc\r\n----eigene Bewohner\r\nzz999 12a\r\n"
                    "aa001  -5x\r\n" + longLine + "\r\naa002\r\n--\r\nab001j\r\nab002 77777777777\r\n");
    auto state = test::makeState(kMaxWidth, kMaxHeight, 2);
    EXPECT_TRUE(loadMapView(*state, 0, 7, folder, notices, nullptr));
    EXPECT_EQ(row(state->surface, 1, 3), "www");
    EXPECT_EQ(state->surface(kMaxWidth, 1), 'w');
    EXPECT_EQ(row(state->surface, 2, 3), "ab ");
    EXPECT_EQ(row(state->surface, 3, 3), "---");  // the rows run on into the next title
    EXPECT_EQ(state->height(1, 1), 'c');
    EXPECT_EQ(state->ownPeople(1, 1), -5);
    EXPECT_EQ(state->ownStance(1, 1), 'x');
    EXPECT_EQ(state->ownPeople(1, 2), 0);
    EXPECT_EQ(state->ownClanMarks(1, 2), '1');
    EXPECT_EQ(state->foreignPeople(2, 1), -1);
    EXPECT_EQ(state->foreignPeople(2, 2), INT_MAX);

    // Nothing but garbage, and a displayed round before the first.
    std::string garbage(3000, '\0');
    garbage += "\n\n\xff----Symbole";
    test::writeFile(dir / "res00_08.dat", garbage);
    EXPECT_TRUE(loadMapView(*state, 0, 8, folder, notices, nullptr));
    EXPECT_TRUE(loadMapView(*state, -1, 8, folder, notices, nullptr));
}

}  // namespace
}  // namespace torvinel
