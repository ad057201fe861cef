/*
 * Finds resources through the indexes of open files and answers with copies of index entries, so
 * that nothing is loaded. Searches by key end in findLive, which answers live entries only;
 * rsc_findEntry sends them to one file or, with kAnyRscFile, through the owner's files in search
 * order. Lookups by plain id or position ask the index of one class directly. The class map may
 * instead read the stored index records again.
 */
#include "rsc/search.h"

#include "rsc/library.h"
#include "tools/sort.h"

namespace qrx {

namespace {

// Without an id, the alias is brought to its storable form and looked up to learn the id. With
// both, the two must match. An empty alias beside an id counts as not given, so {type, 5} takes
// the lookup by id alone.
const RscIndexEntry* findLive(RscIndex& index, const RscKey& key) {
    if (!key.id) {
        const Result<RscAlias> alias = index.aliases().find(index.storable(key.alias), std::nullopt);
        return alias ? index.find((*alias)->id, key.alias) : nullptr;
    }
    if (!key.alias.empty()) return index.find(*key.id, key.alias);
    const RscIndexEntry* entry = index.findById(*key.id);
    // The lookup by id may also answer an entry marked as deleted, which a search for live
    // resources must drop.
    return entry && !entry->deleted ? entry : nullptr;
}

std::optional<RscIndexEntry> copyOf(const RscIndexEntry* entry) { return entry ? std::optional(*entry) : std::nullopt; }

std::optional<RscFound> findInFile(RscFileHandle handle, const RscKey& key) {
    RscClassDesc* desc = rsc_findClass(handle, key.type);
    const RscIndexEntry* entry = desc ? findLive(desc->index, key) : nullptr;
    return entry ? std::optional(RscFound{handle, *entry}) : std::nullopt;
}

std::optional<RscIndexEntry> entryOf(const std::optional<RscFound>& found) {
    return copyOf(found ? &found->entry : nullptr);
}

// A class that is not indexed is read as zero records and gives an empty list, not an error.
Result<std::vector<RscIndexEntry>> storedEntries(RscFileRecord& file, const RscClassDesc& desc) {
    const auto records = rsc_readIndexRecords(file.stream, desc.indexOffset, desc.indexed ? desc.recordCount : 0);
    if (!records) return records.status();
    std::vector<RscIndexEntry> entries;
    entries.reserve(records->size());
    for (const RscIndexRecord& record : *records) entries.push_back(desc.index.entryOf(record));
    return entries;
}

// The removed entries are gathered ahead of those in the index, so the sort is needed to bring
// them into the order of ids: removed 7 with 3 and 9 in the index gives 3, 7, 9.
Result<std::vector<RscIndexEntry>> changedEntries(RscClassDesc& desc) {
    std::vector<RscIndexEntry> entries = desc.removed;
    const auto collect = [&](const RscIndexEntry& entry) { entries.push_back(entry); };
    if (QrxStatus status = desc.index.forEach(collect)) return status;
    sort_quick(entries, [](const RscIndexEntry& first, const RscIndexEntry& second) { return first.id < second.id; });
    return entries;
}

}  // namespace

std::optional<RscFound> rsc_searchOwnerFiles(const RscKey& key, const RscOwner& owner) {
    for (const RscFileHandle handle : rsc_searchOrder(owner)) {
        const RscHandleSlot* slot = rsc_slotOf(handle);
        // Files marked as not searchable are passed over only here; a search that names such a
        // file by its handle still looks into it.
        if (!slot || slot->has(kRscNotSearchable)) continue;
        if (std::optional<RscFound> found = findInFile(handle, key)) return found;
    }
    return std::nullopt;
}

std::optional<RscFound> rsc_findEntry(RscFileHandle handle, const RscKey& key, const RscOwner& owner) {
    return handle == kAnyRscFile ? rsc_searchOwnerFiles(key, owner) : findInFile(handle, key);
}

std::optional<RscIndexEntry> rsc_findEntryByAlias(RscFileHandle handle, u32 type, std::string_view alias) {
    return entryOf(rsc_findEntry(handle, {type, std::nullopt, alias}));
}

// An empty alias is refused at once, because findLive would take it for a search by id alone and
// could answer a resource with some other alias.
std::optional<RscIndexEntry> rsc_findEntryByIdAndAlias(RscFileHandle handle, u32 type, i32 id, std::string_view alias) {
    return alias.empty() ? std::nullopt : entryOf(rsc_findEntry(handle, {type, id, alias}));
}

// Unlike rsc_findEntry, this keeps entries marked as deleted; a caller that wants live ones must
// look at the flag.
std::optional<RscIndexEntry> rsc_findIndexEntry(RscFileHandle handle, u32 type, i32 id) {
    RscClassDesc* desc = rsc_findClass(handle, type);
    return copyOf(desc ? desc->index.findById(id) : nullptr);
}

std::optional<RscIndexEntry> rsc_nthEntry(RscFileHandle handle, u32 type, u32 position) {
    RscClassDesc* desc = rsc_findClass(handle, type);
    return copyOf(desc ? desc->index.nth(position) : nullptr);
}

bool rsc_holds(RscFileHandle handle, u32 type, i32 id, std::string_view alias) {
    RscClassDesc* desc = rsc_findClass(handle, type);
    return desc && desc->index.find(id, alias);
}

// An id that only a deleted entry has still counts as taken, since rsc_findIndexEntry answers that
// entry too.
bool rsc_isIdFree(RscFileHandle handle, u32 type, i32 id) { return !rsc_findIndexEntry(handle, type, id); }

Result<i32> rsc_getRscIdByAlias(RscFileHandle handle, u32 type, std::string_view alias, const RscOwner& owner) {
    const std::optional<RscFound> found = rsc_findEntry(handle, {type, std::nullopt, alias}, owner);
    if (!found) return QRXERR_RSCNOTFOUND;
    return found->entry.id;
}

RscAlias rsc_getAliasById(RscFileHandle handle, u32 type, i32 id, std::optional<RscAliasKey> key) {
    RscClassDesc* desc = rsc_findClass(handle, type);
    return desc ? desc->index.onlyAliasOf(id, key) : nullptr;
}

Result<RscLocation> rsc_directLoadEx(RscFileHandle handle, u32 type, i32 id, const RscOwner& owner) {
    const std::optional<RscFound> found = rsc_findEntry(handle, {type, id}, owner);
    if (!found) return handle == kAnyRscFile ? QRXERR_RSCFILENOTFOUND : QRXERR_RSCNOTFOUND;
    // The stream comes from the file where the resource was found, as the caller's handle may be
    // kAnyRscFile.
    const Result<RscStream*> stream = rsc_getStream(found->handle);
    if (!stream) return stream.status();
    return RscLocation{found->handle, *stream, found->entry.dataOffset, found->entry.dataSize};
}

Result<RscClassMap> rsc_getClassMap(RscFileHandle handle) {
    RscFileRecord* file = rsc_fileOf(handle);
    if (!file) return QRXERR_BADHANDLE;
    RscClassMap map{file->header.platform};
    for (RscClassDesc& desc : file->classes) {
        // Once the index has changed in memory, the stored records no longer tell the whole state,
        // so the entries are then gathered from memory.
        auto entries = desc.indexChanged ? changedEntries(desc) : storedEntries(*file, desc);
        if (!entries) return entries.status();
        map.classes.push_back({desc.type, desc.deleted, std::move(*entries)});
    }
    return map;
}

}  // namespace qrx
