// The bytes of an open resource file.
//
// At most twelve files hold a descriptor at once; the others are dormant, and are reopened when they are next needed.
// Appended bytes are gathered and written in large pieces, so a failure may show only later. For that reason, once a
// write has failed, so does every further one: the header can never come to point at bytes that did not arrive.
#pragma once

#include <string>

#include "platform/file.h"
#include "rsc/handle.h"
#include "tools/bytes.h"

namespace qrx {

constexpr size_t kMaxOpenStreams = 12;

enum RscFileState { FH_NOT_IN_USE = 0, FH_ACTIVE = 1, FH_DORMANT = 2, FH_LOCKED = 3 };

class RscStream {
public:
    RscStream() = default;
    ~RscStream() { static_cast<void>(close()); }
    RscStream(const RscStream&) = delete;
    RscStream& operator=(const RscStream&) = delete;

    // QRX_FAILED when not all bytes could be moved, QRXERR_OPENFAILED when a dormant file could not be reopened.
    QrxStatus readAt(u32 offset, MutableByteView buffer);
    QrxStatus writeAt(u32 offset, ByteView bytes);
    QrxStatus append(ByteView bytes);
    QrxStatus resize(u32 newLength);

    // Hands the appended bytes to the system.
    QrxStatus drain();

    u32 length() const { return storedLength_ + static_cast<u32>(pending_.size()); }

    // The rest is for the library.

    // Opens for reading. `mayWrite` says whether the file's permissions would allow more.
    QrxStatus open(std::string_view path, bool mayWrite);
    QrxStatus close();

    // Takes the lock that keeps other processes' writers out until the stream is closed.
    QrxStatus beginWriting();

    QrxStatus activate();
    void makeDormant();

    // Keeps an active stream from being made dormant.
    void pin();

    const std::string& path() const { return path_; }
    FileId id() const { return id_; }
    RscFileState state() const { return state_; }
    bool mayWrite() const { return mayWrite_; }

private:
    Result<File> reopen(OpenMode mode) const;
    QrxStatus failWrite();
    QrxStatus store(u32 offset, ByteView bytes);
    void release(RscFileState newState);

    File file_;
    std::string path_;
    FileId id_;
    RscFileState state_ = FH_NOT_IN_USE;
    OpenMode mode_ = OpenMode::Read;
    bool mayWrite_ = false;
    bool failed_ = false;
    u32 storedLength_ = 0;
    ByteBuffer pending_;  // follows the stored bytes
};

// Reopens a dormant file. The stream lives until the file's last handle is closed.
Result<RscStream*> rsc_getStream(RscFileHandle handle);

// Keeps an active file from being made dormant.
QrxStatus rsc_lockFileHandle(RscFileHandle handle);

// 0 for a bad handle.
u32 rsc_getFileSize(RscFileHandle handle);

QrxStatus rsc_truncateFile(RscFileHandle handle, u32 length);
QrxStatus rsc_readAt(MutableByteView buffer, RscFileHandle handle, u32 offset);

// In place of an offset.
constexpr std::optional<u32> kRscAppend;

QrxStatus rsc_writeAt(ByteView bytes, RscFileHandle handle, std::optional<u32> offset);

}  // namespace qrx
