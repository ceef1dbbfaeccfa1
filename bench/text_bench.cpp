// Reading the numbers of record fields: the short zero-padded or blank-padded digits that
// an evaluation reads some hundred thousand times.
#include <random>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>
#include <fmt/format.h>

#include "state/text.h"

namespace {

using namespace torvinel;

// The fields of 700 records, read one record after another as the evaluation reads clans:
// each of its own width, zero-padded, one of six padded with blanks.
std::vector<std::string> recordFields() {
    std::mt19937 random(11);
    auto below = [&](unsigned n) { return static_cast<int>(random() % n); };
    std::vector<std::string> fields;
    for (int record = 0; record < 700; ++record) {
        fields.push_back(fmt::format("{:05d}", below(200)));
        fields.push_back(fmt::format("{:03d}", below(100)));
        fields.push_back(fmt::format("{:04d}", below(300)));
        fields.push_back(fmt::format("{:02d}", below(13)));
        fields.push_back(fmt::format("{:2d}", below(24)));
        fields.push_back(fmt::format("{:04d}", below(2000)));
    }
    return fields;
}

void BM_LeadingIntOfRecordFields(benchmark::State& bench) {
    const std::vector<std::string> fields = recordFields();
    for (auto _ : bench) {
        int sum = 0;
        for (const std::string& field : fields) sum += leadingInt(field);
        benchmark::DoNotOptimize(sum);
    }
    bench.SetItemsProcessed(bench.iterations() * static_cast<std::int64_t>(fields.size()));
}
BENCHMARK(BM_LeadingIntOfRecordFields);

}  // namespace
