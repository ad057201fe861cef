#include "tools/file_spec.h"

#include <algorithm>
#include <limits>

#include "platform/process.h"
#include "tools/str_util.h"

namespace qrx {

namespace {

constexpr size_t npos = std::string_view::npos;
constexpr int kLastDrive = 26;
constexpr u32 kOpenFlags = kFindWritable | kFindCreate | kFindPreferWritable;

std::string_view withoutVersion(std::string_view text) {
    const size_t mark = text.find_last_not_of("0123456789");
    return mark != npos && text[mark] == kListSeparator ? text.substr(0, mark) : text;
}

// After a device, a directory may also be written in brackets.
size_t directoryLength(std::string_view text, bool afterDevice) {
    return text.find_last_of(afterDevice && text.starts_with('[') ? "/\\]" : kPathSeparators) + 1;
}

// One search for one name.
class Finder {
public:
    Finder(const FileSearch& search, std::string_view name, std::string currentDirectory)
        : search_(search), name_(withoutVersion(name)), currentDirectory_(std::move(currentDirectory)) {
        const FileSpec given = fileSpec_parse(name_);
        const FileSpec defaults = fileSpec_parse(search.defaultSpec);
        placed_ = !given.device.empty() || !given.directory.empty();
        if (given.name.empty() && given.extension.empty()) {
            name_ += defaults.name;
            named_ = !defaults.name.empty() || !defaults.extension.empty();
        }
        if (fileSpec_extensionOf(name_).empty() && !defaults.extension.empty()) {
            name_.append(".").append(defaults.extension);
        }
    }

    FoundFile inCurrentDirectory() const { return inDirectory(currentDirectory_); }

    FoundFile alongVariables(std::string_view variables, FoundFile last) const {
        for (const std::string_view variable : strUtil_split(variables, kListSeparator)) {
            const std::string value = process_variable(variable).value_or("");
            for (const std::string_view directory : strUtil_split(value.empty() ? variable : value, kListSeparator)) {
                last = inDirectory(directory);
                if (last.status == QRX_SUCCESS) return last;
            }
        }
        return last;
    }

private:
    FoundFile inDirectory(std::string_view directory) const {
        FoundFile candidate;
        candidate.path = placed_ ? name_ : path_join(directory, name_);
        if (!path_isAbsolute(candidate.path)) candidate.path = path_join(currentDirectory_, candidate.path);
        candidate.status = !named_ ? QRX_ERROR : search_.streams ? open(candidate) : test(candidate.path);
        return candidate;
    }

    bool wants(u32 flags) const { return (search_.flags & flags) != 0; }

    QrxStatus test(const std::string& path) const {
        if (wants(kFindWritable | kFindPreferWritable)) {
            if (path_isDirectory(path)) return QRX_CANNOTOPEN;
            if (path_allows(path, Access::ReadWrite)) return QRX_SUCCESS;
            return wants(kFindPreferWritable) && path_allows(path, Access::Read) ? QRX_ONLYREADABLE : QRX_CANNOTOPEN;
        }
        if (wants(kFindCreate)) return wants(kFindDryRun) || path_canCreate(path) ? QRX_SUCCESS : QRX_FAILED;
        return path_exists(path) ? QRX_SUCCESS : QRX_FAILED;
    }

    QrxStatus open(FoundFile& candidate) const {
        NumberedStreams& streams = *search_.streams;
        if (wants(kFindWritable | kFindPreferWritable)) {
            // A file that can only be read is opened when the search has settled on it.
            const QrxStatus status = fileSpec_openNumbered(streams, candidate.path, OpenMode::Update, candidate.slot);
            return status == QRX_CANNOTOPEN && test(candidate.path) == QRX_ONLYREADABLE ? QRX_ONLYREADABLE : status;
        }
        if (!wants(kFindCreate)) return fileSpec_openNumbered(streams, candidate.path, OpenMode::Read, candidate.slot);
        return wants(kFindDryRun) ? QRX_SUCCESS : fileSpec_createNumbered(streams, candidate.path, candidate.slot);
    }

    const FileSearch& search_;
    std::string name_;
    std::string currentDirectory_;
    bool placed_ = false;  // the name says where the file is
    bool named_ = true;
};

// Takes "VARIABLE:" off the name, if that variable is set, and answers the variable.
std::string takeVariablePrefix(std::string_view& name) {
    const size_t colon = name.find(':');
    if (colon == npos || colon == 0) return {};
    std::string variable = strUtil_upper(name.substr(0, colon));
    if (!process_variable(variable)) return {};
    name.remove_prefix(colon + 1);
    return variable;
}

}  // namespace

FileSpec fileSpec_parse(std::string_view text) {
    FileSpec spec;
    text = withoutVersion(text);
    if (const size_t colon = text.find(':'); colon != 0 && colon < text.find_first_of(kPathSeparators)) {
        spec.device = strUtil_splitAt(text, ':');
    }
    spec.directory = text.substr(0, directoryLength(text, !spec.device.empty()));
    text.remove_prefix(spec.directory.size());
    const size_t dot = text.rfind('.');
    spec.name = text.substr(0, dot);
    if (dot != npos) spec.extension = text.substr(dot + 1);
    return spec;
}

std::string fileSpec_build(const FileSpec& spec) {
    std::string text(spec.device);
    if (!text.empty()) text += ':';

    std::string_view directory = spec.directory;
    if (spec.name.empty()) {
        if (directory.size() > 1 && path_isSeparator(directory.back())) directory.remove_suffix(1);
        text += directory;
    } else {
        text += path_join(directory, spec.name);
    }
    if (!spec.extension.empty()) text.append(".").append(spec.extension);
    return text;
}

std::string_view fileSpec_extensionOf(std::string_view path) {
    const size_t mark = path.find_last_of("./\\:");
    return path.substr(mark != npos && path[mark] == '.' ? mark : path.size());
}

std::string fileSpec_withDefaultExtension(std::string_view path, std::string_view extension) {
    return std::string(path).append(fileSpec_extensionOf(path).empty() ? extension : "");
}

std::string fileSpec_withExtension(std::string_view path, std::string_view extension) {
    path.remove_suffix(fileSpec_extensionOf(path).size());
    return std::string(path).append(extension);
}

std::string fileSpec_makeOutputName(std::string_view name, std::string_view fallback, std::string_view extension) {
    return name.empty() ? fileSpec_withExtension(fallback, extension) : fileSpec_withDefaultExtension(name, extension);
}

bool fileSpec_beginsLikeName(std::string_view word) {
    if (word.empty()) return false;
    const char first = word.front();
    const bool beyondAscii = static_cast<i8>(first) < 0;
    return strUtil_isLetterOrDigit(first) || beyondAscii || first == '.' || path_isSeparator(first);
}

std::string fileSpec_join(std::initializer_list<std::string_view> texts, char separator) {
    std::string joined;
    for (const std::string_view text : texts) {
        if (!text.empty() && !joined.empty()) joined += separator;
        joined += text;
    }
    return joined;
}

std::string fileSpec_shortenPath(std::string_view path, size_t width) {
    if (path.size() <= width) return strUtil_lower(path);
    constexpr std::string_view kEllipsis = "...";
    const std::string_view tail = path.substr(path.size() - (width - std::min(width, kEllipsis.size())));
    const size_t separator = tail.find_first_of(kPathSeparators);
    return std::string(kEllipsis.substr(0, width)) + strUtil_lower(tail.substr(separator == npos ? 0 : separator));
}

void fileSpec_fillStar(std::span<char> field) {
    std::fill(field.begin(), field.end(), '\0');
    if (!field.empty()) field.front() = '*';
}

QrxStatus fileSpec_getenvInto(std::string& value, std::string_view name) {
    const std::optional<std::string> found = process_variable(name);
    if (found) value = *found;
    return found ? QRX_SUCCESS : QRX_ERROR;
}

std::optional<u32> fileSpec_diskFree(int drive) {
    if (drive < 0 || drive > kLastDrive) return std::nullopt;
    const std::optional<u64> bytes = path_freeSpace(drive == 0 ? "." : "/");
    if (!bytes) return std::nullopt;
    return static_cast<u32>(std::min<u64>(*bytes, std::numeric_limits<u32>::max()));
}

FoundFile fileSpec_find(const FileSearch& search) {
    std::string_view name = search.name;
    const std::string prefix = takeVariablePrefix(name);
    const bool plain = (search.flags & kOpenFlags) == 0;
    const bool swapped = (search.flags & kFindSwapOrder) != 0 || (plain && !prefix.empty());
    const bool currentFirst = plain != swapped;
    const Finder finder(search, name, path_currentDirectory().value_or("."));

    FoundFile found = currentFirst ? finder.inCurrentDirectory() : FoundFile{};
    if (found.status != QRX_SUCCESS) found = finder.alongVariables(fileSpec_join({prefix, search.variables}), found);
    if (!currentFirst && found.status != QRX_SUCCESS && found.status != QRX_ONLYREADABLE) {
        found = finder.inCurrentDirectory();
    }
    if (found.status == QRX_ONLYREADABLE && search.streams) {
        if (QrxStatus status = fileSpec_openNumbered(*search.streams, found.path, OpenMode::Read, found.slot)) {
            found.status = status;
        }
    }
    return found;
}

}  // namespace qrx
