#include "rsc/flush.h"

#include <cstddef>

#include "rsc/compress.h"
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
    return file.typeTableDirty ? rsc_writeTypeTable(file, kRscAppend) : file.stream.drain();
}

QrxStatus rsc_flushClass(RscFileHandle handle, u32 type) {
    const RscHandleSlot* slot = rsc_slotOf(handle);
    if (!slot) return QRXERR_BADHANDLE;
    if (rsc_isAddPending(*slot->file)) return QRXERR_DIRECTADDPENDING;
    RscClassDesc* desc = rsc_findClass(handle, type);
    return desc ? flushClass(*slot, *desc) : QRXERR_TYPENOTFOUND;
}

void rsc_freeTypeTable(RscFileRecord& file) {
    const RscTablePlace place = std::exchange(file.header.typeTable, {});
    rsc_addFreeSpace(file, place.offset, place.count * u32{sizeof(RscClassEntry)});
    file.typeTableDirty = true;
}

QrxStatus rsc_writeTypeTable(RscFileRecord& file, std::optional<u32> offset) {
    std::vector<RscClassEntry> table;
    for (const RscClassDesc& desc : file.classes) {
        if (!desc.deleted) table.push_back({0, desc.type, desc.recordCount, desc.indexOffset});
    }
    if (!offset) rsc_freeTypeTable(file);

    RscTablePlace place;
    if (!table.empty()) {
        place = {offset.value_or(file.stream.length()), static_cast<u32>(table.size())};
        if (QrxStatus status = file.stream.writeAt(place.offset, bytesOfAll(table))) return status;
    }
    if (QrxStatus status = file.stream.writeAt(offsetof(RscHeaderFields, typeTable), bytesOf(place))) return status;
    file.header.typeTable = place;
    file.typeTableDirty = false;
    return QRX_SUCCESS;
}

}  // namespace qrx
