/*
 * Builds candidate paths from a name or an environment variable and picks the first that exists.
 * The path builders answer an empty string when the variable is not set, so their results can go
 * straight into the list for kez_firstExisting.
 */
#include "kez/commands/file_search.h"

namespace qrx::kez {

std::optional<FsSpec> kez_firstExisting(std::initializer_list<std::string> paths) {
    for (const std::string& path : paths) {
        if (FsSpec spec = fs_specSplit(path); fs_specExists(spec)) {
            return spec;
        }
    }
    return std::nullopt;
}

std::string kez_fileNamedBy(std::string_view variable, std::string_view defaultName) {
    const std::optional<std::string> value = fs_pathFromEnvironment(variable);
    return value ? fs_specMerge(*value, defaultName) : "";
}

std::string kez_inDirectoryNamedBy(std::string_view variable, std::string_view name) {
    const std::optional<std::string> value = fs_pathFromEnvironment(variable);
    // The arguments stand the other way round from kez_fileNamedBy: here the name is completed,
    // and the variable's value is what completes it.
    return value ? fs_specMerge(name, *value) : "";
}

std::optional<FsSpec> kez_findCommandFile(std::string_view name) {
    return kez_firstExisting({std::string(name), fs_specMerge(name, ".kez")});
}

std::optional<FsSpec> kez_findDesignFile(std::string_view name) {
    return kez_firstExisting({std::string(name), fs_specMerge(name, ".dgn"), fs_specMerge(name, ".cel")});
}

}  // namespace qrx::kez
