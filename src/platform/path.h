// Paths, and what the system knows about the files that they name.
//
// Both `\` and `/` separate directories in every path given to this room. Texts keep the separators that the user
// wrote; only the system sees them all as `/`.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform/integers.h"
#include "platform/system_error.h"

namespace qrx {

// Paths as texts.

// The most bytes that one name of a path may have, between separators.
inline constexpr size_t kLongestName = 255;

constexpr std::string_view kPathSeparators = "/\\";

constexpr bool path_isSeparator(char c) { return c == '/' || c == '\\'; }
constexpr bool path_isAbsolute(std::string_view path) { return !path.empty() && path_isSeparator(path.front()); }

// Everything up to and including the last separator; empty when there is none.
constexpr std::string_view path_directory(std::string_view path) {
    return path.substr(0, path.find_last_of(kPathSeparators) + 1);
}

// What follows the last separator.
constexpr std::string_view path_fileName(std::string_view path) { return path.substr(path_directory(path).size()); }

// The kind of separator to add to the path: the last that it has, else `/`.
constexpr char path_separatorOf(std::string_view path) {
    const std::string_view directory = path_directory(path);
    return directory.empty() ? '/' : directory.back();
}

// The two with a separator between them, unless the directory is empty or ends in one.
std::string path_join(std::string_view directory, std::string_view name);

// The path as the system wants it. One that holds a NUL names no file and becomes empty.
std::string path_native(std::string_view path);

// Files.

// Tells files apart, by whatever names they are reached.
struct FileId {
    u64 device = 0;
    u64 node = 0;

    auto operator<=>(const FileId&) const = default;
};

enum class Access { Exists, Read, Write, ReadWrite };

std::optional<FileId> path_id(std::string_view path);
bool path_allows(std::string_view path, Access access);
inline bool path_exists(std::string_view path) { return path_allows(path, Access::Exists); }
bool path_isDirectory(std::string_view path);
bool path_isRegularFile(std::string_view path);

// Whether a file of this name could be opened for writing, be it there or not. Touches nothing.
bool path_canCreate(std::string_view path);

// Whether the two name one file, or would if it were created.
bool path_sameFile(std::string_view first, std::string_view second);

// The name at the end of a chain of symbolic links, whether or not a file has it.
std::string path_followLinks(std::string_view path);

SystemError path_remove(std::string_view path);
SystemError path_rename(std::string_view from, std::string_view to);

// Waits until the names in the directory that holds the file are on the disk, so that a file that was just created
// there outlasts a power cut.
SystemError path_syncDirectoryOf(std::string_view path);

// The bytes that an ordinary user may still write to the file system that holds the path.
std::optional<u64> path_freeSpace(std::string_view path);

// Places.

std::optional<std::string> path_currentDirectory();
std::string path_temporaryDirectory();

// Where the running executable really is, however it was started.
std::optional<std::string> path_program();

}  // namespace qrx
