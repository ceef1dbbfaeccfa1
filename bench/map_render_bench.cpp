// Repainting the island map of the largest game (130 x 100 fields, 12 realms) from its
// loaded model, at zoom 1 and at the smallest zoom, in round 1 and round 40, for a realm
// and for the game master: drawn anew (after a change of round, zoom, origin or overlay; and
// every print and export) and copied by the panel's canvas (uncovered with nothing changed).
// A repaint should fit one 60 Hz frame, and round 40 (more clans, more borders, more
// remembered fields) should cost little more than round 1.
//
// Forty rounds of the computer's play are played here first, which takes a while: into the
// folder named by TORVINEL_BENCH_GAME when it holds no game yet (and kept there for the next
// run), else into a scratch folder.

#include <benchmark/benchmark.h>

#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <cstdlib>
#include <filesystem>
#include <memory>

#include "bench_game.h"
#include "evaluation/evaluation.h"
#include "evaluation/phases.h"
#include "mapview/map_canvas.h"
#include "mapview/map_renderer.h"
#include "evaluation/result_writer.h"
#include "state/round_file.h"

namespace torvinel {
namespace {

constexpr int kRounds = 40;

// A new game of the largest size played for forty rounds by the computer.
void playGame(const DataFolder& game) {
    const DataFolder lists(TORVINEL_EXAMPLES);
    auto state = std::make_unique<GameState>();
    const NewGameParams params = bench::largestGameParams("Karte");
    RecordingProgress progress;
    RecordingNotices notices;
    {
        Random random(params.seed);
        EvaluationContext ctx(*state, game, lists, random, progress, notices);
        createNewGame(*state, params, random, ctx.names);
        computeScores(ctx);
        writeRoundFile(*state, game, notices);
        writeResultFiles(ctx);
    }
    for (int round = 0; round < kRounds; ++round) {
        Random random(1000 + round);
        state->round = round;
        EvaluationContext ctx(*state, game, lists, random, progress, notices);
        runEvaluation(ctx);
    }
}

const DataFolder& benchGame() {
    static bench::BenchFolder folder;
    static const DataFolder game = [] {
        if (const char* given = std::getenv("TORVINEL_BENCH_GAME")) {
            const DataFolder kept(given);
            std::filesystem::create_directories(given);
            if (!std::filesystem::exists(std::filesystem::path(given) / "runde040.dat")) playGame(kept);
            return kept;
        }
        playGame(DataFolder(folder.path()));
        return DataFolder(folder.path());
    }();
    return game;
}

// The whole map of one round as the arguments say (round, zoom in tenths, position with 0 for
// the game master), drawn with both kinds of paths; null (and the run skipped) when the round
// cannot be read.
struct WholeMap {
    std::shared_ptr<mapview::MapModel> model;
    mapview::DrawOptions options;
};
WholeMap wholeMap(benchmark::State& run) {
    WholeMap map;
    RecordingNotices notices;
    map.model = mapview::loadMapModel(benchGame(), static_cast<int>(run.range(0)), static_cast<int>(run.range(2)), 0,
                                      notices);
    if (!map.model) run.SkipWithError("the round cannot be read");
    map.options.scaleX = map.options.scaleY = static_cast<float>(run.range(1)) / 10.0f;
    map.options.showLastMove = map.options.showNewMove = true;
    return map;
}

void BM_RepaintMap(benchmark::State& run) {
    const auto [model, options] = wholeMap(run);
    if (!model) return;
    mapview::MapRenderer renderer;
    QImage image(mapview::MapRenderer::drawingSize(*model, options), QImage::Format_RGB32);
    for (auto _ : run) {
        image.fill(Qt::white);
        QPainter painter(&image);
        renderer.drawMap(painter, *model, options);
    }
    run.counters["pixels"] = static_cast<double>(image.width()) * image.height();
    // What the drawing grows with: the fields that show a picture.
    int pictures = 0;
    for (int x = 1; x <= model->width; ++x)
        for (int y = 1; y <= model->height; ++y) {
            const char c = model->surface(x, y);
            if (mapview::symbolImage(c == ' ' ? model->visible(x, y) : c, model->fertility(x, y), model->gameMaster) != 0)
                ++pictures;
        }
    run.counters["pictures"] = pictures;
}
BENCHMARK(BM_RepaintMap)
    ->ArgsProduct({{1, kRounds}, {10, 4}, {1, 0}})
    ->ArgNames({"round", "zoom10", "player"})
    ->Unit(benchmark::kMillisecond);

// What the map panel does when the whole map is uncovered again with nothing changed (a
// pop-up or another window moving over it): a copy of the picture it drew for the view.
void BM_RepaintPanel(benchmark::State& run) {
    const auto [model, options] = wholeMap(run);
    if (!model) return;
    mapview::MapCanvas canvas;
    const QSize size = mapview::MapRenderer::drawingSize(*model, options);
    QImage surface(size, QImage::Format_RGB32);
    for (auto _ : run) {
        QPainter painter(&surface);
        canvas.paint(painter, *model, options, size, 1.0, surface.rect());
    }
    if (canvas.drawings() != 1) run.SkipWithError("the canvas drew the map more than once");
}
BENCHMARK(BM_RepaintPanel)
    ->ArgsProduct({{1, kRounds}, {10, 4}, {1, 0}})
    ->ArgNames({"round", "zoom10", "player"})
    ->Unit(benchmark::kMillisecond);

// What the map panel repaints: a window's worth (1280 x 800 pixels) in the middle of the map.
void BM_RepaintWindow(benchmark::State& run) {
    const int round = static_cast<int>(run.range(0));
    const float zoom = static_cast<float>(run.range(1)) / 10.0f;
    RecordingNotices notices;
    const auto model = mapview::loadMapModel(benchGame(), round, 1, 0, notices);
    if (!model) {
        run.SkipWithError("the round cannot be read");
        return;
    }
    mapview::DrawOptions options;
    options.scaleX = options.scaleY = zoom;
    options.viewColumn = 40;
    options.viewRow = 30;
    options.showLastMove = options.showNewMove = true;
    mapview::MapRenderer renderer;
    QImage image(1280, 800, QImage::Format_RGB32);
    for (auto _ : run) {
        image.fill(Qt::white);
        QPainter painter(&image);
        renderer.drawMap(painter, *model, options, image.rect());
    }
}
BENCHMARK(BM_RepaintWindow)
    ->ArgsProduct({{1, kRounds}, {10, 4}})
    ->ArgNames({"round", "zoom10"})
    ->Unit(benchmark::kMillisecond);

// Loading a round's model, which the window does once per round.
void BM_LoadMapModel(benchmark::State& run) {
    const int position = static_cast<int>(run.range(0));
    ResultCache cache;
    RecordingNotices notices;
    for (auto _ : run) benchmark::DoNotOptimize(mapview::loadMapModel(benchGame(), kRounds, position, 0, notices, &cache));
}
BENCHMARK(BM_LoadMapModel)->Arg(1)->Arg(0)->ArgName("player")->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace torvinel

int main(int argc, char** argv) {
    ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
    int qtArgc = 1;
    QGuiApplication app(qtArgc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
