#include "rsc/flush.h"

#include <cstddef>

#include "rsc/edit.h"

namespace qrx {

namespace {

QrxStatus writeIndex(RscFileRecord& file, RscClassDesc& desc) {
    std::vector<RscIndexRecord> records;
    records.reserve(desc.index.liveCount());
    const auto collect = [&](const RscIndexEntry& entry) { records.push_back(desc.index.recordOf(entry)); };
    if (QrxStatus status = desc.index.forEach(collect)) return status;

    const u32 offset = file.stream.length();
    if (QrxStatus status = file.stream.append(bytesOfAll(records))) return status;
    desc.index.assign(offset, records);
    desc.indexOffset = offset;
    desc.recordCount = static_cast<u32>(records.size());
    desc.indexChanged = false;
    desc.removed.clear();
    file.freeTypeTable();  // one that was written in the meantime leads to the old array
    return QRX_SUCCESS;
}

QrxStatus flushClass(const RscHandleSlot& slot, RscClassDesc& desc) {
    if (!desc.indexChanged) return QRX_SUCCESS;
    if (desc.aliasListChanged && !desc.deleted && slot.file->aliasForm() == RscAliasForm::InList) {
        if (QrxStatus status = rsc_storeAliasList(slot, desc.type, desc.index.aliases())) return status;
    }
    desc.aliasListChanged = false;
    return writeIndex(*slot.file, desc);
}

// Storing an alias list changes these two types, also after their own turn.
RscClassDesc* changedHelperClass(RscFileHandle handle) {
    for (const u32 type : {kAliasListType, kDataDefType}) {
        if (RscClassDesc* desc = rsc_findClass(handle, type); desc && desc->indexChanged) return desc;
    }
    return nullptr;
}

}  // namespace

QrxStatus rsc_flushFile(RscFileHandle handle) {
    const RscHandleSlot* slot = rsc_slotOf(handle);
    if (!slot) return QRXERR_BADHANDLE;
    RscFileRecord& file = *slot->file;
    if (rsc_isAddPending(file)) return QRXERR_DIRECTADDPENDING;

    for (size_t index = 0, count = file.classes.size(); index < count; ++index) {
        if (QrxStatus status = flushClass(*slot, file.classes[index])) return status;
    }
    while (RscClassDesc* desc = changedHelperClass(handle)) {
        if (QrxStatus status = flushClass(*slot, *desc)) return status;
    }
    return file.typeTableDirty ? rsc_writeTypeTable(handle, kRscAppend) : file.stream.drain();
}

QrxStatus rsc_flushClass(RscFileHandle handle, u32 type) {
    const RscHandleSlot* slot = rsc_slotOf(handle);
    if (!slot) return QRXERR_BADHANDLE;
    if (rsc_isAddPending(*slot->file)) return QRXERR_DIRECTADDPENDING;
    RscClassDesc* desc = rsc_findClass(handle, type);
    return desc ? flushClass(*slot, *desc) : QRXERR_TYPENOTFOUND;
}

QrxStatus rsc_freeTypeTable(RscFileHandle handle) {
    RscFileRecord* file = rsc_fileOf(handle);
    if (!file) return QRXERR_BADHANDLE;
    file->freeTypeTable();
    return QRX_SUCCESS;
}

QrxStatus rsc_writeTypeTable(RscFileHandle handle, std::optional<u32> offset) {
    RscFileRecord* file = rsc_fileOf(handle);
    if (!file) return QRXERR_BADHANDLE;
    std::vector<RscClassEntry> table;
    for (const RscClassDesc& desc : file->classes) {
        if (!desc.deleted) table.push_back({0, desc.type, desc.recordCount, desc.indexOffset});
    }
    if (!offset) file->freeTypeTable();

    RscStream& stream = file->stream;
    RscTablePlace place;
    if (!table.empty()) {
        place = {offset.value_or(stream.length()), static_cast<u32>(table.size())};
        if (QrxStatus status = stream.writeAt(place.offset, bytesOfAll(table))) return status;
    }
    if (QrxStatus status = stream.writeAt(offsetof(RscHeaderFields, typeTable), bytesOf(place))) return status;
    file->header.typeTable = place;
    file->typeTableDirty = false;
    return QRX_SUCCESS;
}

}  // namespace qrx
