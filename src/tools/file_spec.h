// File specifications, device:directory/name.extension;version, and the search for a file along lists of directories.
//
// On this host a device is just the first characters of a name, and nothing is ever added for one.
#pragma once

#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>

#include "platform/path.h"
#include "tools/numbered_streams.h"
#include "tools/status.h"

namespace qrx {

// Views into the text that was parsed.
struct FileSpec {
    std::string_view device;     // without its colon
    std::string_view directory;  // with its last separator
    std::string_view name;
    std::string_view extension;  // without its dot

    bool operator==(const FileSpec&) const = default;
};

// A version, which is a semicolon and digits at the end, is dropped.
FileSpec fileSpec_parse(std::string_view text);
std::string fileSpec_build(const FileSpec& spec);

// The extension with its dot; empty when there is none.
std::string_view fileSpec_extensionOf(std::string_view path);

// These take an extension with its dot.
std::string fileSpec_withDefaultExtension(std::string_view path, std::string_view extension);
std::string fileSpec_withExtension(std::string_view path, std::string_view extension);

// `name`, which gets the extension if it has none; or, when it is empty, `fallback` with the extension for its own.
std::string fileSpec_makeOutputName(std::string_view name, std::string_view fallback, std::string_view extension);

// Whether a word of a command line is taken for a file: it begins with a letter of any script, a digit, a dot or a
// separator.
bool fileSpec_beginsLikeName(std::string_view word);

constexpr char kListSeparator = ';';

// The texts that are not empty, with the separator between them.
std::string fileSpec_join(std::initializer_list<std::string_view> texts, char separator = kListSeparator);

// In lower case and, if it is longer than `width`, as "..." and as many of its last components as fit.
std::string fileSpec_shortenPath(std::string_view path, size_t width);

constexpr bool fileSpec_isBackslash(char c) { return path_isSeparator(c); }
constexpr bool fileSpec_isSemicolon(char c) { return c == kListSeparator; }
inline void fileSpec_putBackslash(std::string& text) { text += path_separatorOf(text); }
inline void fileSpec_putSemicolon(std::string& text) { text += kListSeparator; }

// Makes the field "*" and NULs.
void fileSpec_fillStar(std::span<char> field);

inline bool fileSpec_access(std::string_view path, Access access) { return path_allows(path, access); }

// QRX_ERROR, with the value untouched, when the variable is not set.
QrxStatus fileSpec_getenvInto(std::string& value, std::string_view name);

// Free bytes, at most the largest 32-bit number. Drive 0 is the current one; 1 to 26 all are this host's one root.
std::optional<u32> fileSpec_diskFree(int drive);

enum FindFlag : u32 {
    kFindExisting = 0,
    kFindWritable = 0x01,        // it must open for reading and writing
    kFindCreate = 0x02,          // it must be possible to create it
    kFindPreferWritable = 0x04,  // QRX_ONLYREADABLE when it opens only for reading
    kFindSwapOrder = 0x08,       // search the current directory at the other end
    kFindDryRun = 0x20,          // with kFindCreate: succeed without trying
};

struct FileSearch {
    std::string_view name;         // "VARIABLE:name" searches that variable's directories before the others'
    std::string_view variables;    // a list of names; one that is not set is taken for a directory itself
    std::string_view defaultSpec;  // supplies the parts that the name lacks
    u32 flags = kFindExisting;
    NumberedStreams* streams = nullptr;  // to have the file opened, or created, in a slot; else nothing is touched
};

struct FoundFile {
    QrxStatus status = QRX_FAILED;
    std::string path;  // in full; that of the last candidate when none would do
    int slot = kNoSlot;
};

// The current directory comes first in a plain search, and last in one that asks to write or names a variable.
FoundFile fileSpec_find(const FileSearch& search);

}  // namespace qrx
