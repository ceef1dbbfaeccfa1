/*
 * Reads, splits and changes a move file. readWholeFile fetches the bytes, splitRawLines cuts them
 * into lines, and deleteMoveLine strips line ends by the same rule, so a line taken from such a
 * list can be found again. Nothing is kept between calls.
 */
#include "moveentry/move_file_lines.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace torvinel::moveentry {

std::optional<std::string> readWholeFile(const DataFolder& folder, std::string_view name, int* error) {
    int ignored = 0;
    // Refers to the caller's variable or a local one, so the paths below can set it without a null
    // test.
    int& err = error ? *error : ignored;
    const std::filesystem::path path = folder.resolve(name);
    if (path.empty()) {
        err = EINVAL;
        return std::nullopt;
    }
    // Only a regular file is read: a FIFO would block.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        err = errno;
        return std::nullopt;
    }
    struct stat st;
    // Checked on the open descriptor, not the path, so the file tested is the file read.
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        err = EINVAL;
        return std::nullopt;
    }
    std::string content;
    char buffer[1 << 14];
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        // A read interrupted by a signal is no failure and is repeated.
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            err = errno;
            ::close(fd);
            return std::nullopt;
        }
        if (n == 0) break;
        content.append(buffer, static_cast<std::size_t>(n));
    }
    ::close(fd);
    err = 0;
    return content;
}

// "a\r\n\r\nb" gives "a", "" and "b"; "a\n" gives just "a", since nothing is left after its line
// end.
std::vector<std::string> splitRawLines(std::string_view text) {
    std::vector<std::string> lines;
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        std::string_view line = text.substr(0, end);
        if (line.ends_with('\r')) line.remove_suffix(1);
        lines.emplace_back(line);
        if (end == std::string_view::npos) break;
        text.remove_prefix(end + 1);
    }
    return lines;
}

DeleteResult deleteMoveLine(const DataFolder& folder, std::string_view name, std::string_view line) {
    int error = 0;
    const auto content = readWholeFile(folder, name, &error);
    if (!content) return error == ENOENT ? DeleteResult::NotFound : DeleteResult::Failed;
    const std::string_view text = *content;
    for (std::size_t begin = 0; begin < text.size();) {
        std::size_t end = text.find('\n', begin);
        // Just past the line feed, so the line goes with its own end. Removing B from
        // "A\r\nB\r\nC" cuts bytes 3 to 5 and leaves "A\r\nC".
        const std::size_t next = end == std::string_view::npos ? text.size() : end + 1;
        std::string_view candidate = text.substr(begin, next - begin);
        if (candidate.ends_with('\n')) candidate.remove_suffix(1);
        if (candidate.ends_with('\r')) candidate.remove_suffix(1);
        if (candidate == line) {
            std::string rest(text.substr(0, begin));
            rest.append(text.substr(next));
            return folder.writeFile(name, rest) ? DeleteResult::Deleted : DeleteResult::Failed;
        }
        begin = next;
    }
    return DeleteResult::NotFound;
}

bool appendLines(const DataFolder& folder, std::string_view name, const std::vector<std::string>& lines) {
    // Without this an empty list would still reach appendLine and add a line end.
    if (lines.empty()) return true;
    // appendLine adds the last line end; the ones between go into the same single write.
    std::string joined;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (i > 0) joined += "\r\n";
        joined += lines[i];
    }
    return folder.appendLine(name, joined);
}

}  // namespace torvinel::moveentry
