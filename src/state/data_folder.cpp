#include "state/data_folder.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

#include <utility>

#include "state/text.h"

namespace torvinel {
namespace fs = std::filesystem;

namespace {
constexpr std::size_t kBufferSize = 1 << 16;
}

bool isPlainFileName(std::string_view name) {
    if (name.empty() || name == "." || name == "..") return false;
    for (char c : name) {
        auto u = static_cast<unsigned char>(c);
        if (c == '/' || c == '\\' || c == ':' || u < 0x20 || u == 0x7F) return false;
    }
    return true;
}

LineReader::LineReader(std::FILE* file, std::size_t maxLength)
    : file_(file), maxLength_(maxLength), buffer_(new char[kBufferSize]) {}

LineReader::LineReader(LineReader&& other) noexcept
    : file_(std::exchange(other.file_, nullptr)),
      maxLength_(other.maxLength_),
      buffer_(std::move(other.buffer_)),
      begin_(other.begin_),
      end_(other.end_) {}

LineReader& LineReader::operator=(LineReader&& other) noexcept {
    if (this != &other) {
        if (file_) std::fclose(file_);
        file_ = std::exchange(other.file_, nullptr);
        maxLength_ = other.maxLength_;
        buffer_ = std::move(other.buffer_);
        begin_ = other.begin_;
        end_ = other.end_;
    }
    return *this;
}

LineReader::~LineReader() {
    if (file_) std::fclose(file_);
}

bool LineReader::fill() {
    if (!file_) return false;
    begin_ = 0;
    end_ = std::fread(buffer_.get(), 1, kBufferSize, file_);
    return end_ > 0;
}

bool LineReader::next(std::string& line) {
    line.clear();
    bool any = false;
    for (;;) {
        if (begin_ == end_ && !fill()) break;
        any = true;
        const char* start = buffer_.get() + begin_;
        std::size_t available = end_ - begin_;
        const void* nl = std::memchr(start, '\n', available);
        std::size_t take = nl ? static_cast<const char*>(nl) - start : available;
        if (line.size() <= maxLength_) line.append(start, std::min(take, maxLength_ + 1 - line.size()));
        begin_ += take;
        if (nl) {
            ++begin_;
            break;
        }
    }
    if (!any) return false;
    // One character beyond the limit was kept so that a CR right at the limit is still seen.
    if (!line.empty() && line.back() == '\r' && line.size() <= maxLength_ + 1) line.pop_back();
    if (line.size() > maxLength_) line.resize(maxLength_);
    return true;
}

DataFolder::DataFolder(fs::path dir) : dir_(std::move(dir)) {}

fs::path DataFolder::resolve(std::string_view name) const {
    if (!isPlainFileName(name)) return {};
    fs::path exact = dir_ / std::string(name);
    std::error_code ec;
    if (fs::exists(exact, ec)) return exact;
    for (fs::directory_iterator it(dir_, ec), end; !ec && it != end; it.increment(ec)) {
        if (equalsIgnoreCaseAscii(it->path().filename().string(), name)) return it->path();
    }
    return exact;
}

bool DataFolder::exists(std::string_view name) const {
    fs::path p = resolve(name);
    std::error_code ec;
    return !p.empty() && fs::is_regular_file(p, ec);
}

std::optional<LineReader> DataFolder::openLines(std::string_view name, std::size_t maxLength) const {
    fs::path p = resolve(name);
    if (p.empty()) return std::nullopt;
    std::error_code ec;
    if (!fs::is_regular_file(p, ec)) return std::nullopt;
    std::FILE* f = std::fopen(p.c_str(), "rb");
    if (!f) return std::nullopt;
    return LineReader(f, maxLength);
}

bool DataFolder::writeFile(std::string_view name, std::string_view content) const {
    fs::path target = resolve(name);
    if (target.empty()) return false;
    fs::path temp = target;
    temp.replace_filename("." + target.filename().string() + ".tmp" + std::to_string(::getpid()));
    int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) return false;
    bool ok = true;
    for (std::size_t done = 0; ok && done < content.size();) {
        ssize_t n = ::write(fd, content.data() + done, content.size() - done);
        if (n < 0 && errno == EINTR) continue;
        ok = n > 0;
        if (ok) done += static_cast<std::size_t>(n);
    }
    ok = ok && ::fsync(fd) == 0;
    ok = ::close(fd) == 0 && ok;
    if (ok && std::rename(temp.c_str(), target.c_str()) == 0) return true;
    std::error_code ec;
    fs::remove(temp, ec);
    return false;
}

bool DataFolder::appendLine(std::string_view name, std::string_view line) const {
    fs::path target = resolve(name);
    if (target.empty()) return false;
    std::FILE* f = std::fopen(target.c_str(), "ab");
    if (!f) return false;
    bool ok = std::fwrite(line.data(), 1, line.size(), f) == line.size() && std::fwrite("\r\n", 1, 2, f) == 2;
    return std::fclose(f) == 0 && ok;
}

}  // namespace torvinel
