#pragma once
// How large a file that reaches a player from outside may be. Result files and moves come
// from other players' machines, round files, lists and downloads from the server: each kind
// is bounded by many times the largest file a game of the largest size writes, so that only
// a damaged or hostile file is refused, before it can cost memory, time or disk.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "state/data_folder.h"

namespace torvinel {

// The kinds, told apart by their names: "zugNN_PP.txt", "resNN_PP.dat", "rundeNNN.dat",
// "ListOfGames.txt", "UserList2.txt", in any letter case.
enum class FileKind { MoveFile, ResultFile, RoundFile, GameList, UserList, Other };
FileKind fileKindOf(std::string_view name);

// The largest file of a kind that is read or downloaded; 0: no bound. DataFolder::openLines
// refuses a larger one with EFBIG.
std::uintmax_t maxFileBytes(FileKind kind);
// The most lines a reader of a kind takes before it gives the file up; 0: no bound. A file
// of short or empty lines would otherwise cost many times its size in memory.
std::size_t maxFileLines(FileKind kind);
// "res40_01.dat ist umfangreicher, als eine Datei ihrer Art sein kann", for messages.
std::string tooLargeText(std::string_view name);

// Opens a regular file anywhere (links followed) for reading line by line, refused (EFBIG)
// when larger than its kind allows; otherwise as DataFolder::openLines.
std::optional<LineReader> openLinesAt(const std::filesystem::path& file, FileKind kind, std::size_t maxLength,
                                      int* error = nullptr);

}  // namespace torvinel
