// Looking for a file in several places, or under several names.
#pragma once

#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>

#include "kez/support/fs_spec.h"

namespace qrx::kez {

// The first of the paths that names a file. An empty path names none.
std::optional<FsSpec> kez_firstExisting(std::initializer_list<std::string> paths);

// Paths from an environment variable, which may name a directory or a file; empty when it is not set.

// The file that the variable names, completed from the default name.
std::string kez_fileNamedBy(std::string_view variable, std::string_view defaultName);

// The name, in the variable's directory.
std::string kez_inDirectoryNamedBy(std::string_view variable, std::string_view name);

// The name as it is, else with ".kez".
std::optional<FsSpec> kez_findCommandFile(std::string_view name);

// The name as it is, else with ".dgn", else with ".cel".
std::optional<FsSpec> kez_findDesignFile(std::string_view name);

}  // namespace qrx::kez
