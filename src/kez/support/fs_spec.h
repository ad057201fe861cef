// File specifications: a path kept as directory and name, and its completion from defaults.
//
// Both "\" and "/" separate directories. No part has a limit on its length or its characters.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace qrx::kez {

struct FsSpec {
    std::string directory;  // with its last separator, when it came from a text
    std::string name;       // with its extension; empty when the specification names no file
};

// ---- Texts ----

// Splits a path after its last separator.
FsSpec fs_specSplit(std::string_view path);

struct FsNameParts {
    std::string_view base;
    std::string_view extension;  // from the last "." on
};
FsNameParts fs_specSplitExtension(std::string_view name);

std::string fs_specJoinPath(std::string_view directory, std::string_view name);
std::string fs_specJoinExtension(std::string_view base, std::string_view extension);

// Directory, base name and extension each come from the first of the three paths that has one.
std::string fs_specMerge(std::string_view primary, std::string_view defaults, std::string_view related = {});

// Applies a path to a base directory, folding "." and "..". A path that starts at the root is answered as it is.
std::string fs_specResolve(std::string_view path, std::string_view baseDirectory);

std::optional<std::string> fs_getcwd();

// The value of an environment variable that names a directory or a file, ready for fs_specMerge: the name of a
// directory gets its last separator. None when the variable is unset or empty.
std::optional<std::string> fs_pathFromEnvironment(std::string_view variable);

// ---- Specifications ----

std::string fs_specPath(const FsSpec& spec);

// The path, resolved against the current directory.
std::string fs_specFullPath(const FsSpec& spec);

// Each part comes from the first of name, defaults, related and the specification's own full path that has it.
FsSpec fs_specApplyDefaults(const FsSpec& spec, std::string_view name, std::string_view defaults,
                            std::string_view related = {});

// Asks the user for a path; none for an empty answer, the end of input, or when nobody at a terminal can be asked.
std::optional<FsSpec> fs_specPrompt(std::string_view prompt);

// True when the specification names something that exists and is no directory.
bool fs_specExists(const FsSpec& spec);

// True when both name one file, by whatever path or link, or would if it were created.
bool fs_specSameFile(const FsSpec& a, const FsSpec& b);

// The first name in the directory, made from the printf pattern with 0 to 9998, that no file has.
std::optional<FsSpec> fs_specUniqueName(std::string_view directory, std::string_view pattern);
std::optional<FsSpec> fs_specTempName(std::string_view directory);

// Such a name in the system's directory for temporary files. Another process may take it at any time, so a file that
// is to be created comes from fs_fileMakeTemporary.
std::optional<FsSpec> fs_specTempFileName();

}  // namespace qrx::kez
