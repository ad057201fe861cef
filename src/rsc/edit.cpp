#include "rsc/edit.h"

namespace qrx {

namespace {

// Data in the layout of a file: the caller's own bytes, or a converted copy.
struct StoredForm {
    ByteView bytes;
    RscBlock copy;
};

Result<StoredForm> toStoredForm(const RscHandleSlot& slot, u32 type, ByteView data) {
    if (data.empty()) return QRXERR_ZEROSIZE;
    const Result<RscConversion> conversion = rsc_getConversion(slot.handle, type);
    if (!conversion) return conversion.status();
    if (!*conversion) return StoredForm{data};
    Result<RscBlock> converted = dataDef_convert(ConversionDirection::Store, data, **conversion);
    if (!converted) return converted.status();
    return StoredForm{converted->view(), std::move(*converted)};
}

// With a type's first change, its index array becomes a hole.
void freeIndexArray(RscFileRecord& file, RscClassDesc& desc) {
    if (!std::exchange(desc.indexChanged, true)) file.addHole(desc.indexArea());
}

void noteIndexChange(RscFileRecord& file, RscClassDesc& desc) {
    freeIndexArray(file, desc);
    file.freeTypeTable();
}

// Forgets what was worked out from a resource's old bytes.
void noteDataChange(RscFileRecord& file, u32 type, i32 id) {
    if (type == kDataDefType) file.programs.erase(static_cast<u32>(id));
    file.lists.erase({type, id});
}

}  // namespace

QrxStatus rsc_storeResource(const RscHandleSlot& slot, u32 type, i32 id, std::string_view alias, ByteView data) {
    const Result<StoredForm> stored = toStoredForm(slot, type, data);
    if (!stored) return stored.status();
    RscStream& stream = slot.file->stream;
    const u32 offset = stream.length();
    if (QrxStatus status = stream.append(stored->bytes)) return status;

    const QrxStatus status = rsc_enterResource(slot, type, id, alias, offset, stream.length() - offset);
    rsc_trace(RscTrace::Adds, "DBG8 - add                - fH = %3d, t = 0x%08X, id = %d, alias = %s\n", slot.handle,
              type, id, rsc_traceAlias(alias));
    return status;
}

QrxStatus rsc_enterResource(const RscHandleSlot& slot, u32 type, i32 id, std::string_view alias, u32 offset, u32 size) {
    RscFileRecord& file = *slot.file;
    RscClassDesc* const known = rsc_findClass(slot.handle, type);
    RscClassDesc& desc = known ? *known : rsc_addClass(file, type);
    const bool isFirst = desc.index.liveCount() == 0;
    if (QrxStatus status = desc.index.insert(id, alias, offset, size)) return status;

    noteIndexChange(file, desc);
    noteDataChange(file, type, id);
    desc.deleted = false;
    desc.aliasListChanged |= !alias.empty();

    // The resource is in the file with or without its definition, and the flush will tell of a write that failed.
    if (isFirst) static_cast<void>(rsc_storeDefinition(slot, type));
    return QRX_SUCCESS;
}

QrxStatus rsc_rewriteResource(const RscHandleSlot& slot, RscLoadedEntry& loaded) {
    RscFileRecord& file = *slot.file;
    const Result<StoredForm> stored = toStoredForm(slot, loaded.type, loaded.data.view());
    if (!stored) return stored.status();
    RscClassDesc& desc = *rsc_findClass(slot.handle, loaded.type);
    const RscIndexEntry* entry = desc.index.find(loaded.stored.id, rsc_aliasOfEntry(loaded.stored));
    if (!entry) return QRXERR_RSCNOTFOUND;

    noteDataChange(file, loaded.type, entry->id);
    if (stored->bytes.size() == entry->dataSize) return file.stream.writeAt(entry->dataOffset, stored->bytes);

    const u32 offset = file.stream.length();
    if (QrxStatus status = file.stream.append(stored->bytes)) return status;
    file.addHole({entry->dataOffset, entry->dataSize});
    noteIndexChange(file, desc);
    loaded.stored.dataOffset = offset;
    loaded.stored.dataSize = file.stream.length() - offset;
    desc.index.relocate(*entry, offset, loaded.stored.dataSize);
    return QRX_SUCCESS;
}

QrxStatus rsc_giveAlias(const RscHandleSlot& slot, u32 type, i32 id, std::string_view alias) {
    RscClassDesc* desc = rsc_findClass(slot.handle, type);
    if (!desc) return QRXERR_TYPENOTFOUND;
    RscIndex& index = desc->index;
    const RscIndexEntry* entry = index.findById(id);
    if (!entry || entry->deleted) return QRXERR_RSCNOTFOUND;
    if (const RscIndexEntry* holder = index.find(id, alias); holder && holder != entry) return QRXERR_DUPLICATE;

    const RscIndexEntry old = index.erase(*entry);
    if (QrxStatus status = index.insert(id, alias, old.dataOffset, old.dataSize)) return status;
    rsc_renameLoaded(*slot.file, type, old, index.find(id, alias)->alias);
    noteIndexChange(*slot.file, *desc);
    noteDataChange(*slot.file, type, id);
    desc->aliasListChanged = true;
    return QRX_SUCCESS;
}

QrxStatus rsc_removeResource(const RscHandleSlot& slot, u32 type, i32 id, std::string_view alias) {
    RscFileRecord& file = *slot.file;
    if (rsc_isIdLoaded(file, type, id)) return QRXERR_RSCINUSE;
    RscClassDesc* desc = rsc_findClass(slot.handle, type);
    if (!desc) return QRXERR_RSCNOTFOUND;
    const RscIndexEntry* entry = alias.empty() ? desc->index.findById(id) : desc->index.find(id, alias);
    if (!entry || entry->deleted) return QRXERR_RSCNOTFOUND;

    RscIndexEntry& removed = desc->removed.emplace_back(desc->index.erase(*entry));
    removed.deleted = true;
    freeIndexArray(file, *desc);
    file.addHole({removed.dataOffset, removed.dataSize});
    file.freeTypeTable();
    noteDataChange(file, type, id);
    desc->aliasListChanged |= removed.alias != nullptr;

    if (desc->index.liveCount() == 0) {
        desc->deleted = true;
        static_cast<void>(rsc_removeResource(slot, kAliasListType, static_cast<i32>(type), {}));  // it may have none
    }
    rsc_trace(RscTrace::Deletes, "DBG9 - delete             - fH = %3d, t = 0x%08X, id = %d, alias = %s\n", slot.handle,
              type, id, rsc_traceAlias(alias));
    return QRX_SUCCESS;
}

QrxStatus rsc_storeDefinition(const RscHandleSlot& slot, u32 type) {
    const auto id = static_cast<i32>(type);
    if (type == kDataDefType || rsc_findEntry(slot.handle, {kDataDefType, id})) return QRX_SUCCESS;
    const Result<DataDef> definition = rsc_definitionOf(slot.handle, type);
    if (!definition) return definition.status() == QRXERR_DATADEFNOTFOUND ? QRX_SUCCESS : definition.status();
    return rsc_storeResource(slot, kDataDefType, id, {}, dataDef_toResource(*definition));
}

QrxStatus rsc_storeAliasList(const RscHandleSlot& slot, u32 type, const RscAliasTree& tree) {
    const auto id = static_cast<i32>(type);
    const QrxStatus removal = rsc_removeResource(slot, kAliasListType, id, {});
    if (removal != QRX_SUCCESS && removal != QRXERR_RSCNOTFOUND) return removal;
    return rsc_storeResource(slot, kAliasListType, id, {}, rsc_encodeAliasList(tree));
}

}  // namespace qrx
