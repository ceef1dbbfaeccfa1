// Any bytes as the game list and as the user list: reading, the dialog's lines and the entry
// changes must not crash, and nothing is created outside the scratch folder's "Games".
#include <stdlib.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>

#include "exchange/game_list.h"
#include "exchange/user_list.h"

namespace {

struct Fixture {
    Fixture() {
        std::string pattern = (std::filesystem::temp_directory_path() / "torvinel-fuzz-XXXXXX").string();
        if (!::mkdtemp(pattern.data())) std::abort();
        dir = pattern;
        std::filesystem::create_directories(dir / "Games");
    }
    ~Fixture() {
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
    }
    std::filesystem::path dir;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace torvinel::exchange;
    static Fixture f;
    const auto list = f.dir / "Games" / "ListOfGames.txt";
    if (std::FILE* file = std::fopen(list.c_str(), "wb")) {
        std::fwrite(data, 1, size, file);
        std::fclose(file);
    }
    auto entries = readGameList(list);
    auto lines = gameListDisplayLines(list, f.dir / "Games");
    if (!entries || !lines || entries->size() != lines->size()) __builtin_trap();
    torvinel::RecordingNotices notices;
    for (const auto& e : *entries) {
        lowerFreePositions(list, e.name, notices);
        markEvaluated(list, e.name, 3, false, notices);
        if (entries->size() > 3) break;
    }
    readUserList(list);
    // Only the list and nothing else is ever written.
    int count = 0;
    for (const auto& entry : std::filesystem::directory_iterator(f.dir / "Games")) {
        (void)entry;
        ++count;
    }
    if (count != 1) __builtin_trap();
    return 0;
}
