#include "rsc/files.h"

#include <algorithm>

#include "rsc/compress.h"
#include "rsc/directory.h"
#include "rsc/flush.h"
#include "rsc/library.h"
#include "tools/bin_io.h"
#include "tools/file_spec.h"

namespace qrx {

namespace {

constexpr std::string_view kSearchVariable = "QV_RSRCPATH";
constexpr size_t kHandleTableStep = 10;

// Keeps the first failure of several steps that must all be taken.
void keepFirst(QrxStatus& first, QrxStatus next) {
    if (first == QRX_SUCCESS) first = next;
}

RscHandleSlot& freeSlot() {
    std::deque<RscHandleSlot>& slots = rsc_library().slots;
    if (slots.empty()) slots.emplace_back();
    size_t index = 1;
    while (index < slots.size() && slots[index].file) ++index;
    if (index == slots.size()) slots.resize(index + kHandleTableStep);
    slots[index].handle = static_cast<RscFileHandle>(index);
    return slots[index];
}

// The owner's slot on the file at this path, else anyone's.
RscHandleSlot* slotOnPath(std::string_view path, const RscOwner& owner) {
    const std::optional<FileId> id = path_id(path);
    RscHandleSlot* found = nullptr;
    for (RscHandleSlot& slot : rsc_library().slots) {
        if (slot.file && slot.file->stream.id() == id && (!found || slot.owner == &owner)) found = &slot;
    }
    return found;
}

bool isWriteDenied(const RscFileRecord& file, const RscOwner& owner) {
    const std::deque<RscHandleSlot>& slots = rsc_library().slots;
    return std::any_of(slots.begin(), slots.end(), [&](const RscHandleSlot& slot) {
        return slot.file.get() == &file && slot.owner != &owner && slot.has(kRscDenyWrite);
    });
}

bool isLockedByAnother(std::string_view path) {
    File file;
    return path_isRegularFile(path) && !file.open(path, OpenMode::Update) && file.lockForWriting();
}

// A stream that cannot be opened leaves its own code in qrxErrno.
QrxStatus asOpenFailure(QrxStatus status) {
    if (status != QRXERR_OPENFAILED) return status;
    qrxErrno = status;
    return QRXERR_NOTRSCFILE;
}

QrxStatus readNewFile(const RscHandleSlot& slot, std::string_view path, RscTypeFilter filter) {
    if (!path_isRegularFile(path)) return QRXERR_NOTRSCFILE;
    RscStream& stream = slot.file->stream;
    QrxStatus status = stream.open(path, path_allows(path, Access::ReadWrite));
    if (status == QRX_SUCCESS && slot.has(kRscWrite)) status = stream.beginWriting();
    if (status != QRX_SUCCESS) return asOpenFailure(status);
    status = rsc_readTypeTable(*slot.file);
    return status != QRX_SUCCESS ? status : rsc_indexTypes(slot, filter);
}

Result<RscHandleSlot*> openNew(std::string_view path, u32 mode, RscOwner& owner, RscTypeFilter filter) {
    RscHandleSlot& slot = freeSlot();
    slot = {slot.handle, std::make_shared<RscFileRecord>(), &owner, 1, mode};
    if (QrxStatus status = readNewFile(slot, path, filter)) {
        slot = {};
        return status;
    }
    rsc_trace(RscTrace::Opens, "DBG1 - openFile           - rfHandle = %3d, mode = 0x%08X\n", slot.handle, mode);
    return &slot;
}

Result<RscHandleSlot*> openAgain(RscHandleSlot& found, u32 mode, RscOwner& owner, RscTypeFilter filter) {
    const bool own = found.owner == &owner;
    if (own && found.has(kRscSearchFirst) && (mode & kRscSearchFirst)) return QRXERR_DUPLICATE;
    if (mode & kRscWrite) {
        if (isWriteDenied(*found.file, owner)) return QRXERR_FILEREADONLY;
        if (QrxStatus status = found.file->stream.beginWriting()) return asOpenFailure(status);
    }
    if (QrxStatus status = rsc_indexTypes(found, filter)) return status;

    RscHandleSlot& slot = own ? found : freeSlot();
    if (own) {
        if ((mode & kRscWrite) && !slot.has(kRscWrite)) slot.mode = (slot.mode | kRscWrite) & ~u32{kRscNoFlush};
        slot.mode |= mode & kRscStub;
        ++slot.openCount;
    } else {
        slot = {slot.handle, found.file, &owner, 1, mode};
    }
    rsc_trace(RscTrace::Opens, "DBG1 - openFile (dup %3d) - rfHandle = %3d, mode = 0x%08X\n", found.handle, slot.handle,
              mode);
    return &slot;
}

std::vector<RscFileHandle>& ownerListOf(const RscHandleSlot& slot) {
    return slot.has(kRscSearchFirst) ? slot.owner->firstSearched : slot.owner->handles;
}

Result<RscFileHandle> openAt(std::string_view path, u32 mode, RscOwner& owner, RscTypeFilter filter) {
    if (mode & kRscWrite) filter.reset();
    RscHandleSlot* const found = slotOnPath(path, owner);
    const Result<RscHandleSlot*> slot =
        found ? openAgain(*found, mode, owner, filter) : openNew(path, mode, owner, filter);
    if (!slot) return slot.status();
    std::vector<RscFileHandle>& list = ownerListOf(**slot);
    list.insert(list.begin(), (*slot)->handle);
    return (*slot)->handle;
}

// The bytes of a direct add that was never ended belong to nothing.
void abandonPendingAdd(const RscHandleSlot& slot) {
    std::optional<RscPendingAdd>& pending = rsc_library().pendingAdd;
    if (!pending || pending->handle != slot.handle) return;
    slot.file->addHole({pending->dataOffset, slot.file->stream.length() - pending->dataOffset});
    pending.reset();
}

QrxStatus closeLastOpen(RscHandleSlot& slot) {
    RscFileRecord& file = *slot.file;
    const bool isLastUser = slot.file.use_count() == 1;
    abandonPendingAdd(slot);

    // Another owner's direct add keeps the file as it is; that owner's close will flush it.
    const bool tidy = !slot.has(kRscNoFlush) && !rsc_isAddPending(file);
    QrxStatus status = tidy ? rsc_flushFile(slot.handle) : QRX_SUCCESS;
    rsc_freeHandleResources(slot.handle);
    if (status == QRXERR_RSCINUSE) status = rsc_flushFile(slot.handle);  // an alias list to be replaced was loaded
    if (isLastUser) {
        if (tidy && status == QRX_SUCCESS && !file.holes.empty()) status = rsc_compressFile(slot.handle).status();
        keepFirst(status, file.stream.close());
    }
    rsc_trace(RscTrace::Closes, "DBG2 - closeFile          - rfHandle = %3d\n", slot.handle);
    slot = {};
    return status;
}

bool isInScope(const RscHandleSlot& slot, RscCloseScope scope, const RscOwner& owner) {
    switch (scope) {
    case RscCloseScope::All: return slot.owner == &owner;
    case RscCloseScope::FirstSearched: return slot.has(kRscSearchFirst);
    case RscCloseScope::Group: return slot.has(kRscInGroup);
    }
    return false;
}

QrxStatus closeDownTo(const RscHandleSlot& slot, u32 opensLeft) {
    QrxStatus status = QRX_SUCCESS;
    while (slot.openCount > opensLeft) keepFirst(status, rsc_closeFile(slot.handle));
    return status;
}

}  // namespace

Result<std::string> rsc_findFile(std::string_view name, u32 findFlags) {
    FoundFile found = fileSpec_find({.name = name, .variables = kSearchVariable, .flags = findFlags});
    if (found.status != QRX_SUCCESS && found.status != QRX_ONLYREADABLE) return found.status;
    return std::move(found.path);
}

bool rsc_isResourceFile(std::string_view name) {
    const Result<std::string> path = rsc_findFile(name);
    File file;
    RscFileHeader header;
    return path && !file.open(*path, OpenMode::Update) &&
           file.readAt(0, writableBytesOf(header)).count == sizeof header && header.hasMagic();
}

QrxStatus rsc_createFileForPlatform(std::string_view path, std::string_view ident, u32 applicationVersion,
                                    DataFormatId platform) {
    if (rsc_handleOfPath(path)) return QRXERR_DUPLICATE;
    const std::optional<RscFileHeader> header = rsc_makeHeader(ident, applicationVersion, platform);
    if (!header) return QRXERR_UNKNOWNPLATFORM;
    if (isLockedByAnother(path)) return QRXERR_FILEREADONLY;

    File file;
    if (const SystemError error = file.open(path, OpenMode::Create)) {
        return error.number == EACCES || error.number == EROFS ? QRXERR_FILEREADONLY : QRXERR_NOTRSCFILE;
    }
    if (binIO_writeAt(bytesOf(*header), file, 0) == QRX_SUCCESS && !file.close()) return QRX_SUCCESS;
    if (path_isRegularFile(path)) static_cast<void>(path_remove(path));
    return QRXERR_WRITEFAILED;
}

Result<RscFileHandle> rsc_openFileEx(std::string_view name, u32 mode, RscOwner& owner, RscTypeFilter filter) {
    if (name.empty()) name = owner.defaultFileName;
    if (name.empty()) return QRXERR_RSCFILENOTFOUND;
    const Result<std::string> path = rsc_findFile(name);
    if (!path) return path.status();
    return openAt(*path, mode, owner, filter);
}

Result<RscFileHandle> rsc_openPath(std::string_view path, u32 mode) {
    // In full, so that a dormant file is found again from any directory.
    const std::string directory = path_isAbsolute(path) ? "" : path_currentDirectory().value_or("");
    return openAt(path_join(directory, path), mode, rsc_getDefaultOwner(), std::nullopt);
}

std::optional<RscFileHandle> rsc_handleOfPath(std::string_view path) {
    const RscHandleSlot* slot = slotOnPath(path, rsc_getDefaultOwner());
    return slot ? std::optional(slot->handle) : std::nullopt;
}

QrxStatus rsc_closeFile(RscFileHandle handle) {
    RscHandleSlot* slot = rsc_slotOf(handle);
    if (!slot) return QRX_SUCCESS;
    std::vector<RscFileHandle>& list = ownerListOf(*slot);
    if (const auto node = std::find(list.begin(), list.end(), handle); node != list.end()) list.erase(node);

    if (slot->openCount == 1) return closeLastOpen(*slot);
    rsc_trace(RscTrace::Closes, "DBG2 - closeFile(app dup) - rfHandle = %3d\n", handle);
    --slot->openCount;
    return QRX_SUCCESS;
}

QrxStatus rsc_closeOwnerFiles(RscCloseScope scope, RscOwner& owner) {
    QrxStatus status = QRX_SUCCESS;
    for (const RscHandleSlot& slot : rsc_library().slots) {
        if (isInScope(slot, scope, owner)) keepFirst(status, closeDownTo(slot, slot.has(kRscStub) ? 1 : 0));
    }
    return status;
}

QrxStatus rsc_closeAll() {
    RscLibrary& library = rsc_library();
    QrxStatus status = QRX_SUCCESS;
    for (const RscHandleSlot& slot : library.slots) keepFirst(status, closeDownTo(slot, 0));
    library.slots.clear();
    library.lastDormant = 0;
    return status;
}

QrxStatus rsc_shutdown() {
    const QrxStatus status = rsc_closeAll();
    rsc_releaseCache();
    return status;
}

QrxStatus rsc_setFileEnabled(RscFileHandle handle, bool enabled) {
    RscHandleSlot* slot = rsc_slotOf(handle);
    if (!slot) return QRXERR_BADHANDLE;
    slot->mode = enabled ? slot->mode & ~u32{kRscNotSearchable} : slot->mode | kRscNotSearchable;
    return QRX_SUCCESS;
}

}  // namespace qrx
