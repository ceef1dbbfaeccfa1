/*
 * Finds, reads and writes the files of one folder and records the first write that failed.
 * DataFolder::resolve turns a plain name into a path, or refuses it with an empty one. For
 * reading, openLinesAt checks and opens the file and hands the stream to a LineReader, which owns
 * and closes it. A direct write fills a new hidden file, syncs and closes it, and only then
 * renames it over the target, while an append works on the target itself. With a transaction
 * attached, both go to it instead. The helpers carry errno past their cleanup calls, so the record
 * names the real cause.
 */
#include "state/data_folder.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <utility>

#include <fmt/format.h>

#include "state/file_bounds.h"
#include "state/folder_transaction.h"
#include "state/text.h"

namespace torvinel {
namespace fs = std::filesystem;

namespace {
constexpr std::size_t kBufferSize = 1 << 16;
}

bool isPlainFileName(std::string_view name) {
    if (name.empty() || name == "." || name == "..") return false;
    for (char c : name) {
        // Where char is signed, a Windows-1252 umlaut is negative and would pass for a control
        // character; the cast keeps such names allowed.
        auto u = static_cast<unsigned char>(c);
        if (c == '/' || c == '\\' || c == ':' || u < 0x20 || u == 0x7F) return false;
    }
    return true;
}

FileKind fileKindOf(std::string_view name) {
    // The name must be longer than head and tail together, so "zug1.txt" matches and "zug.txt"
    // does not. The same test comes first because it keeps the substr position from wrapping below
    // zero.
    auto is = [&](std::string_view head, std::string_view tail) {
        return name.size() > head.size() + tail.size() && startsWithIgnoreCaseAscii(name, head) &&
               equalsIgnoreCaseAscii(name.substr(name.size() - tail.size()), tail);
    };
    if (is("zug", ".txt")) return FileKind::MoveFile;
    if (is("res", ".dat")) return FileKind::ResultFile;
    if (is("runde", ".dat")) return FileKind::RoundFile;
    if (equalsIgnoreCaseAscii(name, "ListOfGames.txt")) return FileKind::GameList;
    if (equalsIgnoreCaseAscii(name, "UserList2.txt")) return FileKind::UserList;
    return FileKind::Other;
}

std::uintmax_t maxFileBytes(FileKind kind) {
    // The largest written: a move file 29 kB (200 lines of 140 characters), a result file
    // about 1 MB, a round file of 130 x 100 fields and 12 full realms about 3 MB.
    switch (kind) {
        case FileKind::MoveFile: return 1u << 20;
        case FileKind::ResultFile: return 8u << 20;
        case FileKind::RoundFile: return 32u << 20;
        case FileKind::GameList: return 8u << 20;
        case FileKind::UserList: return 8u << 20;
        case FileKind::Other: return 0;
    }
    return 0;
}

std::size_t maxFileLines(FileKind kind) {
    // A result file of the largest game has some 70,000 lines (25 views of 200 own and 2,400
    // foreign people lines at most); a game list 11 lines per game, a user list 4 per user.
    switch (kind) {
        case FileKind::ResultFile: return 200'000;
        case FileKind::GameList: return 200'000;
        case FileKind::UserList: return 200'000;
        // Move files and round files have no line bound of their own; for them only the byte bound
        // of maxFileBytes applies.
        default: return 0;
    }
}

std::string tooLargeText(std::string_view name) {
    // Without umlauts: the same words go into warnings (Windows-1252) and onto stderr (UTF-8).
    return fmt::format("{} ist umfangreicher, als eine Datei ihrer Art sein kann", name);
}

LineReader::LineReader(std::FILE* file, std::size_t maxLength)
    : file_(file), maxLength_(maxLength), buffer_(new char[kBufferSize]) {}

// The source gives up its FILE pointer, so only one of the two readers closes the stream.
LineReader::LineReader(LineReader&& other) noexcept
    : file_(std::exchange(other.file_, nullptr)),
      maxLength_(other.maxLength_),
      buffer_(std::move(other.buffer_)),
      begin_(other.begin_),
      end_(other.end_),
      split_(std::move(other.split_)) {}

LineReader& LineReader::operator=(LineReader&& other) noexcept {
    // Without this test a self-assignment would close the very file the reader is to keep.
    if (this != &other) {
        if (file_) std::fclose(file_);
        file_ = std::exchange(other.file_, nullptr);
        maxLength_ = other.maxLength_;
        buffer_ = std::move(other.buffer_);
        begin_ = other.begin_;
        end_ = other.end_;
        split_ = std::move(other.split_);
    }
    return *this;
}

LineReader::~LineReader() {
    if (file_) std::fclose(file_);
}

bool LineReader::failed() const { return file_ && std::ferror(file_); }

bool LineReader::readRest(std::string& out) {
    // In one piece: the file's size is room enough, unless it grows meanwhile.
    struct stat st;
    // The size covers the whole file, including what was already read, so the reserve may be
    // larger than needed. It only saves reallocations; the loop below reads to the end whatever
    // the size says.
    if (file_ && ::fstat(::fileno(file_), &st) == 0 && st.st_size > 0)
        out.reserve(out.size() + end_ - begin_ + static_cast<std::size_t>(st.st_size));
    // Bytes already read into the buffer but not yet handed out come before those still in the
    // file, so they must go first.
    out.append(buffer_.get() + begin_, end_ - begin_);
    begin_ = end_;
    while (fill()) {
        out.append(buffer_.get(), end_);
        begin_ = end_;
    }
    return !failed();
}

// Overwrites the buffer from its start, so callers use it only once begin_ has reached end_. At
// the end of the file or on a read error both become 0 and the buffer counts as empty; failed()
// tells the two cases apart.
bool LineReader::fill() {
    if (!file_) return false;
    begin_ = 0;
    end_ = std::fread(buffer_.get(), 1, kBufferSize, file_);
    return end_ > 0;
}

bool LineReader::nextAcrossFills(std::string_view& line) {
    if (begin_ == end_ && !fill()) return false;
    // Only maxLength + 1 characters are kept, so that a CR right at the limit is still seen.
    split_.clear();
    for (;;) {
        const char* start = buffer_.get() + begin_;
        const std::size_t available = end_ - begin_;
        const void* nl = std::memchr(start, '\n', available);
        const std::size_t take = nl ? static_cast<std::size_t>(static_cast<const char*>(nl) - start) : available;
        // With maxLength_ 3, "abc" and CR are kept as four characters and finish drops the CR. The
        // test before the append also keeps the unsigned subtraction from going below zero.
        if (split_.size() <= maxLength_) split_.append(start, std::min(take, maxLength_ + 1 - split_.size()));
        // Advances over all that was found, not just what was kept; this is how the rest of an
        // over-long line is skipped.
        begin_ += take;
        if (nl) {
            ++begin_;
            break;
        }
        // A last line without a line end is still handed out; the call after it finds nothing to
        // fill and returns false.
        if (!fill()) break;
    }
    line = finish(split_);
    return true;
}

bool LineReader::next(std::string& line) {
    std::string_view view;
    if (!next(view)) {
        line.clear();
        return false;
    }
    line.assign(view);
    return true;
}

std::string_view describe(EntryKind kind) {
    switch (kind) {
        case EntryKind::Missing: return "missing";
        case EntryKind::Regular: return "a file";
        case EntryKind::Link: return "a link";
        case EntryKind::Fifo: return "a FIFO";
        case EntryKind::Folder: return "a folder";
        case EntryKind::Other: return "a special file";
    }
    return "a special file";
}

EntryKind entryKind(const fs::path& path) {
    struct stat st;
    // Every lstat failure counts as Missing, not just an absent entry. A link is judged as itself,
    // so one that points nowhere is still a Link.
    if (::lstat(path.c_str(), &st) != 0) return EntryKind::Missing;
    if (S_ISREG(st.st_mode)) return EntryKind::Regular;
    if (S_ISLNK(st.st_mode)) return EntryKind::Link;
    if (S_ISFIFO(st.st_mode)) return EntryKind::Fifo;
    if (S_ISDIR(st.st_mode)) return EntryKind::Folder;
    return EntryKind::Other;
}

namespace {

// 64 bits from the kernel's random source, as hex: names nobody can guess in advance.
std::string randomTag() {
    std::uint64_t value = 0;
    std::size_t got = 0;
    auto* bytes = reinterpret_cast<unsigned char*>(&value);
    // getrandom may deliver fewer bytes than asked or be interrupted by a signal, so the loop
    // continues where the last call stopped.
    while (got < sizeof value) {
        ssize_t n = ::getrandom(bytes + got, sizeof value - got, 0);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        got += static_cast<std::size_t>(n);
    }
    return fmt::format("{:016x}", value);
}

}  // namespace

std::string hiddenName(std::string_view kind, std::string_view tag) {
    return fmt::format("{}{}.{}.{}", kHiddenPrefix, kind, randomTag(), tag);
}

int createHiddenFile(const fs::path& dir, std::string_view kind, std::string_view tag, fs::path& created) {
    for (int attempt = 0; attempt < 16; ++attempt) {
        fs::path path = dir / hiddenName(kind, tag);
        // O_EXCL refuses any existing entry, a planted link included; O_NOFOLLOW says so twice.
        int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
        if (fd >= 0) {
            created = std::move(path);
            return fd;
        }
        // Only a name already taken is worth another attempt, which draws a new random part. Any
        // other error, such as a missing folder, would come back each time and is returned at once
        // with its errno.
        if (errno != EEXIST) return -1;
    }
    errno = EEXIST;
    return -1;
}

// A single write may take only part of the content, so done moves on by what was accepted. Empty
// content succeeds without any call.
bool writeAll(int fd, std::string_view content) {
    for (std::size_t done = 0; done < content.size();) {
        ssize_t n = ::write(fd, content.data() + done, content.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            // A write that returns 0 sets no errno, so one is supplied here for the callers that
            // report it.
            if (n == 0) errno = ENOSPC;
            return false;
        }
        done += static_cast<std::size_t>(n);
    }
    return true;
}

bool closeWritten(int fd, bool written) {
    // close may change errno, so the error of the writing is saved first. The close's own error
    // replaces it only when the writing had succeeded. The descriptor is given up in either case.
    int error = errno;
    if (::close(fd) != 0 && written) {
        written = false;
        error = errno;
    }
    errno = error;
    return written;
}

bool closeWrittenOrRemove(int fd, bool written, const fs::path& temp) {
    if (closeWritten(fd, written)) return true;
    // unlink may set errno itself; the caller needs the error that made the write fail.
    const int error = errno;
    ::unlink(temp.c_str());
    errno = error;
    return false;
}

DataFolder::DataFolder(fs::path dir) : dir_(std::move(dir)) {}

// Looks in a fixed order: a staged file, the entry spelled exactly so, then one that differs only
// in letter case. The exact spelling therefore wins when both exist, and the common case needs no
// walk through the folder.
fs::path DataFolder::resolve(std::string_view name) const {
    if (!isPlainFileName(name)) return {};
    if (staging_) {
        if (fs::path staged = staging_->stagedPath(name); !staged.empty()) return staged;
    }
    fs::path exact = dir_ / std::string(name);
    if (entryKind(exact) != EntryKind::Missing) return exact;
    // While a transaction is attached, its own list of names answers for other spellings and the
    // folder is not walked again here.
    if (staging_) {
        std::string listed = staging_->listedName(name);
        return listed.empty() ? exact : dir_ / listed;
    }
    // If only "runde007.dat" exists, asking for "Runde007.dat" returns the existing spelling, so a
    // write replaces that file and makes no second one.
    for (const std::string& entry : folderEntryNames(dir_))
        if (equalsIgnoreCaseAscii(entry, name)) return dir_ / entry;
    return exact;
}

std::vector<std::string> folderEntryNames(const fs::path& dir) {
    std::vector<std::string> names;
    DIR* folder = ::opendir(dir.c_str());
    if (!folder) return names;
    while (const dirent* entry = ::readdir(folder)) {
        // The entry's memory may be reused by the next readdir, so the vector stores copies of the
        // names.
        const std::string_view name = entry->d_name;
        if (name != "." && name != "..") names.emplace_back(name);
    }
    ::closedir(folder);
    return names;
}

EntryKind DataFolder::kind(std::string_view name) const {
    fs::path p = resolve(name);
    return p.empty() ? EntryKind::Missing : entryKind(p);
}

// Follows links, unlike kind(): for a link to a regular file this is true, while kind() gives
// Link. The error code overload makes a failed look count as false without throwing.
bool DataFolder::exists(std::string_view name) const {
    fs::path p = resolve(name);
    std::error_code ec;
    return !p.empty() && fs::is_regular_file(p, ec);
}

std::optional<LineReader> DataFolder::openLines(std::string_view name, std::size_t maxLength, int* error) const {
    fs::path p = resolve(name);
    if (p.empty()) {
        if (error) *error = EINVAL;
        return std::nullopt;
    }
    // The kind comes from the name asked for, not from the path: a staged file lies under a hidden
    // name that would give Other and thus no size bound.
    return openLinesAt(p, fileKindOf(name), maxLength, error);
}

std::optional<LineReader> openLinesAt(const fs::path& p, FileKind kind, std::size_t maxLength, int* error) {
    int ignored = 0;
    int& err = error ? *error : ignored;
    // Links are followed for reading, but only a regular file is opened: a FIFO would block.
    struct stat st;
    if (::stat(p.c_str(), &st) != 0) {
        err = errno;
        return std::nullopt;
    }
    if (!S_ISREG(st.st_mode)) {
        err = S_ISDIR(st.st_mode) ? EISDIR : EINVAL;
        return std::nullopt;
    }
    // O_NONBLOCK keeps the open from hanging if a FIFO has taken the file's place since the stat.
    int fd = ::open(p.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        err = errno;
        return std::nullopt;
    }
    // The entry may have changed between the look and the open.
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        err = EINVAL;
        return std::nullopt;
    }
    // The size comes from the open descriptor, so it belongs to the file that will be read, and an
    // oversized one is refused before a byte of it is read.
    if (const std::uintmax_t bound = maxFileBytes(kind); bound > 0 && static_cast<std::uintmax_t>(st.st_size) > bound) {
        ::close(fd);
        err = EFBIG;
        return std::nullopt;
    }
    // On success the stream owns the descriptor and fclose closes both. On failure the descriptor
    // is still ours and must be closed here, after errno has been saved.
    std::FILE* f = ::fdopen(fd, "rb");
    if (!f) {
        err = errno;
        ::close(fd);
        return std::nullopt;
    }
    err = 0;
    return LineReader(f, maxLength);
}

// Later failures do not replace the first. The result is false in every case, so callers can end
// with "|| failed(...)", where errno is read only after the left side has failed.
bool DataFolder::failed(std::string_view name, int error) const {
    if (!failure_) failure_ = WriteFailure{std::string(name), error};
    return false;
}

bool DataFolder::writeFile(std::string_view name, std::string_view content) const {
    if (staging_) return staging_->stageWrite(name, content) || failed(name, errno);
    fs::path target = resolve(name);
    if (target.empty()) return failed(name, EINVAL);
    fs::path temp;
    int fd = createHiddenFile(dir_, "tmp", target.filename().string(), temp);
    if (fd < 0) return failed(name, errno);
    // fsync comes before the rename so that the name does not point to content that has not
    // reached the disk. It is skipped when the writing failed, but the descriptor is closed either
    // way.
    const bool ok = closeWritten(fd, writeAll(fd, content) && ::fsync(fd) == 0);
    // rename replaces a link or FIFO itself and never writes through it; a folder refuses.
    if (ok && std::rename(temp.c_str(), target.c_str()) == 0) return true;
    // Reached when the writing, the sync, the close or the rename failed; errno is saved before
    // unlink can change it.
    const int error = errno;
    ::unlink(temp.c_str());
    return failed(name, error);
}

bool DataFolder::appendLine(std::string_view name, std::string_view line) const {
    if (staging_) return staging_->stageAppend(name, line) || failed(name, errno);
    fs::path target = resolve(name);
    if (target.empty()) return failed(name, EINVAL);
    // Never through a link (O_NOFOLLOW) and never blocking on a FIFO (O_NONBLOCK); only a
    // regular file is kept open.
    int fd = ::open(target.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0644);
    if (fd < 0) return failed(name, errno);
    struct stat st;
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return failed(name, EINVAL);
    }
    // The line and its CR LF are joined first so that they normally reach the file in one write;
    // with O_APPEND each write lands at the current end of the file.
    std::string text(line);
    text.append("\r\n");
    return closeWritten(fd, writeAll(fd, text)) || failed(name, errno);
}

}  // namespace torvinel
