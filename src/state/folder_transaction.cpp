/*
 * Collects a run's writes in hidden files beside their targets and swaps them in by renames that a
 * journal makes reversible. The constructor takes the lock, recovers and only then attaches to the
 * DataFolder. stageWrite() and stageAppend() fill staged_ under lower-case keys, with order_
 * keeping the staging order, and commit() turns both, plus removals_, into a list of Op.
 * rollBack() serves a commit that fails as well as recover() in a later run, so it judges progress
 * by which files exist and not by anything in memory. The lock is held until the destructor, even
 * after a commit.
 */
#include "state/folder_transaction.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include <fmt/format.h>

#include "state/text.h"

namespace torvinel {
namespace fs = std::filesystem;

namespace {

constexpr std::string_view kJournal = ".torvinel.commit";
constexpr std::string_view kJournalHead = "torvinel commit";
constexpr std::string_view kStagedKind = "tmp";
constexpr std::string_view kAsideKind = "old";

std::string systemError(int error) { return std::strerror(error); }

// The dot after the kind is required: with kind "tmp" a name must continue as "tmp.", so the
// journal's own name matches neither kind and is handled by recover() instead.
bool isHidden(std::string_view name, std::string_view kind) {
    return name.starts_with(kHiddenPrefix) && name.substr(kHiddenPrefix.size()).starts_with(kind) &&
           name.size() > kHiddenPrefix.size() + kind.size() && name[kHiddenPrefix.size() + kind.size()] == '.';
}

// ".runde001.dat.tmp1234": a temporary name of earlier versions of the program.
bool isOldTemporary(std::string_view name) {
    if (!name.starts_with('.')) return false;
    // For ".runde001.dat.tmp1234" rfind gives 13, and the digits are looked for from 17 on. A name
    // that ends in ".tmp" or has a non-digit after it is left alone.
    std::size_t at = name.rfind(".tmp");
    if (at == std::string_view::npos || at + 4 == name.size()) return false;
    return name.substr(at + 4).find_first_not_of("0123456789") == std::string_view::npos;
}

// Removes an entry without following it; a folder only when it is empty.
void removeEntry(const fs::path& path) {
    if (entryKind(path) == EntryKind::Folder)
        ::rmdir(path.c_str());
    else
        ::unlink(path.c_str());
}

// An error counts as not empty, so commit() refuses a folder it cannot look into rather than
// moving it aside.
bool folderIsEmpty(const fs::path& path) {
    std::error_code ec;
    return fs::is_empty(path, ec) && !ec;
}

// Copies a regular file (not through a link) to the end of fd.
bool copyInto(const fs::path& from, int fd) {
    // O_NONBLOCK keeps the open from hanging on a named pipe; the fstat check then turns away
    // whatever is not a regular file.
    int in = ::open(from.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (in < 0) return false;
    struct stat st;
    bool ok = ::fstat(in, &st) == 0 && S_ISREG(st.st_mode);
    char buffer[1 << 16];
    while (ok) {
        ssize_t n = ::read(in, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            // Zero is the end of the file and a success; a negative count is a read error.
            ok = n == 0;
            break;
        }
        ok = writeAll(fd, {buffer, static_cast<std::size_t>(n)});
    }
    // close() may change errno, and the caller reports the reason of the failed copy from it.
    int error = errno;
    ::close(in);
    errno = error;
    return ok;
}

// Keeps empty parts: "a\t\tb" gives three, and an empty line gives one empty part. recover()
// relies on this when it counts the parts of a journal line.
std::vector<std::string> splitTabs(const std::string& line) {
    std::vector<std::string> parts;
    std::size_t from = 0;
    for (std::size_t at; (at = line.find('\t', from)) != std::string::npos; from = at + 1)
        parts.push_back(line.substr(from, at - from));
    parts.push_back(line.substr(from));
    return parts;
}

}  // namespace

FolderTransaction::FolderTransaction(const DataFolder& folder, Options options)
    : folder_(folder), options_(std::move(options)) {
    // Checked before the lock is tried: flock belongs to the open descriptor, so a second open in
    // the same process would wait for the first transaction's lock.
    if (folder_.staging_) {
        fail("the folder is already in a transaction");
        return;
    }
    lockFd_ = ::open(folder_.dir().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (lockFd_ < 0) {
        fail(fmt::format("cannot open the game folder: {}", systemError(errno)));
        return;
    }
    // Tried without blocking first, so that options_.waiting is called only when someone else
    // really holds the lock. EWOULDBLOCK means just that; other errors end the attempt.
    if (::flock(lockFd_, LOCK_EX | LOCK_NB) != 0) {
        if (errno != EWOULDBLOCK) {
            fail(fmt::format("cannot lock the game folder: {}", systemError(errno)));
            return;
        }
        if (options_.waiting) options_.waiting();
        int rc;
        // A signal may interrupt the wait; only then is it taken up again.
        while ((rc = ::flock(lockFd_, LOCK_EX)) != 0 && errno == EINTR) {
        }
        if (rc != 0) {
            fail(fmt::format("cannot lock the game folder: {}", systemError(errno)));
            return;
        }
    }
    // Must run under the lock, since it deletes hidden files that would otherwise belong to a
    // running transaction, and before attaching, so that no file of this run is staged yet when
    // the leftovers go.
    recover();
    folder_.staging_ = this;
    // A write failure from before this transaction must not stop its commit, which looks at
    // folder_.writeFailure().
    folder_.clearWriteFailure();
}

FolderTransaction::~FolderTransaction() {
    if (!committed_) discardStaged();
    detach();
    if (lockFd_ >= 0) ::close(lockFd_);  // releases the lock
}

// Keeps the first message, since later failures tend to follow from it. Returns false so that
// callers can return the call itself; once it has run, ok() is false for good and commit()
// refuses.
bool FolderTransaction::fail(std::string message) {
    if (error_.empty()) error_ = std::move(message);
    return false;
}

void FolderTransaction::step() {
    if (options_.afterStep) options_.afterStep();
}

void FolderTransaction::detach() {
    // A transaction refused because the folder already had one also comes through here, and must
    // not detach the other.
    if (folder_.staging_ == this) folder_.staging_ = nullptr;
}

void FolderTransaction::discardStaged() {
    for (const auto& [key, staged] : staged_) ::unlink(staged.temp.c_str());
    staged_.clear();
    order_.clear();
}

// What a killed run left: finish or undo its commit, then remove its hidden files.
void FolderTransaction::recover() {
    const fs::path dir = folder_.dir();
    const fs::path journal = dir / std::string(kJournal);
    if (entryKind(journal) == EntryKind::Regular) {
        std::vector<Op> ops;
        bool valid = false;
        // Read through a fresh DataFolder on the same path, which has no transaction attached.
        if (auto lines = DataFolder(dir).openLines(kJournal, 4096)) {
            std::string line;
            valid = lines->next(line) && line == kJournalHead;
            while (valid && lines->next(line)) {
                auto parts = splitTabs(line);
                // Every name must stay in the folder; staged and set-aside names are hidden.
                valid = parts.size() == 3 && isPlainFileName(parts[0]) &&
                        (parts[1] == "-" || (isPlainFileName(parts[1]) && isHidden(parts[1], kStagedKind))) &&
                        isPlainFileName(parts[2]) && isHidden(parts[2], kAsideKind);
                if (valid) ops.push_back({parts[0], parts[1] == "-" ? "" : parts[1], parts[2]});
            }
            valid = valid && !lines->failed();
        }
        // commit() puts the file named last at the end of the list, so a proper journal ends with
        // a staged name. One that ends in a removal offers nothing to decide by and no rename is
        // undone.
        if (valid && !ops.empty() && !ops.back().temp.empty()) {
            // The last staged file still waiting means the commit never happened.
            const bool committed = entryKind(dir / ops.back().temp) == EntryKind::Missing;
            if (!committed) rollBack(ops);
        }
    }
    const bool journalFound = entryKind(journal) != EntryKind::Missing;
    if (journalFound) ::unlink(journal.c_str());
    // The undone renames reach the disk before this run renames anything of its own.
    if (journalFound) ::fsync(lockFd_);
    // Comes after the roll-back, which still needs the staged and set-aside files that this
    // deletes.
    removeLeftovers();
}

// Undoes as much of ops as was done; entries not reached are left as they are. Staged file gone
// and old entry aside: the new file is deleted and the old one renamed back. Staged file present
// and old entry aside: only the rename back is needed. Staged file present and nothing aside:
// nothing happens. The last renames are undone first.
void FolderTransaction::rollBack(const std::vector<Op>& ops) {
    const fs::path dir = folder_.dir();
    for (auto op = ops.rbegin(); op != ops.rend(); ++op) {
        const fs::path target = dir / op->target;
        // A staged file that is gone was renamed onto the target: that file is ours.
        if (!op->temp.empty() && entryKind(dir / op->temp) == EntryKind::Missing) ::unlink(target.c_str());
        const fs::path aside = dir / op->aside;
        if (entryKind(aside) != EntryKind::Missing) ::rename(aside.c_str(), target.c_str());
    }
}

// Also takes the listing of what stays: the one walk of the folder in a transaction.
void FolderTransaction::removeLeftovers() {
    std::vector<fs::path> leftovers;
    listing_.clear();
    entriesAtStart_.clear();
    for (std::string& name : folderEntryNames(folder_.dir())) {
        if (isHidden(name, kStagedKind) || isHidden(name, kAsideKind) || isOldTemporary(name)) {
            leftovers.push_back(folder_.dir() / name);
        } else {
            list(name);
            entriesAtStart_.push_back(std::move(name));
        }
    }
    // Deleted after the walk, so the folder does not change while it is being read.
    for (const auto& path : leftovers) removeEntry(path);
}

// The first entry listed under a folded name is the one found, as a walk would find it.
void FolderTransaction::list(std::string name) {
    // try_emplace keeps an existing entry. std::move only passes a reference here, so the key is
    // made before name is emptied.
    listing_.try_emplace(toLowerAscii(name), std::move(name));
}

std::string FolderTransaction::listedName(std::string_view name) const {
    auto it = listing_.find(toLowerAscii(std::string(name)));
    return it == listing_.end() ? std::string() : it->second;
}

// The exact spelling on disk wins, then an entry that differs only in case, and else the name
// itself, for a file yet to be created. With only "RUNDE001.DAT" there, "runde001.dat" yields the
// upper-case name, so no second file appears beside it.
std::string FolderTransaction::realName(const std::string& name) const {
    if (entryKind(folder_.dir() / name) != EntryKind::Missing) return name;
    std::string listed = listedName(name);
    return listed.empty() ? name : listed;
}

bool FolderTransaction::flush(const Staged& staged) const {
    if (staged.pending.empty()) return true;
    // Without O_CREAT a staged file that has vanished is a failure, not a new file holding just
    // the pending lines.
    int fd = ::open(staged.temp.c_str(), O_WRONLY | O_APPEND | O_NOFOLLOW | O_CLOEXEC);
    const bool written = fd >= 0 && closeWritten(fd, writeAll(fd, staged.pending));
    staged.pending.clear();
    // The caller's appends were taken; the failure stops the commit.
    return written || folder_.failed(staged.name, errno);
}

fs::path FolderTransaction::stagedPath(std::string_view name) const {
    auto it = staged_.find(toLowerAscii(std::string(name)));
    if (it == staged_.end()) return fs::path();
    // Pending lines must be in the file before a reader opens it, or it would miss the latest
    // appends.
    flush(it->second);
    return it->second.temp;
}

bool FolderTransaction::stageWrite(std::string_view name, std::string_view content) {
    step();
    // Hidden names are refused so that no staged target can take the journal's place or be swept
    // away as a leftover.
    if (committed_ || !isPlainFileName(name) || name.starts_with(kHiddenPrefix)) {
        errno = EINVAL;
        return false;
    }
    fs::path temp;
    int fd = createHiddenFile(folder_.dir(), kStagedKind, name, temp);
    if (fd < 0) return false;
    // The new content is complete before the former staged file is dropped, so a failed write
    // leaves the earlier version staged.
    if (!closeWrittenOrRemove(fd, writeAll(fd, content), temp)) return false;
    const std::string key = toLowerAscii(std::string(name));
    auto it = staged_.find(key);
    if (it != staged_.end()) {
        ::unlink(it->second.temp.c_str());
        it->second.temp = std::move(temp);
        // Lines appended to the former version are superseded along with it.
        it->second.pending.clear();
    } else {
        staged_.emplace(key, Staged{std::string(name), std::move(temp), {}});
        order_.push_back(key);
    }
    return true;
}

// The first append to a name copies the existing file into a staged one; later lines gather in
// pending until flush(). After a stageWrite() of the same name the lines continue that content,
// and the folder's file is not copied.
bool FolderTransaction::stageAppend(std::string_view name, std::string_view line) {
    step();
    if (committed_ || !isPlainFileName(name) || name.starts_with(kHiddenPrefix)) {
        errno = EINVAL;
        return false;
    }
    const std::string key = toLowerAscii(std::string(name));
    auto it = staged_.find(key);
    if (it == staged_.end()) {
        fs::path temp;
        int fd = createHiddenFile(folder_.dir(), kStagedKind, name, temp);
        if (fd < 0) return false;
        // Appending continues a regular file that is there; anything else is replaced.
        const fs::path existing = folder_.dir() / realName(std::string(name));
        if (!closeWrittenOrRemove(fd, entryKind(existing) != EntryKind::Regular || copyInto(existing, fd), temp))
            return false;
        it = staged_.emplace(key, Staged{std::string(name), std::move(temp), {}}).first;
        order_.push_back(key);
    }
    it->second.pending.append(line);
    it->second.pending.append("\r\n");
    return true;
}

// Only notes the name. A name that is also staged is not removed: commit() lets the write win, in
// whichever order the two calls came.
void FolderTransaction::remove(std::string_view name) {
    if (isPlainFileName(name)) removals_.emplace_back(name);
}

bool FolderTransaction::commit(std::string_view last) {
    if (!ok()) return false;
    if (committed_) return fail("the transaction was committed already");
    for (const auto& [key, staged] : staged_) flush(staged);
    if (const auto& failure = folder_.writeFailure())
        return fail(fmt::format("{} could not be written: {}", failure->name, systemError(failure->error)));
    const std::string lastKey = toLowerAscii(std::string(last));
    if (!staged_.contains(lastKey)) return fail(fmt::format("{} was not written", last));
    const fs::path dir = folder_.dir();

    // 1. Everything staged on disk before any name changes.
    for (const std::string& key : order_) {
        const fs::path& temp = staged_.at(key).temp;
        int fd = ::open(temp.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
        bool synced = fd >= 0 && ::fsync(fd) == 0;
        int error = errno;
        if (fd >= 0) ::close(fd);
        if (!synced) return fail(fmt::format("{} could not be written: {}", staged_.at(key).name, systemError(error)));
        step();
    }

    // With A and R staged, B to be removed and R as last, the list becomes A, B, R.
    std::vector<Op> ops;
    auto add = [&](const std::string& name, std::string temp) {
        std::string target = realName(name);
        ops.push_back({target, std::move(temp), hiddenName(kAsideKind, target)});
    };
    for (const std::string& key : order_)
        if (key != lastKey) add(staged_.at(key).name, staged_.at(key).temp.filename().string());
    for (const std::string& name : removals_) {
        const std::string key = toLowerAscii(name);
        if (!staged_.contains(key) && entryKind(dir / realName(name)) != EntryKind::Missing) add(name, "");
    }
    add(staged_.at(lastKey).name, staged_.at(lastKey).temp.filename().string());

    // A folder in a file's place is replaced only when empty: its content is not ours.
    replaced_.clear();
    // Checked before the journal is written, so a refusal leaves every target untouched.
    for (const Op& op : ops) {
        EntryKind kind = entryKind(dir / op.target);
        if (kind == EntryKind::Folder && !folderIsEmpty(dir / op.target))
            return fail(fmt::format("{} is a folder that holds files, where the game keeps a file; move it away",
                                    op.target));
        if (kind != EntryKind::Missing && kind != EntryKind::Regular && !op.temp.empty())
            replaced_.push_back(fmt::format("{}: {}", op.target, describe(kind)));
    }

    // 2. The journal, so that a run killed from here on can be finished or undone.
    std::string journal(kJournalHead);
    journal += '\n';
    // "-" marks a removal; recover() turns it back into an empty temp.
    for (const Op& op : ops) journal += fmt::format("{}\t{}\t{}\n", op.target, op.temp.empty() ? "-" : op.temp, op.aside);
    {
        fs::path temp;
        // Written and synced under a hidden name, then renamed, so the journal's name never shows
        // half a journal. A run killed before the rename leaves a staged kind of name, which the
        // next run sweeps up.
        int fd = createHiddenFile(dir, kStagedKind, "commit", temp);
        const bool written = fd >= 0 && closeWritten(fd, writeAll(fd, journal) && ::fsync(fd) == 0) &&
                             ::rename(temp.c_str(), (dir / std::string(kJournal)).c_str()) == 0;
        if (!written) {
            const int error = errno;
            if (!temp.empty()) ::unlink(temp.c_str());
            return fail(fmt::format("the game folder cannot be written: {}", systemError(error)));
        }
        ::fsync(lockFd_);
        step();
    }

    // 3. Old entries aside, new files in; the last rename makes the new state appear.
    for (const Op& op : ops) {
        const fs::path target = dir / op.target;
        bool moved = true;
        if (entryKind(target) != EntryKind::Missing) {
            // Moved aside instead of overwritten: rollBack() needs the old entry, and a rename
            // cannot put a file over a folder.
            moved = ::rename(target.c_str(), (dir / op.aside).c_str()) == 0;
            if (moved) step();
        }
        if (moved && !op.temp.empty()) {
            moved = ::rename((dir / op.temp).c_str(), target.c_str()) == 0;
            if (moved) {
                // Lets listedName() find files this commit created; a name already listed keeps
                // its entry.
                list(op.target);
                step();
            }
        }
        if (!moved) {
            // Saved before rollBack(), whose own calls change errno.
            int error = errno;
            rollBack(ops);
            ::unlink((dir / std::string(kJournal)).c_str());
            ::fsync(lockFd_);
            return fail(fmt::format("{} could not be put into place: {}", op.target, systemError(error)));
        }
    }
    ::fsync(lockFd_);

    // 4. Done: the journal and what was set aside go. Should that not reach the disk, the
    // next run finds the journal with the last staged file gone and only tidies up.
    committed_ = true;
    ::unlink((dir / std::string(kJournal)).c_str());
    step();
    // A target that did not exist has nothing aside, and its removal then simply fails without
    // effect.
    for (const Op& op : ops) removeEntry(dir / op.aside);
    staged_.clear();
    order_.clear();
    // From here on the folder's reads and writes no longer go through this object.
    detach();
    return true;
}

}  // namespace torvinel
