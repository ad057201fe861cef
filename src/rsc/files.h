// Creating, opening and closing resource files.
//
// Any number of files may be open, and one file any number of times. Only a handle that may write locks the file
// against other processes' writers. Changes become part of a file when it is flushed, at the latest by its last close.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "rsc/format.h"
#include "rsc/handle.h"

namespace qrx {

// The full path of a file in the current directory or along QV_RSRCPATH. `findFlags` are FindFlag bits.
Result<std::string> rsc_findFile(std::string_view name, u32 findFlags = 0);

// Whether the name leads to a file with a resource file's header that could be updated.
bool rsc_isResourceFile(std::string_view name);

// Writes a file that holds only its header, over any file of that path that is neither open here nor being written by
// another process. Does not open it.
QrxStatus rsc_createFileForPlatform(std::string_view path, std::string_view ident, u32 applicationVersion,
                                    DataFormatId platform);

inline QrxStatus rsc_createFile(std::string_view path, std::string_view ident = kRscDefaultIdent,
                                u32 applicationVersion = 0) {
    return rsc_createFileForPlatform(path, ident, applicationVersion, DataFormatId::Native);
}

// The types that an open indexes besides alias lists and data definitions. None: all.
using RscTypeFilter = std::optional<std::span<const u32>>;

// Finds the file with rsc_findFile and opens it. `mode` holds RscOpenMode bits; one that writes takes no filter.
// An owner that has the file open already gets the same handle again. A damaged file is QRXERR_NOTRSCFILE.
Result<RscFileHandle> rsc_openFileEx(std::string_view name, u32 mode, RscOwner& owner, RscTypeFilter filter);

inline Result<RscFileHandle> rsc_openFile(std::string_view name, u32 mode) {
    return rsc_openFileEx(name, mode, rsc_getDefaultOwner(), std::nullopt);
}

inline Result<RscFileHandle> rsc_openFileRestricted(std::string_view name, std::span<const u32> types) {
    return rsc_openFileEx(name, kRscRead, rsc_getDefaultOwner(), types);
}

// Opens the file at exactly this path, without a search: what a tool does with its own output.
Result<RscFileHandle> rsc_openPath(std::string_view path, u32 mode);

// The handle under which anyone has the file at this path open.
std::optional<RscFileHandle> rsc_handleOfPath(std::string_view path);

// Closes one open. The last one flushes, frees what was loaded through the handle and, when no other handle has the
// file, compresses it. Answers any write that failed since the file was opened. A bad handle is ignored.
QrxStatus rsc_closeFile(RscFileHandle handle);

enum class RscCloseScope { All = 1, FirstSearched = 2, Group = 3 };

// These go on after a failure, and answer the first.
QrxStatus rsc_closeOwnerFiles(RscCloseScope scope, RscOwner& owner);
QrxStatus rsc_closeAll();

// Closes every file and releases the read cache.
QrxStatus rsc_shutdown();

// Whether searches over the owner's files look into this one.
QrxStatus rsc_setFileEnabled(RscFileHandle handle, bool enabled);

// One open, which is closed when the object goes. A writer calls close() to learn whether all went well.
class OpenRscFile {
public:
    explicit OpenRscFile(const Result<RscFileHandle>& opened) : handle_(opened ? *opened : kAnyRscFile) {}
    ~OpenRscFile() { static_cast<void>(close()); }
    OpenRscFile(const OpenRscFile&) = delete;
    OpenRscFile& operator=(const OpenRscFile&) = delete;

    bool isOpen() const { return handle_ != kAnyRscFile; }
    RscFileHandle handle() const { return handle_; }
    QrxStatus close() { return rsc_closeFile(std::exchange(handle_, kAnyRscFile)); }

private:
    RscFileHandle handle_;
};

}  // namespace qrx
