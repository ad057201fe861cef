/*
 * Takes paths apart and joins them again, mostly as plain text. Merging fills each missing part
 * from the next path in line; resolving anchors a relative path to a base directory.
 * fs_specFullPath resolves against the current directory, and fs_specApplyDefaults uses its result
 * as the last source for each part. The name searches only look and create nothing.
 */
#include "kez/support/fs_spec.h"

#include "kez/support/scan.h"
#include "kez/support/terminal.h"
#include "platform/path.h"
#include "platform/process.h"

namespace qrx::kez {
namespace {

constexpr int kUniqueNameCount = 9999;

std::string_view firstGiven(std::string_view first, std::string_view second) { return first.empty() ? second : first; }

// The extension includes its dot: "b" over "/d/a.log" becomes "/d/b.log", while "b." already has
// one, the bare dot, and takes no default.
std::string mergeTwo(std::string_view primary, std::string_view defaults) {
    const FsNameParts given = fs_specSplitExtension(path_fileName(primary));
    const FsNameParts fallback = fs_specSplitExtension(path_fileName(defaults));
    return fs_specJoinPath(
        firstGiven(path_directory(primary), path_directory(defaults)),
        fs_specJoinExtension(firstGiven(given.base, fallback.base), firstGiven(given.extension, fallback.extension)));
}

// The directory ends in a separator, before and after. The root is its own parent.
void stepToParent(std::string& directory) {
    // "/a/b/" without its last separator has the directory "/a/", so three characters stay. The
    // directory must not be empty, or size() - 1 would wrap.
    const std::string_view parent = path_directory(std::string_view(directory).substr(0, directory.size() - 1));
    if (!parent.empty()) directory.resize(parent.size());
}

}  // namespace

FsSpec fs_specSplit(std::string_view path) {
    return {std::string(path_directory(path)), std::string(path_fileName(path))};
}

FsNameParts fs_specSplitExtension(std::string_view name) {
    // Without a dot, rfind gives npos and the whole name is the base. "a.tar.gz" splits into
    // "a.tar" and ".gz", and ".c" has an empty base. Both parts are views into name and live no
    // longer than its characters.
    const std::string_view base = name.substr(0, name.rfind('.'));
    return {base, name.substr(base.size())};
}

std::string fs_specJoinPath(std::string_view directory, std::string_view name) { return path_join(directory, name); }

std::string fs_specJoinExtension(std::string_view base, std::string_view extension) {
    return std::string(base).append(extension.empty() || extension.starts_with('.') ? "" : ".").append(extension);
}

std::string fs_specMerge(std::string_view primary, std::string_view defaults, std::string_view related) {
    return mergeTwo(primary, mergeTwo(defaults, related));
}

std::string fs_specResolve(std::string_view path, std::string_view baseDirectory) {
    if (baseDirectory.empty() || path_isAbsolute(path.substr(scan_drive(path)))) return std::string(path);
    // Joining an empty name gives the directory its last separator, which stepToParent and
    // directory.back() rely on. With the base "/a/b", the path "../c/d.txt" leads from "/a/b/" to
    // "/a/", then "/a/c/", and ends as "/a/c/d.txt".
    std::string directory = path_join(baseDirectory, "");
    for (std::string_view rest = path_directory(path); !rest.empty();) {
        const std::string_view component = rest.substr(0, rest.find_first_of(kPathSeparators));
        rest.remove_prefix(component.size() + 1);
        if (component == "..") {
            stepToParent(directory);
        } else if (!component.empty() && component != ".") {
            // Read before the component is added, while the last character is still a separator;
            // the base directory's own kind is carried on.
            const char separator = directory.back();
            directory.append(component).push_back(separator);
        }
    }
    return directory.append(path_fileName(path));
}

std::optional<std::string> fs_getcwd() { return path_currentDirectory(); }

std::optional<std::string> fs_pathFromEnvironment(std::string_view variable) {
    const std::optional<std::string> value = process_variable(variable);
    if (!value || value->empty()) return std::nullopt;
    // Without the separator, "/usr/inc" would be split into the directory "/usr/" and the name
    // "inc".
    return path_isDirectory(*value) ? path_join(*value, "") : *value;
}

std::string fs_specPath(const FsSpec& spec) { return fs_specJoinPath(spec.directory, spec.name); }

// If the current directory cannot be had, the empty base makes fs_specResolve return the path
// unresolved.
std::string fs_specFullPath(const FsSpec& spec) { return fs_specResolve(fs_specPath(spec), fs_getcwd().value_or("")); }

FsSpec fs_specApplyDefaults(const FsSpec& spec, std::string_view name, std::string_view defaults,
                            std::string_view related) {
    return fs_specSplit(fs_specMerge(name, defaults, fs_specMerge(related, fs_specFullPath(spec))));
}

std::optional<FsSpec> fs_specPrompt(std::string_view prompt) {
    if (!term_mayAsk()) return std::nullopt;
    term_rawPrintf("%s: ", prompt);
    const std::optional<std::string> answer = term_gets();
    if (!answer || answer->empty()) return std::nullopt;
    return fs_specSplit(*answer);
}

bool fs_specExists(const FsSpec& spec) {
    const std::string path = fs_specPath(spec);
    return path_exists(path) && !path_isDirectory(path);
}

bool fs_specSameFile(const FsSpec& a, const FsSpec& b) { return path_sameFile(fs_specPath(a), fs_specPath(b)); }

std::optional<FsSpec> fs_specUniqueName(std::string_view directory, std::string_view pattern) {
    for (int number = 0; number < kUniqueNameCount; ++number) {
        FsSpec spec{std::string(directory), text_format(pattern, number)};
        if (!path_exists(fs_specPath(spec))) return spec;
    }
    return std::nullopt;
}

// The width is a minimum: 7 gives "temp007", and 1000 gives "temp1000".
std::optional<FsSpec> fs_specTempName(std::string_view directory) { return fs_specUniqueName(directory, "temp%03d"); }

std::optional<FsSpec> fs_specTempFileName() { return fs_specTempName(path_temporaryDirectory()); }

}  // namespace qrx::kez
