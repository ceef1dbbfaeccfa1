// Any bytes as the round file of a game folder, evaluated as the game master evaluates it:
// every phase of the driver, the computer players' orders for every realm, the folder
// transaction and its commit. The evaluation either refuses the file and leaves the folder
// as it was, or writes a new round that reads back without damage.
#include <stdlib.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

#include "evaluation/folder_evaluation.h"
#include "state/round_file.h"

namespace {

using namespace torvinel;
namespace fs = std::filesystem;

void require(bool condition) {
    if (!condition) std::abort();
}

class SilentProgress : public ProgressSink {
public:
    void progress(std::string_view) override {}
    void pause(int) override {}
};

class SilentNotices : public NoticeSink {
public:
    void notice(NoticeKind, std::string_view) override {}
};

struct Fixture {
    Fixture() {
        std::string pattern = (fs::temp_directory_path() / "torvinel-fuzz-XXXXXX").string();
        if (!::mkdtemp(pattern.data())) std::abort();
        root = pattern;
        fs::create_directories(root / "game");
        fs::create_directories(root / "lists");  // no name lists: every name is "Dummy"
    }
    ~Fixture() {
        std::error_code ec;
        fs::remove_all(root, ec);
    }

    fs::path root;
    SilentProgress progress;
    SilentNotices notices;
    // The state is a few megabytes: made once and reused, as the game master reuses his.
    std::unique_ptr<GameState> state = std::make_unique<GameState>();
    std::unique_ptr<GameState> check = std::make_unique<GameState>();
};

std::size_t entries(const fs::path& dir) {
    return static_cast<std::size_t>(std::distance(fs::directory_iterator(dir), fs::directory_iterator()));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static Fixture f;
    const fs::path dir = f.root / "game";
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(dir)) fs::remove_all(entry.path(), ec);
    {
        std::FILE* file = std::fopen((dir / roundFileName(0)).c_str(), "wb");
        require(file && std::fwrite(data, 1, size, file) == size && std::fclose(file) == 0);
    }

    DataFolder game(dir), lists(f.root / "lists");
    Random random(1);
    f.state->round = 0;
    EvaluationContext ctx(*f.state, game, lists, random, f.progress, f.notices);
    FolderEvaluationResult result = evaluateRoundInFolder(ctx);
    if (!result.evaluated) {
        require(entries(dir) == 1);  // nothing but the old round file
        return 0;
    }
    require(f.state->round == 1);
    require(readRoundFile(*f.check, 1, game, f.notices));
    for (const auto& entry : fs::directory_iterator(dir))
        require(!entry.path().filename().string().starts_with("."));
    return 0;
}
