#include "rsc/change.h"

#include "rsc/edit.h"
#include "rsc/flush.h"

namespace qrx {

namespace {

enum class AliasUse { Exclusive, Shared };

QrxStatus checkWritable(RscFileHandle handle) {
    const RscHandleSlot* slot = rsc_slotOf(handle);
    if (!slot) return QRXERR_BADHANDLE;
    if (!slot->has(kRscWrite)) return QRXERR_NOTWRITABLE;
    return rsc_isAddPending(*slot->file) ? QRXERR_DIRECTADDPENDING : QRX_SUCCESS;
}

// Makes one change through a handle that may write, and flushes if the handle asks for that.
template <typename Change>
QrxStatus change(RscFileHandle handle, Change apply) {
    if (QrxStatus status = checkWritable(handle)) return status;
    const RscHandleSlot& slot = *rsc_slotOf(handle);
    if (QrxStatus status = apply(slot)) return status;
    return slot.has(kRscFlushAlways) ? rsc_flushFile(handle) : QRX_SUCCESS;
}

bool isTaken(RscFileHandle handle, u32 type, i32 id, std::string_view alias, AliasUse use) {
    RscClassDesc* desc = rsc_findClass(handle, type);
    if (!desc) return false;
    RscIndex& index = desc->index;
    return index.find(id, alias) ||
           (use == AliasUse::Exclusive && !alias.empty() && index.aliases().contains(index.storable(alias)));
}

QrxStatus add(RscFileHandle handle, u32 type, i32 id, ByteView data, std::string_view alias, AliasUse use) {
    return change(handle, [&](const RscHandleSlot& slot) {
        return isTaken(handle, type, id, alias, use) ? QRXERR_DUPLICATE
                                                     : rsc_storeResource(slot, type, id, alias, data);
    });
}

// Whether a resource other than the one that a search for `id` finds has the alias.
bool anotherCarries(RscIndex& index, i32 id, std::string_view alias) {
    const Result<RscAlias> carried = index.aliases().find(index.storable(alias), std::nullopt);
    if (!carried) return carried.status() == QRXERR_AMBIGUOUSALIAS;
    const RscIndexEntry* entry = index.findById(id);
    return !entry || entry->alias != *carried;
}

Result<RscData> resize(RscData data, size_t size) {
    RscLoadedEntry* loaded = rsc_entryOfData(data);
    if (!loaded) return QRXERR_NOTLOADED;
    if (!rsc_slotOf(rsc_actingHandleOf(*loaded))->has(kRscWrite)) return QRXERR_NOTWRITABLE;
    if (size != loaded->data.size()) {
        if (loaded->users.size() > 1) return QRXERR_RSCINUSE;
        if (!rsc_resizeLoaded(*loaded, size)) return QRXERR_RSCNOMEMORY;
    }
    return loaded->data.view();
}

}  // namespace

QrxStatus rsc_add(RscFileHandle handle, u32 type, i32 id, ByteView data, std::string_view alias) {
    return add(handle, type, id, data, alias, AliasUse::Exclusive);
}

QrxStatus rsc_addByAlias(RscFileHandle handle, u32 type, i32 id, ByteView data, std::string_view alias) {
    return alias.empty() ? QRXERR_EMPTYALIAS : add(handle, type, id, data, alias, AliasUse::Shared);
}

QrxStatus rsc_write(RscData data) {
    RscLoadedEntry* loaded = rsc_entryOfData(data);
    if (!loaded) return QRXERR_NOTLOADED;
    return change(rsc_actingHandleOf(*loaded),
                  [&](const RscHandleSlot& slot) { return rsc_rewriteResource(slot, *loaded); });
}

Result<RscData> rsc_resize(RscData data, size_t size) { return rsc_noteFailure(resize(data, size)); }

QrxStatus rsc_changeAlias(RscFileHandle handle, u32 type, i32 id, std::string_view alias) {
    return change(handle, [&](const RscHandleSlot& slot) {
        RscClassDesc* desc = rsc_findClass(handle, type);
        if (!desc) return QRXERR_RSCNOTFOUND;
        return anotherCarries(desc->index, id, alias) ? QRXERR_DUPLICATE : rsc_giveAlias(slot, type, id, alias);
    });
}

QrxStatus rsc_setAliasEntry(RscFileHandle handle, u32 type, i32 id, const RscAlias& alias) {
    if (!alias) return QRXERR_BADARG;
    return change(handle, [&](const RscHandleSlot& slot) { return rsc_giveAlias(slot, type, id, alias->text); });
}

QrxStatus rsc_deleteByAlias(RscFileHandle handle, u32 type, i32 id, std::string_view alias) {
    return change(handle, [&](const RscHandleSlot& slot) { return rsc_removeResource(slot, type, id, alias); });
}

Result<RscRawAdd> rsc_beginRawAdd(RscFileHandle handle, u32 type, i32 id, std::string_view alias) {
    std::optional<RscPendingAdd>& pending = rsc_library().pendingAdd;
    if (pending) return QRXERR_DIRECTADDPENDING;
    if (QrxStatus status = checkWritable(handle)) return status;
    if (isTaken(handle, type, id, alias, AliasUse::Exclusive)) return QRXERR_DUPLICATE;

    RscStream& stream = rsc_fileOf(handle)->stream;
    pending = {handle, type, id, std::string(alias), stream.length()};
    return RscRawAdd{&stream, stream.length()};
}

QrxStatus rsc_endRawAdd() {
    const std::optional<RscPendingAdd> added = std::exchange(rsc_library().pendingAdd, std::nullopt);
    if (!added) return QRXERR_BADCACHESIZE;
    return rsc_addIndexEntry(added->handle, added->type, added->id, added->alias, added->dataOffset,
                             rsc_getFileSize(added->handle) - added->dataOffset);
}

QrxStatus rsc_addIndexEntry(RscFileHandle handle, u32 type, i32 id, std::string_view alias, u32 dataOffset,
                            u32 dataSize) {
    return change(handle, [&](const RscHandleSlot& slot) {
        if (dataOffset < sizeof(RscHeaderFields) || u64{dataOffset} + dataSize > slot.file->stream.length()) {
            return QRXERR_BADARG;
        }
        if (isTaken(handle, type, id, alias, AliasUse::Shared)) return QRXERR_DUPLICATE;
        return rsc_enterResource(slot, type, id, alias, dataOffset, dataSize);
    });
}

QrxStatus rsc_addDataDefResource(RscFileHandle handle, u32 type) {
    return change(handle, [&](const RscHandleSlot& slot) { return rsc_storeDefinition(slot, type); });
}

QrxStatus rsc_flushAliasList(RscFileHandle handle, u32 type, const RscAliasTree& tree) {
    return change(handle, [&](const RscHandleSlot& slot) { return rsc_storeAliasList(slot, type, tree); });
}

}  // namespace qrx
