#pragma once
// All or nothing for the files one run writes into a game folder.
//
// While a transaction is attached to a DataFolder, every file written through the folder is
// staged under an unpredictable hidden name (".torvinel.tmp.<random>.<name>"), and reads
// through the folder see the staged file first. commit() puts them all into place:
//
//   1. every staged file is flushed to disk;
//   2. a journal ".torvinel.commit" names each target, its staged file and a hidden name for
//      whatever stands at the target now, and is flushed with the folder;
//   3. each target's old entry is renamed aside, then its staged file is renamed into place;
//      the file named `last` (the round file) goes last;
//   4. the folder is flushed, the journal and the set-aside entries are removed.
//
// A failure before step 3 removes the staged files: the folder is as it was. A failure in
// step 3 renames everything back. A process killed at any moment leaves at most hidden
// names; the next transaction on the folder (under the same lock) finds the journal and
// decides by the last staged file: still there, so the commit did not happen and every
// rename is undone; gone, so it did and only the leftovers are removed. The rename of the
// last file is the one moment at which the new state appears.
//
// The transaction also locks the folder (flock on the folder itself, so nothing is added to
// it): a second transaction on the same folder, in this or another process, waits.

#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "state/data_folder.h"

namespace torvinel {

class FolderTransaction {
public:
    struct Options {
        // Called once when another run holds the folder's lock, before waiting for it.
        std::function<void()> waiting;
        // Called after every file step (each staged write, each step of the commit); lets a
        // test end the process at a chosen moment.
        std::function<void()> afterStep;
    };

    // Locks the folder, clears what an earlier run that was killed left, and stages the
    // folder's writes from now on. ok() tells whether that worked.
    explicit FolderTransaction(const DataFolder& folder, Options options = {});
    // Without a commit: the staged files are removed and the folder is as it was.
    ~FolderTransaction();
    FolderTransaction(const FolderTransaction&) = delete;
    FolderTransaction& operator=(const FolderTransaction&) = delete;

    bool ok() const { return error_.empty(); }
    // What went wrong, for a message; empty while all is well.
    const std::string& error() const { return error_; }

    // The entry name (any case) is removed in the commit, before the last file.
    void remove(std::string_view name);

    // Puts every staged file into place, `last` last (it must be staged), and removes what
    // remove() named. False with error() set when that failed; then the folder is as it was.
    bool commit(std::string_view last);

    // Targets at which something other than a regular file stood and was replaced, with what
    // it was ("zug05_03.txt: a link"); known after commit().
    const std::vector<std::string>& replacedEntries() const { return replaced_; }

    // For DataFolder: the staged file of name, or empty.
    std::filesystem::path stagedPath(std::string_view name) const;
    // For DataFolder: the name of the folder's entry that equals name without regard to
    // case, from the listing taken when the transaction began; empty when there is none.
    std::string listedName(std::string_view name) const;
    // The names of the folder's entries when the transaction began, without its hidden ones,
    // in the order the system listed them: what a walk of the folder under the lock finds.
    const std::vector<std::string>& entriesAtStart() const { return entriesAtStart_; }
    bool stageWrite(std::string_view name, std::string_view content);
    bool stageAppend(std::string_view name, std::string_view line);

private:
    struct Staged {
        std::string name;  // as first written
        std::filesystem::path temp;
        // Appended lines not yet in the staged file: a move is appended line by line, and
        // one write per line cost more than the lines themselves. Written before the file
        // is read or committed.
        mutable std::string pending;
    };
    bool flush(const Staged& staged) const;
    struct Op {
        std::string target;  // name in the folder
        std::string temp;    // staged file; empty for a removal
        std::string aside;   // where the old entry goes during the commit
    };

    void recover();
    void rollBack(const std::vector<Op>& ops);
    void removeLeftovers();
    void discardStaged();
    void detach();
    void step();
    bool fail(std::string message);
    std::string realName(const std::string& name) const;
    void list(std::string name);

    const DataFolder& folder_;
    Options options_;
    int lockFd_ = -1;
    bool committed_ = false;
    std::string error_;
    std::map<std::string, Staged> staged_;  // by lower-case name
    std::vector<std::string> order_;        // lower-case names in staging order
    std::vector<std::string> removals_;
    std::vector<std::string> replaced_;
    // The folder's entries by lower-case name, listed once under the lock: a look-up per
    // file that walked the folder made every round dearer as the game's files piled up.
    // Nothing else changes the folder while the lock is held but this run's own commit,
    // which enters its targets.
    std::unordered_map<std::string, std::string> listing_;
    std::vector<std::string> entriesAtStart_;
};

}  // namespace torvinel
