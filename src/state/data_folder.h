#pragma once
// A folder of game files. Names are found without regard to case (Runde007.dat and
// runde007.dat are one file), every file is written under a temporary name and renamed into
// place, and lines are read whether they end in CR LF or LF.

#include <cstdio>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include <fmt/printf.h>

namespace torvinel {

// True for a bare file name that cannot leave its folder: not empty, not "." or "..", no
// path separators, no drive colon, no control characters.
bool isPlainFileName(std::string_view name);

// Reads a text file line by line with bounded memory: each line loses its line end (LF or
// CR LF) and is cut to maxLength characters; the rest of an over-long line is skipped.
class LineReader {
public:
    LineReader(std::FILE* file, std::size_t maxLength);
    LineReader(LineReader&&) noexcept;
    LineReader& operator=(LineReader&&) noexcept;
    ~LineReader();

    // The next line, or false at end of file.
    bool next(std::string& line);

private:
    bool fill();

    std::FILE* file_;
    std::size_t maxLength_;
    std::unique_ptr<char[]> buffer_;
    std::size_t begin_ = 0;
    std::size_t end_ = 0;
};

// Collects the lines of a file to be written; every line ends in CR LF.
class TextWriter {
public:
    void line(std::string_view text) {
        buffer_.append(text);
        buffer_.append("\r\n");
    }
    // A line made with a printf format.
    template <typename... Args>
    void linef(std::string_view format, const Args&... args) {
        line(fmt::sprintf(format, args...));
    }
    const std::string& text() const { return buffer_; }
    void reserve(std::size_t n) { buffer_.reserve(n); }

private:
    std::string buffer_;
};

class DataFolder {
public:
    explicit DataFolder(std::filesystem::path dir);

    const std::filesystem::path& dir() const { return dir_; }

    // Where name lies: the existing entry whose name equals it without regard to case, or
    // the folder joined with name when there is none. Empty for a name that is not plain.
    std::filesystem::path resolve(std::string_view name) const;
    bool exists(std::string_view name) const;

    // Opens a file for reading line by line; empty when it is missing or unreadable.
    std::optional<LineReader> openLines(std::string_view name, std::size_t maxLength) const;

    // Replaces the file with content: written to a temporary name in the same folder and
    // renamed into place, so a reader sees the old file or the new one, never half of one.
    // False (and nothing changed) when that fails.
    bool writeFile(std::string_view name, std::string_view content) const;
    // Appends one line and CR LF, creating the file when missing.
    bool appendLine(std::string_view name, std::string_view line) const;

private:
    std::filesystem::path dir_;
};

}  // namespace torvinel
