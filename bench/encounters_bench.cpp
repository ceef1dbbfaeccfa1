// The action phase when the clans crowd together: 12 realms whose clans stand on a few
// fields, so that every step brings many meetings. Compare with the spread-out clans of
// evaluation_bench.cpp. The argument is the number of clans per realm.

#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "bench_game.h"
#include "evaluation/evaluation.h"
#include "evaluation/phases.h"

namespace torvinel {
namespace {

enum class Mood { Mixed, Peaceful };

// Round 0 of the generated game with `clans` clans per realm spread over `fields` dry fields
// near the middle of the island; no orders, so the clans stay where they are all round.
struct CrowdedGame : bench::BenchGame {
    CrowdedGame(int clans, int fields, Mood mood) {
        std::vector<std::string> spots;
        for (int x = 60; static_cast<int>(spots.size()) < fields; x += 3)
            for (int y = 40; y < 60 && static_cast<int>(spots.size()) < fields; y += 5)
                if (state->surface(x, y) != 'w') spots.push_back(formatCoord(x, y));
        // Attackers, thieves and the fleeing among peaceful clans; or peaceful clans only.
        static constexpr char kMixed[] = {'v', 'v', 'a', 'v', 'n', 's', 'f', 'v'};
        for (int p = 1; p <= state->playerCount; ++p) {
            PlayerState& player = state->player(p);
            player.clanCount = 0;
            player.food = 5000;
            for (int c = 1; c <= clans; ++c) {
                ClanRecord& clan = player.clans[++player.clanCount];
                clan = ClanRecord::fromTemplate();
                clan.setPosition(spots[(p * 7 + c) % spots.size()]);
                clan.setPeople(300 + random.upTo(699));
                clan.setStance(mood == Mood::Peaceful ? 'v' : kMixed[(p + c) % 8]);
                clan.setElfStones(c % 2);
                clan.setName("Bench");
            }
            state->moveLines[p][0] = kEndMarker;
        }
        initEvaluation(*state);
    }
};

void runCrowded(benchmark::State& run, int fields, Mood mood) {
    const int clans = static_cast<int>(run.range(0));
    CrowdedGame g(clans, fields, mood);
    bench::onCopies(run, g, [](EvaluationContext& ctx) { runActions(ctx); });
    run.counters["clans"] = 12.0 * clans;
}

// A mix of stances on eight fields: fights, thefts and flights in the first steps, contacts after.
void BM_RunActionsCrowded(benchmark::State& run) { runCrowded(run, 8, Mood::Mixed); }
BENCHMARK(BM_RunActionsCrowded)->Arg(50)->Arg(100)->Arg(200)->Unit(benchmark::kMillisecond);

// Nobody fights, so every pair on a field meets in every step: the most meetings there can be.
void BM_RunActionsCrowdedPeaceful(benchmark::State& run) { runCrowded(run, 8, Mood::Peaceful); }
BENCHMARK(BM_RunActionsCrowdedPeaceful)->Arg(50)->Arg(100)->Arg(200)->Unit(benchmark::kMillisecond);

// Every clan of the island on one field.
void BM_RunActionsOneField(benchmark::State& run) { runCrowded(run, 1, Mood::Peaceful); }
BENCHMARK(BM_RunActionsOneField)->Arg(50)->Arg(100)->Arg(200)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace torvinel
