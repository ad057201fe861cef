/*
 * Moves bytes to and from resource files while limiting how many are open at once. Appended bytes
 * wait in pending_, behind the storedLength_ bytes already written, until drain() hands them to
 * store(). Whatever touches the file calls activate() first, since the stream may be dormant.
 * Writing needs a successful beginWriting() before it, and once failed_ is set nothing clears it.
 * The library's openStreams count rises in open() and activate() and falls in release().
 */
#include "rsc/stream.h"

#include <algorithm>

#include "rsc/library.h"
#include "tools/numbers.h"

namespace qrx {

namespace {

constexpr size_t kAppendBufferSize = 64 * 1024;

// Offsets are signed 32-bit numbers to the host.
bool isReachable(u64 length) { return narrow<i32>(length).has_value(); }

// Sees to it that one more stream may be opened. The active files take turns at being made dormant.
bool makeRoomForStream() {
    RscLibrary& library = rsc_library();
    if (library.openStreams < kMaxOpenStreams) return true;
    // Starts at the slot last made dormant and wraps round: with five slots and lastDormant 3 it
    // visits 3, 4, 0, 1, 2.
    for (size_t step = 0; step < library.slots.size(); ++step) {
        const size_t index = (library.lastDormant + step) % library.slots.size();
        RscFileRecord* file = library.slots[index].file.get();
        // Pinned streams are FH_LOCKED and so are passed over. If no stream is merely active,
        // there is no room and the caller fails.
        if (file && file->stream.state() == FH_ACTIVE) {
            file->stream.makeDormant();
            library.lastDormant = index;
            return true;
        }
    }
    return false;
}

}  // namespace

QrxStatus RscStream::open(std::string_view path, bool mayWrite) {
    if (!makeRoomForStream() || file_.open(path, OpenMode::Read)) return QRXERR_OPENFAILED;
    // The count and the state are set before the id and size are checked, so that close() lowers
    // the count again when a check fails.
    ++rsc_library().openStreams;
    state_ = FH_ACTIVE;
    path_ = path;
    mayWrite_ = mayWrite;
    rsc_trace(RscTrace::StreamOpens, "DBG3 - fopen              - filename = %s\n", path_);

    const std::optional<FileId> id = file_.id();
    const std::optional<u64> size = file_.size();
    if (!id || !size || !isReachable(*size)) return QRXERR_OPENFAILED;
    id_ = *id;
    storedLength_ = static_cast<u32>(*size);
    return QRX_SUCCESS;
}

// What the library knows of the file holds only if the path still leads to it, and nobody else has changed it.
Result<File> RscStream::reopen(OpenMode mode) const {
    File file;
    if (file.open(path_, mode) || (mode == OpenMode::Update && file.lockForWriting())) return QRXERR_OPENFAILED;
    // Pending bytes are not in the file yet, so its size is compared with storedLength_ and not
    // with length(). In update mode the lock is already held at this point.
    if (file.id() != id_ || path_id(path_) != id_ || file.size() != storedLength_) return QRXERR_OPENFAILED;
    return file;
}

QrxStatus RscStream::beginWriting() {
    if (!mayWrite_) return QRXERR_FILEREADONLY;
    if (mode_ == OpenMode::Update) return QRX_SUCCESS;
    // Activating first makes room and counts the stream, so replacing file_ below leaves
    // openStreams right.
    if (QrxStatus status = activate()) return status;
    Result<File> updating = reopen(OpenMode::Update);
    if (!updating) return updating.status();
    file_ = std::move(*updating);
    // Set only after the reopening has succeeded; until then the stream stays a reading one.
    mode_ = OpenMode::Update;
    return QRX_SUCCESS;
}

QrxStatus RscStream::activate() {
    if (file_.isOpen()) return QRX_SUCCESS;
    if (!makeRoomForStream()) return QRXERR_OPENFAILED;
    // A stream that was being written is reopened in update mode, and so takes its lock again.
    Result<File> reopened = reopen(mode_);
    if (!reopened) return reopened.status();
    file_ = std::move(*reopened);
    ++rsc_library().openStreams;
    state_ = FH_ACTIVE;
    rsc_trace(RscTrace::StreamOpens, "DBG3 - fopen (REACTIVATE) - filename = %s\n", path_);
    return QRX_SUCCESS;
}

void RscStream::makeDormant() {
    release(FH_DORMANT);
    rsc_trace(RscTrace::StreamCloses, "DBG4 - fclose (DORMANT)   - filename = %s\n", path_);
}

// A dormant stream is left as it is, so it must be activated before it can be pinned.
void RscStream::pin() {
    if (state_ == FH_ACTIVE) state_ = FH_LOCKED;
}

QrxStatus RscStream::close() {
    if (state_ == FH_NOT_IN_USE) return QRX_SUCCESS;
    rsc_trace(RscTrace::StreamCloses, "DBG4 - fclose             - filename = %s\n", path_);
    release(FH_NOT_IN_USE);
    // An append that failed late, or while the stream was being made dormant, shows here at the
    // latest.
    return failed_ ? QRX_FAILED : QRX_SUCCESS;
}

void RscStream::release(RscFileState newState) {
    if (drain() != QRX_SUCCESS) failed_ = true;
    // Asked only after draining, because a dormant stream with pending bytes is reopened by
    // drain(), which raises the count.
    if (file_.isOpen()) --rsc_library().openStreams;
    if (file_.close()) failed_ = true;
    rsc_library().cache.drop(*this);
    state_ = newState;
}

QrxStatus RscStream::readAt(u32 offset, MutableByteView buffer) {
    const u64 end = offset + buffer.size();
    if (end > length()) return QRX_FAILED;
    // With 100 bytes stored and 20 pending, a read of 10 at 95 ends at 105 and must drain first. A
    // read within the stored bytes does not, and so still works after a failed write.
    if (end > storedLength_) {
        if (QrxStatus status = drain()) return status;
    }
    if (QrxStatus status = activate()) return status;
    return file_.readAt(offset, buffer).count == buffer.size() ? QRX_SUCCESS : QRX_FAILED;
}

QrxStatus RscStream::writeAt(u32 offset, ByteView bytes) {
    // Pending bytes must go first. With 100 stored and 20 pending, writing 4 at 110 would raise
    // storedLength_ to 114, and the pending bytes would then land there instead of at 100. This
    // call also refuses writes after a failure, which store() does not check.
    if (QrxStatus status = drain()) return status;
    rsc_dropCachedRange(*this, offset, bytes.size());
    return store(offset, bytes);
}

QrxStatus RscStream::append(ByteView bytes) {
    if (mode_ != OpenMode::Update || failed_) return QRX_FAILED;
    if (!isReachable(length() + bytes.size())) return failWrite();
    // With 60 KiB pending, another 10 KiB drains the buffer and then waits in it. A piece larger
    // than the whole buffer goes straight to the file, after the drain so that the order is kept.
    if (pending_.size() + bytes.size() > kAppendBufferSize) {
        if (QrxStatus status = drain()) return status;
        if (bytes.size() > kAppendBufferSize) return store(storedLength_, bytes);
    }
    pending_.appendBytes(bytes);
    return QRX_SUCCESS;
}

QrxStatus RscStream::drain() {
    if (failed_) return QRX_FAILED;
    if (pending_.empty()) return QRX_SUCCESS;
    if (QrxStatus status = store(storedLength_, pending_.view())) return status;
    // Cleared only once stored. If just the reopening failed, failed_ stays unset and a later
    // drain tries the same bytes again.
    pending_.clear();
    return QRX_SUCCESS;
}

QrxStatus RscStream::store(u32 offset, ByteView bytes) {
    const u64 end = offset + bytes.size();
    if (mode_ != OpenMode::Update || !isReachable(end)) return QRX_FAILED;
    if (QrxStatus status = activate()) return status;
    if (file_.writeAt(offset, bytes).error) return failWrite();
    // Overwriting inside the file leaves the length alone; only a write past the end raises it.
    storedLength_ = std::max(storedLength_, static_cast<u32>(end));
    return QRX_SUCCESS;
}

QrxStatus RscStream::resize(u32 newLength) {
    if (mode_ != OpenMode::Update || !isReachable(newLength)) return QRX_FAILED;
    // Bytes left pending would otherwise be written behind the new end later.
    if (QrxStatus status = drain()) return status;
    if (QrxStatus status = activate()) return status;
    rsc_library().cache.drop(*this);
    if (file_.resize(newLength)) return failWrite();
    storedLength_ = newLength;
    return QRX_SUCCESS;
}

QrxStatus RscStream::failWrite() {
    failed_ = true;
    return QRX_FAILED;
}

Result<RscStream*> rsc_getStream(RscFileHandle handle) {
    RscFileRecord* file = rsc_fileOf(handle);
    // The global error is set on success too, which clears an earlier one.
    qrxErrno = file ? file->stream.activate() : QRXERR_BADHANDLE;
    if (qrxErrno != QRX_SUCCESS) return qrxErrno;
    return &file->stream;
}

QrxStatus rsc_lockFileHandle(RscFileHandle handle) {
    RscFileRecord* file = rsc_fileOf(handle);
    if (!file) return QRXERR_BADHANDLE;
    file->stream.pin();
    return QRX_SUCCESS;
}

// Counts appended bytes that are still pending.
u32 rsc_getFileSize(RscFileHandle handle) {
    const RscFileRecord* file = rsc_fileOf(handle);
    return file ? file->stream.length() : 0;
}

QrxStatus rsc_truncateFile(RscFileHandle handle, u32 length) {
    RscFileRecord* file = rsc_fileOf(handle);
    return file ? file->stream.resize(length) : QRXERR_BADHANDLE;
}

QrxStatus rsc_readAt(MutableByteView buffer, RscFileHandle handle, u32 offset) {
    RscFileRecord* file = rsc_fileOf(handle);
    return file ? file->stream.readAt(offset, buffer) : QRXERR_BADHANDLE;
}

QrxStatus rsc_writeAt(ByteView bytes, RscFileHandle handle, std::optional<u32> offset) {
    RscFileRecord* file = rsc_fileOf(handle);
    if (!file) return QRXERR_BADHANDLE;
    return offset ? file->stream.writeAt(*offset, bytes) : file->stream.append(bytes);
}

}  // namespace qrx
