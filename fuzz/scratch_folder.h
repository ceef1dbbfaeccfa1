#pragma once
// What the fuzz targets that read files from a game folder share: a scratch folder of the
// process, files written into it byte for byte, and a check that ends the run when false.
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

namespace torvinel::fuzz {

inline void require(bool condition) {
    if (!condition) std::abort();
}

inline void writeFile(const std::filesystem::path& path, std::string_view content) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(content.data(), static_cast<std::streamsize>(content.size()));
}

// A scratch folder of this process under the system's temporary folder, removed when it ends.
struct ScratchFolder {
    explicit ScratchFolder(std::string_view tag)
        : path(std::filesystem::temp_directory_path() /
               ("torvinel-" + std::string(tag) + "-fuzz-" + std::to_string(::getpid()))) {
        std::filesystem::create_directories(path);
    }
    ~ScratchFolder() {
        std::error_code ec;
        std::filesystem::remove_all(path, ec);
    }
    std::filesystem::path path;
};

}  // namespace torvinel::fuzz
