#include "rsc/directory.h"

#include <algorithm>
#include <functional>

#include "tools/sort.h"

namespace qrx {

namespace {

bool liesInside(const RscFileRecord& file, u32 offset, u64 size) {
    return size == 0 || (offset >= sizeof(RscHeaderFields) && offset + size <= file.stream.length());
}

bool isForeign(const RscHeaderFields& header) {
    return header.magic == kRscMagic5 && header.platform != DataFormatId::Version4 &&
           header.platform != DataFormatId::Native && header.layout != dataFmt_nativeProps();
}

bool isWanted(u32 type, RscTypeFilter filter) {
    return !filter || type == kAliasListType || type == kDataDefType ||
           std::find(filter->begin(), filter->end(), type) != filter->end();
}

// Areas that overlap could make a small file stand for any amount of data, so their sum must fit the file too.
bool areSound(RscFileRecord& file, std::span<const RscIndexRecord> records) {
    for (const RscIndexRecord& record : records) {
        if (record.isDeleted()) continue;
        if (!liesInside(file, record.dataOffset, record.dataSize)) return false;
        file.indexedBytes += record.dataSize;
    }
    const auto byId = [](const RscIndexRecord& first, const RscIndexRecord& second) { return first.id < second.id; };
    return file.indexedBytes <= file.stream.length() && std::is_sorted(records.begin(), records.end(), byId);
}

void enterVersion4Aliases(RscIndex& index, std::span<const RscIndexRecord> records) {
    for (const RscIndexRecord& record : records) {
        const std::string_view text = record.alias.text();
        if (!record.isDeleted() && !text.empty()) rsc_addAliasToTable(index.aliases(), text, record.id, 0);
    }
}

// Whether each record that claims an alias has an entry of the list to itself.
bool aliasesResolve(const RscIndex& index, std::span<const RscIndexRecord> records) {
    std::vector<const RscAliasEntry*> taken;
    for (const RscIndexRecord& record : records) {
        if (record.isDeleted() || record.alias.reference().length == 0) continue;
        const RscAlias alias = index.entryOf(record).alias;
        if (!alias || alias->text.empty()) return false;
        taken.push_back(alias.get());
    }
    sort_quick(taken, std::less());
    return std::adjacent_find(taken.begin(), taken.end()) == taken.end();
}

// A type may lack its list: the resource compiler adds the lists to a file whose records it has already written.
QrxStatus rsc_loadAliasList(RscFileHandle handle, const RscStoredIndex& stored) {
    const auto& [desc, records] = stored;
    rsc_trace(RscTrace::AliasLists, "Processing aliases for typeid 0x%08X...\n", desc->type);
    const std::optional<RscFound> found = rsc_findEntry(handle, {kAliasListType, static_cast<i32>(desc->type)});
    if (!found) return QRX_SUCCESS;

    const Result<RscBlock> list = rsc_readResource(handle, kAliasListType, found->entry);
    if (!list || rsc_decodeAliasList(desc->index.aliases(), list->view()) != QRX_SUCCESS) return QRXERR_NOTRSCFILE;
    desc->index.assign(desc->indexOffset, records);  // a search for a list may have loaded a block of this very index
    return aliasesResolve(desc->index, records) ? QRX_SUCCESS : QRXERR_NOTRSCFILE;
}

Result<std::vector<RscStoredIndex>> readWantedIndexes(RscFileRecord& file, RscTypeFilter filter) {
    std::vector<RscStoredIndex> indexes;
    for (RscClassDesc& desc : file.classes) {
        if (desc.indexed || !isWanted(desc.type, filter)) continue;
        auto records = rsc_readIndexRecords(file.stream, desc.indexOffset, desc.recordCount);
        if (!records || !areSound(file, *records)) return QRXERR_NOTRSCFILE;
        indexes.push_back({&desc, std::move(*records)});
    }
    return indexes;
}

QrxStatus enterAliases(const RscHandleSlot& slot, const std::vector<RscStoredIndex>& indexes) {
    for (const RscStoredIndex& stored : indexes) {
        if (slot.file->aliasForm() == RscAliasForm::InRecord) {
            enterVersion4Aliases(stored.desc->index, stored.records);
        } else if (QrxStatus status = rsc_loadAliasList(slot.handle, stored)) {
            return status;
        }
    }
    return QRX_SUCCESS;
}

}  // namespace

QrxStatus rsc_readTypeTable(RscFileRecord& file) {
    if (file.stream.readAt(0, writableBytesOf(file.header)) != QRX_SUCCESS || !file.header.hasMagic()) {
        return QRXERR_NOTRSCFILE;
    }
    file.foreign = isForeign(file.header);

    const RscTablePlace place = file.header.typeTable;
    const u64 tableSize = u64{place.count} * sizeof(RscClassEntry);
    if (!liesInside(file, place.offset, tableSize)) return QRXERR_NOTRSCFILE;
    std::vector<u8> table(tableSize);
    if (!table.empty() && file.stream.readAt(place.offset, table) != QRX_SUCCESS) return QRXERR_NOTRSCFILE;

    u64 indexBytes = 0;
    for (const RscClassEntry& entry : ByteView(table).records<RscClassEntry>()) {
        if (file.classesByType.contains(entry.type)) return QRXERR_NOTRSCFILE;
        RscClassDesc& desc = rsc_addClass(file, entry.type);
        desc.deleted = entry.isDeleted();
        if (desc.deleted) continue;

        const u64 size = u64{entry.recordCount} * sizeof(RscIndexRecord);
        indexBytes += size;
        if (!liesInside(file, entry.indexOffset, size) || indexBytes > file.stream.length()) return QRXERR_NOTRSCFILE;
        desc.indexOffset = entry.indexOffset;
        desc.recordCount = entry.recordCount;
        desc.indexed = false;
    }
    return QRX_SUCCESS;
}

QrxStatus rsc_indexTypes(const RscHandleSlot& slot, RscTypeFilter filter) {
    const Result<std::vector<RscStoredIndex>> indexes = readWantedIndexes(*slot.file, filter);
    if (!indexes) return indexes.status();

    // The alias lists are resources themselves, so every index must stand before the first of them is read.
    for (const auto& [desc, records] : *indexes) desc->index.assign(desc->indexOffset, records);
    const QrxStatus status = enterAliases(slot, *indexes);
    for (const auto& [desc, records] : *indexes) {
        desc->indexed = status == QRX_SUCCESS;
        if (!desc->indexed) desc->index.clear();  // an earlier open with a filter still has the file
    }
    return status;
}

}  // namespace qrx
