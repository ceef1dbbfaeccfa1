// Feeds arbitrary bytes to the game master's move check: the input is cut at its first byte
// 0x1E into a player's result file and the move to check, which are read and checked as
// `torvinel-gm check-move` does. It must never crash, a damaged result file must be refused
// before a move is judged against it, and no text it prints may hold a control byte.
#include <cstdint>
#include <memory>
#include <string_view>

#include "app/console_text.h"
#include "evaluation/order_check.h"
#include "scratch_folder.h"
#include "state/map_view.h"
#include "state/result_reader.h"

namespace {

using namespace torvinel;
using fuzz::require;
using fuzz::writeFile;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const fuzz::ScratchFolder scratch("check-move");
    static const auto state = std::make_unique<GameState>();
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    const std::size_t cut = input.find('\x1e');
    writeFile(scratch.path / "res01_01.dat", input.substr(0, cut));
    writeFile(scratch.path / "zug01_01.txt", cut == std::string_view::npos ? std::string_view() : input.substr(cut + 1));

    const DataFolder game(scratch.path);
    RecordingNotices notices;
    ResultCache cache;
    ResultFileCheck check;
    AllyList allies;
    readResultFile(*state, allies, 1, 1, 1, game, notices, &cache, &check);
    const std::string problem = resultFileProblem(check, "res01_01.dat");
    if (!problem.empty()) {
        require(!check.opened || !check.missingSections.empty());
        return 0;
    }
    loadMapView(*state, 1, 1, game, notices, &cache);
    int error = 0;
    const auto findings = checkMoveFile(*state, 1, game, "zug01_01.txt", &error);
    require(findings.has_value() == (error == 0));
    if (!findings) return 0;
    for (const OrderFinding& f : *findings) {
        require(f.line >= 1);
        for (const char c : gm::shownText(f.text)) {
            const auto b = static_cast<unsigned char>(c);
            require(b >= 0x20 && b != 0x7F && b != 0x81 && b != 0x8D && b != 0x8F && b != 0x90 && b != 0x9D);
        }
    }
    return 0;
}
