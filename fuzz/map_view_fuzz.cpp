// Feeds arbitrary bytes to the remembered map: the input is cut at its first byte 0x1E into
// the result files of rounds 0 and 1 of one player, which are read as the client reads
// them, and the map of round 1 is drawn at the step the last byte names. It must never
// crash and never put a value outside its range into the view layers.
#include <chrono>
#include <cstdint>
#include <memory>
#include <string_view>

#include "scratch_folder.h"
#include "state/map_view.h"
#include "state/result_reader.h"

namespace {

using namespace torvinel;
using fuzz::require;
using fuzz::writeFile;
namespace fs = std::filesystem;

const fs::path& folderPath() {
    static const fuzz::ScratchFolder scratch("map-view");
    return scratch.path;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const auto state = std::make_unique<GameState>();
    static ResultCache cache;  // kept across inputs, as the client keeps it across draws
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    const std::size_t cut = input.find('\x1e');
    const fs::path& dir = folderPath();
    writeFile(dir / "res00_03.dat", input.substr(0, cut));
    writeFile(dir / "res01_03.dat", cut == std::string_view::npos ? std::string_view() : input.substr(cut + 1));
    // The cache tells files apart by size and time of change; make every input a new file.
    static long long generation = 0;
    for (const char* name : {"res00_03.dat", "res01_03.dat"}) {
        std::error_code ec;
        fs::last_write_time(dir / name, fs::file_time_type(std::chrono::seconds(++generation)), ec);
    }

    DataFolder folder(dir);
    RecordingNotices notices;
    AllyList allies;
    readResultFile(*state, allies, 1, 3, 1, folder, notices, &cache);
    state->currentStep = size > 0 ? data[size - 1] % (kMaxSteps + 2) : 0;
    loadMapView(*state, 1, 3, folder, notices, &cache);
    for (int y = 1; y <= state->mapHeight; ++y)
        for (int x = 1; x <= state->mapWidth; ++x) {
            require(state->ownClanMarks(x, y) == '0' || state->ownClanMarks(x, y) == '1');
            require(state->influence(x, y) >= 0 && state->influence(x, y) <= kMaxPlayers);
        }
    return 0;
}
