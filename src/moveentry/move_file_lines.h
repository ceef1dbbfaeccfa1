#pragma once
// The move file as the player edits it: its lines exactly as they stand (no 140 or 200 cut
// of the evaluation's loading), the deletion of one of them, and the appending of several as
// one write.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "state/data_folder.h"

namespace torvinel::moveentry {

// The whole file, byte for byte; nothing when it is missing, no regular file or cannot be
// read (error, when given, then holds the system's error number, ENOENT when missing).
std::optional<std::string> readWholeFile(const DataFolder& folder, std::string_view name, int* error = nullptr);

// The lines of a text without their line ends (LF or CR LF); a last line without a line end
// counts, an empty text has none.
std::vector<std::string> splitRawLines(std::string_view text);

enum class DeleteResult {
    Deleted,
    NotFound,  // no line equal to the text, or no file: nothing changed
    Failed,    // the file could not be read or replaced: it is as it was
};

// Removes the first line equal to `line` (without its line end) from the move file. The new
// content is built completely from the old bytes and replaces the file in one step
// (DataFolder::writeFile), so a failed read or write leaves the file as it was.
DeleteResult deleteMoveLine(const DataFolder& folder, std::string_view name, std::string_view line);

// Appends the lines, each with CR LF, in one write: a message of several lines is in the file
// whole or not at all. False when the file cannot be opened or written.
bool appendLines(const DataFolder& folder, std::string_view name, const std::vector<std::string>& lines);

}  // namespace torvinel::moveentry
