// Writing and reading the round file of a full game: 12 players on a 130 x 100 island, 200
// clans each with all 24 step snapshots, settlements, magic orders and messages.
#include <cstdio>
#include <filesystem>
#include <memory>
#include <random>
#include <stdexcept>
#include <string>

#include <benchmark/benchmark.h>
#include <fmt/format.h>

#include "bench_game.h"
#include "state/folder_transaction.h"
#include "state/round_file.h"

namespace {

using namespace torvinel;
namespace fs = std::filesystem;

// Measures writing and reading a round file on a state with the most players, fields and clans.
// fullState builds that state in memory, and Setup writes it once, which gives the file size for
// the byte rates and the file that the reading benchmarks need. The writing benchmarks put the
// same state back under the same name, so the file remains there for those that follow. Reading
// fills a separate GameState and leaves the shared one as it was built.
constexpr int kRound = 42;

std::unique_ptr<GameState> fullState() {
    auto s = std::make_unique<GameState>();
    // Comes first, since everything below only sets selected parts on top of the reset state.
    resetState(*s);
    s->round = kRound;
    s->gameName = "Grosse Insel";
    s->playerCount = kMaxPlayers;
    s->mapWidth = kMaxWidth;
    s->mapHeight = kMaxHeight;
    std::mt19937 random(7);
    auto pick = [&](std::string_view symbols) { return symbols[random() % symbols.size()]; };
    for (int y = 1; y <= kMaxHeight; ++y)
        for (int x = 1; x <= kMaxWidth; ++x) {
            // One draw for all three layers, so they agree on every field; the other layers draw
            // for themselves.
            s->surface(x, y) = s->initialSurface(x, y) = s->visibleMap(x, y) = pick("..wwqstuvjlnopcgela");
            s->underlay(x, y) = pick("......fj");
            s->fertility(x, y) = s->maxFertility(x, y) = pick("0123456789");
            s->magic(x, y) = pick("0123456789");
            s->height(x, y) = pick("abcdefghij");
            s->artefactField(x, y) = pick("..........s");
            // The remainder runs from 0 to kMaxPlayers inclusive, here 0 to 12.
            s->influence(x, y) = static_cast<int>(random() % (kMaxPlayers + 1));
        }
    for (int p = 1; p <= kMaxPlayers; ++p) {
        PlayerState& pl = s->players[p];
        pl.realName = fmt::format("Spielerin Nummer {}", p);
        pl.playerName = fmt::format("Spieler{}", p);
        pl.realmName = fmt::format("Reich der Insel {}", p);
        pl.victoryCondition = 3;
        pl.strategyCode = "31415926535897932384";
        // Both counts match the loop below, which fills the clans from 1 to kMaxClans and their
        // snapshots.
        pl.clanCount = pl.stepClanCount = kMaxClans;
        for (int c = 1; c <= kMaxClans; ++c) {
            ClanRecord clan = ClanRecord::fromTemplate();
            const int x = 1 + static_cast<int>(random() % kMaxWidth);
            const int y = 1 + static_cast<int>(random() % kMaxHeight);
            clan.setPosition(formatCoord(x, y));
            clan.setName(fmt::format("Sippe {} von {}", c, p));
            clan.setJohoos(static_cast<int>(random() % 200));
            clan.setStepsLeft(24);
            clan.setCameFrom(1, formatCoord(x, y));
            // Stored before the step loop, which goes on changing the local record; the clan
            // itself keeps the position x, y.
            pl.clans[c] = clan;
            for (int step = 1; step <= kMaxSteps; ++step) {
                // Moves one column east per step and wraps at the edge: from x = 120, step 9 gives
                // 1 + 129 = 130 and step 10 gives 1 + 130 % 130 = 1.
                clan.setPosition(formatCoord(1 + (x + step) % kMaxWidth, y));
                pl.stepClans[c][step] = clan;
            }
        }
        int k = 0;
        // Writes through the pointers into the player's own fields. The values differ, 1000, 1017,
        // 1034 and so on, so each stock has its own number in the file.
        for (int* stock : pl.stocks()) *stock = 1000 + 17 * k++;
        pl.artefactCount = 10;
        for (int a = 0; a < pl.artefactCount; ++a) pl.artefacts[a] = fmt::format("Artefakt der alten Macht Nummer {}", a);
        pl.allies = "010010000001";
        pl.knownMagic = "110101100000000000";
        for (int m = 0; m < 100; ++m) {
            s->appendFight(p, fmt::format("Sippe {} wurde bei ab{:03d} von Sippe {} angegriffen und hat gewonnen.", m, m % 100 + 1, m + 1));
            s->appendContact(p, fmt::format("Kontakt mit Reich {} auf Feld ac{:03d}.", m % 12 + 1, m % 100 + 1));
            s->appendMessage(p, fmt::format("Die Sippe {} hat {} Johoos gefangen und {} Holz geschlagen.", m, m % 9, m * 3));
        }
        pl.score = 1000 * p;
    }
    s->settlementCount = 150;
    for (int i = 1; i <= s->settlementCount; ++i) {
        SettlementRecord settlement = SettlementRecord::fromTemplate();
        settlement.setPosition(formatCoord(1 + i % kMaxWidth, 1 + i % kMaxHeight));
        // Deals the settlements to the realms in turn: i = 11 goes to realm 12 and i = 12 to realm
        // 1 again.
        settlement.setOwner(1 + i % kMaxPlayers);
        settlement.setExtent(5);
        settlement.setName(fmt::format("Dorf {}", i));
        // The four fields follow the settlement to the east in its own row: for i = 1 it stands in
        // column 2 and they take columns 3 to 6.
        for (int f = 1; f <= 4; ++f) settlement.setField(f, formatCoord(1 + (i + f) % kMaxWidth, 1 + i % kMaxHeight));
        s->settlements[i] = settlement;
    }
    s->magicOrderCount = 40;
    // The widths pad with blanks, so orders of one-digit and two-digit realms have equal length: i
    // = 1 gives "  2m 1ab012".
    for (int i = 1; i <= s->magicOrderCount; ++i) s->magicOrders[i] = fmt::format("{:3d}m{:2d}{}", i % 12 + 1, 1, "ab012");
    s->wind = "nord";
    s->zatMinutes = 1440;
    s->zatText = "17.12.2026 20:00";
    return s;
}

// The state and a scratch folder holding its round file, shared by the benchmarks.
struct Setup {
    // The initialisers run in the order the members are declared, so place has its path before
    // folder uses it, and the state is complete before the body writes it.
    Setup() : folder(place.path()), state(fullState()) {
        RecordingNotices notices;
        if (!writeRoundFile(*state, folder, notices)) throw std::runtime_error("cannot write the round file");
        // Taken from the file on disk after the write, so the rates count the bytes really stored.
        fileSize = static_cast<std::int64_t>(fs::file_size(folder.dir() / roundFileName(kRound)));
    }

    bench::BenchFolder place;
    DataFolder folder;
    std::unique_ptr<GameState> state;
    std::int64_t fileSize = 0;
};

Setup& setup() {
    static Setup instance;
    return instance;
}

void BM_WriteRoundFile(benchmark::State& bench) {
    Setup& s = setup();
    RecordingNotices notices;
    // Each pass replaces the file of the pass before.
    for (auto _ : bench) benchmark::DoNotOptimize(writeRoundFile(*s.state, s.folder, notices));
    bench.SetBytesProcessed(bench.iterations() * s.fileSize);
    bench.counters["file_bytes"] = static_cast<double>(s.fileSize);
}
BENCHMARK(BM_WriteRoundFile)->Unit(benchmark::kMillisecond);

// The same write staged in a folder transaction and committed: lock, hidden file, journal,
// the old file set aside and removed.
void BM_WriteRoundFileInTransaction(benchmark::State& bench) {
    Setup& s = setup();
    RecordingNotices notices;
    for (auto _ : bench) {
        // Opened ahead of the write, on the same folder, and made anew for each pass, so opening,
        // commit and destruction are all part of the measured time.
        FolderTransaction transaction(s.folder);
        benchmark::DoNotOptimize(writeRoundFile(*s.state, s.folder, notices));
        if (!transaction.commit(roundFileName(kRound))) bench.SkipWithError("the commit failed");
    }
    bench.SetBytesProcessed(bench.iterations() * s.fileSize);
}
BENCHMARK(BM_WriteRoundFileInTransaction)->Unit(benchmark::kMillisecond);

void BM_ReadRoundFile(benchmark::State& bench) {
    Setup& s = setup();
    // Allocated once outside the loop, so that the passes time the reading and not the creation of
    // a large GameState.
    auto target = std::make_unique<GameState>();
    RecordingNotices notices;
    for (auto _ : bench) benchmark::DoNotOptimize(readRoundFile(*target, kRound, s.folder, notices));
    bench.SetBytesProcessed(bench.iterations() * s.fileSize);
    bench.counters["file_bytes"] = static_cast<double>(s.fileSize);
}
BENCHMARK(BM_ReadRoundFile)->Unit(benchmark::kMillisecond);

// The same reading from memory, without the file system.
void BM_ReadRoundFileFromMemory(benchmark::State& bench) {
    Setup& s = setup();
    std::string text;
    {
        std::FILE* f = std::fopen((s.folder.dir() / roundFileName(kRound)).c_str(), "rb");
        // The buffer is sized first because fread fills existing memory; a count that differs from
        // the expected size counts as a failure.
        text.resize(static_cast<std::size_t>(s.fileSize));
        if (!f || std::fread(text.data(), 1, text.size(), f) != text.size()) throw std::runtime_error("cannot read");
        std::fclose(f);
    }
    auto target = std::make_unique<GameState>();
    for (auto _ : bench) {
        // A new stream per pass starts at the first byte again. It reads straight from text, which
        // must therefore outlive the reader and keep its size.
        LineReader lines(fmemopen(text.data(), text.size(), "rb"), 200);
        benchmark::DoNotOptimize(readRoundFile(*target, lines));
    }
    bench.SetBytesProcessed(bench.iterations() * s.fileSize);
}
BENCHMARK(BM_ReadRoundFileFromMemory)->Unit(benchmark::kMillisecond);

}  // namespace
