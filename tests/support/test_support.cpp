#include "support/test_support.h"

#include <fstream>
#include <random>
#include <sstream>
#include <stdexcept>

namespace torvinel::test {
namespace fs = std::filesystem;

ScratchDir::ScratchDir() {
    std::random_device rd;
    for (int attempt = 0; attempt < 100; ++attempt) {
        fs::path candidate = fs::temp_directory_path() / ("torvinel-test-" + std::to_string(rd()));
        if (fs::create_directory(candidate)) {
            path_ = candidate;
            return;
        }
    }
    throw std::runtime_error("cannot create a scratch folder");
}

ScratchDir::~ScratchDir() {
    std::error_code ec;
    fs::permissions(path_, fs::perms::owner_all, fs::perm_options::add, ec);
    fs::remove_all(path_, ec);
}

void ScratchDir::write(std::string_view name, std::string_view content) const { writeFile(*this / name, content); }
std::string ScratchDir::read(std::string_view name) const { return readFile(*this / name); }

std::string readFile(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) throw std::runtime_error("cannot read " + file.string());
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

void writeFile(const fs::path& file, std::string_view content) {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(content.data(), static_cast<std::streamsize>(content.size()));
    if (!out) throw std::runtime_error("cannot write " + file.string());
}

fs::path fixture(std::string_view relative) { return fs::path(TORVINEL_FIXTURES) / std::string(relative); }

std::unique_ptr<GameState> makeState(int width, int height, int players) {
    auto state = std::make_unique<GameState>();
    resetState(*state);
    state->mapWidth = width;
    state->mapHeight = height;
    state->playerCount = players;
    return state;
}

}  // namespace torvinel::test
