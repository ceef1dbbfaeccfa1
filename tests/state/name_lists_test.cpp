/*
 * Exercises the drawing of names from text lists, whose first line is a count and whose further
 * lines are the names, together with the random source behind the draws. The list tests write
 * small files into a scratch folder and hand that folder and a seeded Random to NameLists. The
 * fixed seeds make each run draw the same values.
 */
#include "state/name_lists.h"

#include <set>

#include <gtest/gtest.h>

#include "support/test_support.h"

namespace torvinel {
namespace {

TEST(NameLists, PlayerListsComeBeforeTheGeneralOne) {
    test::ScratchDir dir;
    dir.write("dorf03.txt", "1\r\nDreistadt\r\n");
    dir.write("dorfnam.txt", "1\r\nAllerorts\r\n");
    DataFolder lists(dir.path());
    Random random(5);
    NameLists names(lists, random);
    for (int i = 0; i < 20; ++i) {
        std::string three = names.settlementName(3);
        EXPECT_TRUE(three == "Dreistadt") << three;  // N = 1: line 2 or the last line read
        EXPECT_EQ(names.settlementName(4), "Allerorts");
    }
}

TEST(NameLists, MissingListsGiveDummyAndEmptyArtefactParts) {
    test::ScratchDir dir;
    // Artefakte_2.txt is left out, so the middle part is empty and must not leave a second blank
    // between the two others.
    dir.write("Artefakte_1.txt", "0\r\nKelch\r\n");
    dir.write("Artefakte_3.txt", "0\r\nder Tiefe\r\n");
    DataFolder lists(dir.path());
    Random random(1);
    NameLists names(lists, random);
    EXPECT_EQ(names.clanName(5), "Dummy");
    EXPECT_EQ(names.settlementName(5), "Dummy");
    EXPECT_EQ(names.artefactName(), "Kelch der Tiefe");
}

TEST(NameLists, TheArtefactNamesPartsAreWordsWithOneBlankBetween) {
    struct Case {
        const char* second;
        const char* expected;
    } cases[] = {
        {"der Ahnen", "Amulett der Ahnen des Nordens"},
        {" der Ahnen", "Amulett der Ahnen des Nordens"},  // a list that holds the blank itself
    };
    for (const Case& c : cases) {
        test::ScratchDir dir;
        dir.write("Artefakte_1.txt", "1\r\nAmulett\r\n");
        dir.write("Artefakte_2.txt", std::string("1\r\n") + c.second + "\r\n");
        dir.write("Artefakte_3.txt", "1\r\ndes Nordens\r\n");
        DataFolder lists(dir.path());
        Random random(1);
        NameLists names(lists, random);
        EXPECT_EQ(names.artefactName(), c.expected) << c.second;
    }
}

TEST(NameLists, ACountBeyondTheNamesGivesTheLastNameRead) {
    test::ScratchDir dir;
    dir.write("sippenam.txt", "3\nErste\nZweite\n");
    DataFolder lists(dir.path());
    Random random(1);
    NameLists names(lists, random);
    std::set<std::string> seen;
    // Two names under a count of 3 leave one draw pointing past the end. The set shows that such a
    // draw yields "Zweite" and neither an empty name nor "Dummy".
    for (int i = 0; i < 200; ++i) seen.insert(names.clanName(1));
    EXPECT_EQ(seen, (std::set<std::string>{"Erste", "Zweite"}));

    // The largest count with the highest draw (seed 30091 gives 32767 first) reads to the end.
    dir.write("sippenam.txt", "2147483647\nErste\nZweite\n");
    Random highest(30091);
    NameLists all(lists, highest);
    EXPECT_EQ(all.clanName(1), "Zweite");
}

TEST(NameLists, BuiltInPlayerNamesAreDistinctAndFitTheirSlot) {
    std::set<std::string_view> all;
    for (int i = 0; i < kDefaultPlayerNameCount; ++i) {
        auto name = defaultPlayerNameAt(i);
        EXPECT_FALSE(name.empty());
        // The slot is measured in cp1252, where an umlaut takes one byte; in UTF-8 it takes two.
        EXPECT_LE(toCp1252(name).size(), kNameLength);
        all.insert(name);
    }
    // Equal names collapse in the set, so 154 shows distinct names as long as
    // kDefaultPlayerNameCount is 154 too. Whoever adds a built-in name has to raise this number.
    EXPECT_EQ(all.size(), 154u);
    Random random(3);
    test::ScratchDir dir;
    DataFolder lists(dir.path());
    NameLists names(lists, random);
    EXPECT_FALSE(names.defaultPlayerName().empty());
}

TEST(Random, UpToReachesNOnlyAtTheHighestValue) {
    Random random(123);
    for (int i = 0; i < 100000; ++i) {
        EXPECT_EQ(random.upTo(0), 0);
        int r = random.upTo(4);
        ASSERT_GE(r, 0);
        ASSERT_LE(r, 4);
    }
    // A random field stays on the map even when the draw gives width + 1.
    for (int i = 0; i < 100000; ++i) {
        FieldXY f = random.field(130, 100);
        ASSERT_GE(f.x, 1);
        ASSERT_LE(f.x, 130);
        ASSERT_GE(f.y, 1);
        ASSERT_LE(f.y, 100);
    }
    // Equal seeds must give equal sequences; the tests that rely on a certain seed depend on it.
    Random a(7), b(7);
    for (int i = 0; i < 10; ++i) EXPECT_EQ(a.next(), b.next());
}

}  // namespace
}  // namespace torvinel
