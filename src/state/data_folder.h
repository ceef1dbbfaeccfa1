#pragma once
// A folder of game files. Names are found without regard to case (Runde007.dat and
// runde007.dat are one file), every file is written under a temporary name and renamed into
// place, and lines are read whether they end in CR LF or LF. Nothing is written through a
// link, and nothing but a regular file is opened. While a FolderTransaction is attached,
// writes are staged under hidden names and reads see the staged files first.

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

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
    // The same without a copy: line views the reader's own memory and stays valid until the
    // next call (or until the reader is moved or destroyed). Inline: a round file has tens
    // of thousands of lines.
    bool next(std::string_view& line) {
        // Nearly every line lies whole in the buffer and is handed out where it stands.
        if (begin_ != end_) {
            const char* start = buffer_.get() + begin_;
            if (const void* nl = std::memchr(start, '\n', end_ - begin_)) {
                const auto take = static_cast<std::size_t>(static_cast<const char*>(nl) - start);
                begin_ += take + 1;
                line = finish({start, take});
                return true;
            }
        }
        return nextAcrossFills(line);
    }
    // True when reading stopped on an error rather than at the end of the file.
    bool failed() const;
    // Appends what is left of the file to out, as it stands (no line is cut or shortened);
    // false on a read error.
    bool readRest(std::string& out);

private:
    bool fill();
    // A line that begins in a new buffer or runs over the end of this one.
    bool nextAcrossFills(std::string_view& line);
    // A line loses a CR before its LF and is cut to maxLength. A line of which only
    // maxLength + 1 characters were kept comes out as the whole line would: where the CR
    // rule takes its last character, the cut takes it too.
    std::string_view finish(std::string_view line) const {
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        return {line.data(), std::min(line.size(), maxLength_)};
    }

    std::FILE* file_;
    std::size_t maxLength_;
    std::unique_ptr<char[]> buffer_;
    std::size_t begin_ = 0;
    std::size_t end_ = 0;
    // A line that runs over the end of the buffer, put together.
    std::string split_;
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
    // Text that carries its own line ends.
    void append(std::string_view text) { buffer_.append(text); }
    const std::string& text() const { return buffer_; }
    void reserve(std::size_t n) { buffer_.reserve(n); }

private:
    std::string buffer_;
};

class FolderTransaction;

// What stands at a name of the folder, links not followed.
enum class EntryKind { Missing, Regular, Link, Fifo, Folder, Other };
// "a link", "a FIFO", "a folder", ... for messages.
std::string_view describe(EntryKind kind);
EntryKind entryKind(const std::filesystem::path& path);

// The names a folder holds, in the order the system lists them, without "." and ".."; as
// far as it could be read. A game folder holds thousands of files late in a game, and this
// walk costs a fraction of std::filesystem's.
std::vector<std::string> folderEntryNames(const std::filesystem::path& dir);

// The first write of a folder that failed: the file's name and the system's error number.
struct WriteFailure {
    std::string name;
    int error = 0;
};

// Prefix of every hidden name the program makes in a game folder (temporary and staged
// files, the commit journal). Such names are never game files.
inline constexpr std::string_view kHiddenPrefix = ".torvinel.";

// A hidden name "<prefix><kind>.<random>.<tag>" nobody can guess in advance.
std::string hiddenName(std::string_view kind, std::string_view tag);
// Creates a new file with an unpredictable hidden name in dir, opened exclusively for
// writing without following links; the name ends in `tag`. The open descriptor, or -1 with
// errno set.
int createHiddenFile(const std::filesystem::path& dir, std::string_view kind, std::string_view tag,
                     std::filesystem::path& created);
// Writes all of content to fd; false on any error.
bool writeAll(int fd, std::string_view content);
// Closes fd after writing to it: false when the writing (`written` false) or the close
// failed, with errno the first of those errors; a failed close loses buffered data too.
bool closeWritten(int fd, bool written);
// closeWritten, and on failure the file at `temp` is removed (errno is kept).
bool closeWrittenOrRemove(int fd, bool written, const std::filesystem::path& temp);

class DataFolder {
public:
    explicit DataFolder(std::filesystem::path dir);
    DataFolder(const DataFolder& other) : dir_(other.dir_) {}
    DataFolder& operator=(const DataFolder& other) {
        dir_ = other.dir_;
        return *this;
    }

    const std::filesystem::path& dir() const { return dir_; }

    // Where name lies: the existing entry whose name equals it without regard to case, or
    // the folder joined with name when there is none. Empty for a name that is not plain.
    std::filesystem::path resolve(std::string_view name) const;
    bool exists(std::string_view name) const;

    // What stands at name (a staged file counts as regular).
    EntryKind kind(std::string_view name) const;

    // Opens a regular file for reading line by line; empty when it is missing, not a regular
    // file or unreadable. error (when given) receives 0 on success, ENOENT for a missing file
    // and the system's error number otherwise.
    std::optional<LineReader> openLines(std::string_view name, std::size_t maxLength, int* error = nullptr) const;

    // Replaces the file with content: written to a temporary name in the same folder and
    // renamed into place, so a reader sees the old file or the new one, never half of one.
    // False (and nothing changed) when that fails.
    bool writeFile(std::string_view name, std::string_view content) const;
    // Appends one line and CR LF, creating the file when missing.
    bool appendLine(std::string_view name, std::string_view line) const;

    // The first write that failed since the folder was made or the record was cleared; a
    // caller that runs many writes checks once at the end.
    const std::optional<WriteFailure>& writeFailure() const { return failure_; }
    void clearWriteFailure() const { failure_.reset(); }

    // The transaction that stages this folder's writes, if any.
    FolderTransaction* transaction() const { return staging_; }

private:
    friend class FolderTransaction;
    bool failed(std::string_view name, int error) const;

    std::filesystem::path dir_;
    // A folder handle is passed as const to the phases; staging and the failure record are
    // modes of the handle, not of the folder's name.
    mutable FolderTransaction* staging_ = nullptr;
    mutable std::optional<WriteFailure> failure_;
};

}  // namespace torvinel
