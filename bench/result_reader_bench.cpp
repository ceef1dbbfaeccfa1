// Reading a player's result file of round 40 and drawing the remembered map from the 41
// result files of rounds 0-40 (130 x 100 fields, 12 realms, 200 own clans with all 24
// steps): once with an empty cache, as after a start, and once more with the cache the
// first time filled, as on every later draw of the map.
#include <algorithm>
#include <memory>
#include <random>
#include <stdexcept>
#include <string>

#include <benchmark/benchmark.h>
#include <fmt/format.h>

#include "bench_game.h"
#include "state/map_view.h"
#include "state/result_reader.h"

namespace {

using namespace torvinel;

// Composes the result files of rounds 0 to 40 once in a scratch folder, then times reading the
// last one and drawing the map from all of them. resultText makes the text of one round, Setup
// writes the texts and adds up their bytes, and the benchmarks share that one instance through
// setup(). They differ in what survives from pass to pass: nothing in the cache, a filled cache,
// or a filled cache with only the drawing repeated. The random numbers start from a fixed seed, so
// each run measures the same data.
constexpr int kLastRound = 40;
constexpr int kPlayer = 1;

// One result file of the player, written line by line as the game master writes it.
std::string resultText(int round, std::mt19937& random) {
    TextWriter out;
    // A symbol that stands twice in the string comes up twice as often. The string must not be
    // empty, as its size is the divisor.
    auto pick = [&](std::string_view symbols) { return symbols[random() % symbols.size()]; };
    out.linef("         Zirizazid von Spieler%d (Spieler Nr.%d) , Runde %d", kPlayer, kPlayer, round);
    out.line("----Partie");
    out.line("Grosse Insel");
    out.line("----Dimension des Spielfelds");
    out.linef("%u", kMaxWidth);
    out.linef("%u", kMaxHeight);
    out.line("----Name");
    out.linef("Spieler%d", kPlayer);
    out.line("----Reichname");
    out.line("Reich der Insel 1");
    out.line("----Zahl der Spieler");
    out.linef("%d", kMaxPlayers);
    out.line("----Spielername real");
    for (int p = 1; p <= kMaxPlayers; ++p) out.linef("Spielerin Nummer %d", p);
    out.line("----Siegbedingung");
    out.line("3");

    // The realm sees a band of the island that moves east round by round.
    const int seenFrom = 1 + (round * 3) % kMaxWidth;
    // Counts columns east of the band's first one, wrapping at the east edge; adding kMaxWidth
    // keeps the left side of % from going negative. In round 40 the band starts at 1 + 120 % 130 =
    // 121 and covers 121 to 130 and 1 to 30: x = 30 gives (30 - 121 + 130) % 130 = 39, still below
    // 40.
    auto seen = [&](int x) { return (x - seenFrom + kMaxWidth) % kMaxWidth < 40; };
    // Rows count from 1 like the coordinates, so element 0 stays empty.
    std::string symbols[kMaxHeight + 1], heights[kMaxHeight + 1], influence[kMaxHeight + 1];
    for (int y = 1; y <= kMaxHeight; ++y)
        for (int x = 1; x <= kMaxWidth; ++x) {
            const char symbol = seen(x) ? pick("..wwqstuvnopcgedkfhr123") : ' ';
            symbols[y] += symbol;
            // A blank still takes up its column, which keeps the three layers aligned character by
            // character.
            heights[y] += symbol == ' ' || symbol == 'r' || symbol == 'k' || symbol == 'f' || symbol == 'h'
                              ? ' '
                              : pick("abcdefghij");
            influence[y] += seen(x) ? pick("  *bcd") : ' ';
        }
    out.line("----Symbole");
    for (int y = 1; y <= kMaxHeight; ++y) out.line(symbols[y]);
    out.line("----Hoehe");
    for (int y = 1; y <= kMaxHeight; ++y) out.line(heights[y]);
    out.line("----Einfluss");
    for (int y = 1; y <= kMaxHeight; ++y) out.line(influence[y]);

    auto people = [&](std::string_view ownTitle, std::string_view foreignTitle, bool johoos) {
        out.line(ownTitle);
        // Two successive entries share a row, so c = 199 lands in row 1 + 99 = 100, the last one.
        // Columns past the east edge become 1: with seenFrom = 121, c = 10 would give 131.
        for (int c = 0; c < 200; ++c)
            out.linef("%s%4u%c", formatCoord(seenFrom + c % 40 > kMaxWidth ? 1 : seenFrom + c % 40, 1 + c / 2),
                      300 + c, pick("afnsv"));
        out.line(foreignTitle);
        // Here the column wraps: with seenFrom = 121, c = 0 gives 122 and c = 9 gives 1 + 130 %
        // 130 = 1.
        for (int c = 0; c < 100; ++c) {
            const std::string field = formatCoord(1 + (seenFrom + c) % kMaxWidth, 1 + c % kMaxHeight);
            if (johoos && c % 10 == 0)
                out.linef("%sj", field);
            else
                out.linef("%s%4u", field, 50 + c);
        }
    };
    // Only this first pair of lists has entries ending in "j" in place of a number, one in ten of
    // the foreign ones; the step lists below pass false.
    people("----eigene Bewohner", "----fremde Bewohner", true);
    for (int step = 1; step <= kMaxSteps; ++step)
        people(fmt::format("----Zwischenschritt eigene Bewohner {}", step),
               fmt::format("----Zwischenschritt fremde Bewohner {}", step), false);

    out.line("----Sippen");
    // This count and the bound of the loop below belong together; change both or neither.
    out.line("200");
    for (int c = 1; c <= 200; ++c) {
        ClanRecord clan = ClanRecord::fromTemplate();
        clan.setPosition(formatCoord(1 + c % kMaxWidth, 1 + c / 2));
        clan.setName(fmt::format("Sippe {}", c));
        out.line(clan.text);
    }
    out.line("----Siedlungen");
    out.line("20");
    for (int i = 1; i <= 20; ++i) {
        SettlementRecord settlement = SettlementRecord::fromTemplate();
        settlement.setPosition(formatCoord(i, i));
        settlement.setOwner(kPlayer);
        settlement.setName(fmt::format("Dorf {}", i));
        out.line(settlement.text());
    }
    out.line("----Verbuendete");
    out.line("2");
    out.line("Spieler4");
    out.line("Spieler9");
    out.line("----Zuege und Aktionen");
    // Two lines for each j, the order and what was carried out. The field number runs from 1 to
    // 100 and repeats: j = 100 gives ab001, j = 101 gives ab002.
    for (int j = 1; j <= 200; ++j) {
        out.linef("%2d : %-20s", j, fmt::format("ab{:03d},300,o,o,o,s,s", j % 100 + 1));
        out.linef("   : ab%03d, Sippe %-14d > o,o,o,s,s", j % 100 + 1, j);
    }
    out.line("----Kaempfe");
    out.line("50");
    for (int m = 0; m < 50; ++m)
        out.linef("Kampf gegen Reich %d (ab%03d): Sippe %d hat gewonnen.", 2 + m % 11, m + 1, m);
    out.line("----Kontakte");
    out.line("50");
    // The realm lies between 2 and 12, never the player's own 1, and shifts with the round: in
    // round 40, m = 0 gives 2 + 40 % 11 = 9.
    for (int m = 0; m < 50; ++m) out.linef("Kontakt mit Reich %d / ac%03d", 2 + (m + round) % 11, m + 1);
    out.line("----Gewonnene Kämpfe"_cp);
    out.line("12");
    for (std::string_view title :
         {"Nahrungs-Vorrat", "Johoos", "Holz-Vorrat", "Stein-Vorrat", "Dünger-Vorrat", "Gold-Vorrat",
          "Edelstein-Vorrat", "Nahrungs-Zuwachs", "Johoo-Zuwachs", "Holz-Zuwachs", "Stein-Zuwachs",
          "Dünger-Zuwachs", "Gold-Zuwachs", "Edelstein-Zuwachs", "Nahrungs-Verbrauch", "Johoo-Verbrauch",
          "Holz-Verbrauch", "Stein-Verbrauch", "Dünger-Verbrauch", "Gold-Verbrauch", "Edelstein-Verbrauch"}) {
        // Some titles contain an umlaut, so the whole line is converted to code page 1252 before
        // it is written.
        out.line(toCp1252(fmt::format("----{}", title)));
        out.linef("%d", 1000 + round);
    }
    out.line("----Artefakte");
    out.line("5");
    for (int a = 0; a < 5; ++a) out.linef("Artefakt der alten Macht Nummer %d", a);
    out.line("----Mitteilungen");
    out.line("100");
    for (int m = 0; m < 100; ++m) out.linef("Die Sippe %d hat %d Johoos gefangen und %d Holz geschlagen.", m, m % 9, m * 3);
    for (std::string_view title : {"Macht-Punktzahl", "Ruhm-Punktzahl", "Besitz-Punktzahl", "Punktzahl", "Siegpunkte",
                                   "Punktedurchschnitt", "minimale Punkte", "maximale Punkte"}) {
        out.line(fmt::format("----{}", title));
        out.linef("%d", 100 + round);
    }
    out.line("----ZAT");
    out.line("17.12.2026 20:00");
    return out.text();
}

// The 41 result files in a scratch folder, shared by the benchmarks.
struct Setup {
    Setup() : folder(place.path()) {
        // One generator serves all rounds in turn, so a change to what one round draws also
        // changes the files of the rounds after it.
        std::mt19937 random(7);
        for (int round = 0; round <= kLastRound; ++round) {
            const std::string text = resultText(round, random);
            // Round 5 of player 1 becomes res05_01.dat.
            if (!folder.writeFile(fmt::format("res{:02d}_{:02d}.dat", round, kPlayer), text))
                throw std::runtime_error("cannot write a result file");
            bytes += static_cast<std::int64_t>(text.size());
        }
    }

    // Must stay declared before folder: members are built in the order of declaration, and folder
    // takes its path from this one.
    bench::BenchFolder place;
    DataFolder folder;
    std::int64_t bytes = 0;
};

// The files are written on the first call. Each benchmark calls this ahead of its timed loop, so
// that work is not measured.
Setup& setup() {
    static Setup instance;
    return instance;
}

void readAndDraw(GameState& state, const DataFolder& folder, ResultCache& cache) {
    RecordingNotices notices;
    AllyList allies;
    // The state is reused from pass to pass; clearing the names keeps those of the pass before
    // from being there when the file is read.
    for (int p = 1; p <= kMaxPlayers; ++p) state.player(p).playerName.clear();
    // The map is drawn only after the result file was read successfully; a failure of either ends
    // the run instead of timing a partial job.
    if (!readResultFile(state, allies, kLastRound, kPlayer, kLastRound, folder, notices, &cache) ||
        !loadMapView(state, kLastRound, kPlayer, folder, notices, &cache))
        throw std::runtime_error("cannot read the result files");
}

// The first time: every file of rounds 0-40 is read.
void BM_ReadRound40AndDrawMap_First(benchmark::State& bench) {
    Setup& s = setup();
    auto state = std::make_unique<GameState>();
    for (auto _ : bench) {
        // Made inside the loop so that no pass profits from the one before; building and
        // destroying the cache is therefore timed too.
        ResultCache cache;
        readAndDraw(*state, s.folder, cache);
    }
    // s.bytes is the total of all 41 files, which is what one pass reads with an empty cache.
    bench.SetBytesProcessed(bench.iterations() * s.bytes);
    bench.counters["files"] = kLastRound + 1;
}
BENCHMARK(BM_ReadRound40AndDrawMap_First)->Unit(benchmark::kMillisecond);

// Every later time: the cache holds the merged map and the names of the files read before.
void BM_ReadRound40AndDrawMap_Again(benchmark::State& bench) {
    Setup& s = setup();
    auto state = std::make_unique<GameState>();
    ResultCache cache;
    // This untimed pass fills the cache, so the loop below meets only the later case.
    readAndDraw(*state, s.folder, cache);
    // Remembered so that the counter leaves out the files of the filling pass. The difference is a
    // sum over all timed passes, not a value per pass.
    const long long filesBefore = cache.filesRead();
    for (auto _ : bench) readAndDraw(*state, s.folder, cache);
    bench.counters["files_read_again"] = static_cast<double>(cache.filesRead() - filesBefore);
}
BENCHMARK(BM_ReadRound40AndDrawMap_Again)->Unit(benchmark::kMillisecond);

// Drawing the map alone again, as on every redraw.
void BM_DrawMapAgain(benchmark::State& bench) {
    Setup& s = setup();
    auto state = std::make_unique<GameState>();
    ResultCache cache;
    // Fills the state as well as the cache; the loop then draws into this same state without
    // reading the result again.
    readAndDraw(*state, s.folder, cache);
    RecordingNotices notices;
    for (auto _ : bench) benchmark::DoNotOptimize(loadMapView(*state, kLastRound, kPlayer, s.folder, notices, &cache));
}
BENCHMARK(BM_DrawMapAgain)->Unit(benchmark::kMillisecond);

}  // namespace
