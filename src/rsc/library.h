// What the resource library keeps about the files that are open. For the library's own sources.
#pragma once

#include <bitset>
#include <deque>
#include <map>
#include <memory>
#include <unordered_map>
#include <vector>

#include "rsc/cache.h"
#include "rsc/definitions.h"
#include "rsc/format.h"
#include "rsc/index.h"
#include "rsc/list_segments.h"
#include "rsc/load.h"
#include "rsc/stream.h"
#include "rsc/trace.h"

namespace qrx {

struct RscArea {
    u32 offset;
    u32 size;

    u64 end() const { return u64{offset} + size; }
};

// One type of an open file.
struct RscClassDesc {
    RscClassDesc(u32 code, RscStream& stream, RscAliasForm form) : type(code), index(stream, form) {}

    u32 type;
    RscIndex index;
    u32 indexOffset = 0;  // of the array that was last written, which is a hole while `indexChanged`
    u32 recordCount = 0;
    bool deleted = false;
    bool indexed = true;  // a filter has not left it out
    bool indexChanged = false;
    bool aliasListChanged = false;
    std::vector<RscIndexEntry> removed;  // since the last flush

    RscArea indexArea() const { return {indexOffset, recordCount * u32{sizeof(RscIndexRecord)}}; }
};

// A type with the records of its index array.
struct RscStoredIndex {
    RscClassDesc* desc;
    std::vector<RscIndexRecord> records;
};

// One open file, shared by the handles of all its owners.
struct RscFileRecord {
    RscStream stream;
    RscHeaderFields header;  // its type table is none once that has become a hole
    bool foreign = false;    // the data is not in the native layout
    bool typeTableDirty = false;
    u64 indexedBytes = 0;  // of resource data, in the types that have been indexed

    std::deque<RscClassDesc> classes;  // in the order of the type table
    std::unordered_map<u32, RscClassDesc*> classesByType;
    std::vector<RscArea> holes;
    std::unordered_map<u32, Result<RscConversion>> programs;  // by type
    std::map<std::pair<u32, i32>, RscSegmentedList> lists;    // by type and id

    const DataProps& layout() const { return foreign ? header.layout : dataFmt_nativeProps(); }
    RscAliasForm aliasForm() const { return header.hasAliasLists() ? RscAliasForm::InList : RscAliasForm::InRecord; }
    RscArea typeTableArea() const {
        return {header.typeTable.offset, header.typeTable.count * u32{sizeof(RscClassEntry)}};
    }

    // An offset of 0 stands for no area.
    void addHole(RscArea area);

    // Makes the type table a hole, and notes that the file needs a new one.
    void freeTypeTable();
};

struct RscHandleSlot {
    RscFileHandle handle = kAnyRscFile;
    std::shared_ptr<RscFileRecord> file;  // null: the slot is free
    RscOwner* owner = nullptr;
    u32 openCount = 0;
    u32 mode = 0;

    bool has(RscOpenMode bit) const { return (mode & bit) != 0; }
};

struct RscLoadedKey {
    FileId file;
    u32 type;
    i32 id;
    std::string alias;

    auto operator<=>(const RscLoadedKey&) const = default;
};

struct RscPendingAdd {
    RscFileHandle handle;
    u32 type;
    i32 id;
    std::string alias;
    u32 dataOffset;
};

struct RscLibrary {
    RscOwner defaultOwner;
    std::deque<RscHandleSlot> slots;  // by handle; the first is never used
    size_t openStreams = 0;
    size_t lastDormant = 0;  // the slot at which the search for the next begins

    std::map<RscLoadedKey, RscLoadedEntry> loaded;
    std::unordered_map<const u8*, RscLoadedEntry*> loadedByData;
    std::deque<RscIndexBlock*> cleanBlocks;  // those that are loaded and hold no changes, oldest first
    std::optional<RscPendingAdd> pendingAdd;
    RscReadCache cache;
    size_t countedBytes = 0;
    std::bitset<kRscTraceFlagCount> traceFlags;
};

RscLibrary& rsc_library();

// These answer null for a bad handle.
RscHandleSlot* rsc_slotOf(RscFileHandle handle);
RscFileRecord* rsc_fileOf(RscFileHandle handle);

// Deleted or not; null when the file never had the type.
RscClassDesc* rsc_findClass(RscFileHandle handle, u32 type);
RscClassDesc& rsc_addClass(RscFileRecord& file, u32 type);

// Whether a direct add is appending to the file.
bool rsc_isAddPending(const RscFileRecord& file);

// The owner's handles in the order in which they are searched.
std::vector<RscFileHandle> rsc_searchOrder(const RscOwner& owner);

// Leaves a failure in qrxErrno.
template <typename Value>
Result<Value> rsc_noteFailure(Result<Value> result) {
    if (!result) qrxErrno = result.status();
    return result;
}

// The registry of loaded resources finds an entry by its alias and by its address, so it must hear when those change.
RscLoadedKey rsc_loadedKeyOf(const RscFileRecord& file, u32 type, const RscIndexEntry& entry);
void rsc_renameLoaded(const RscFileRecord& file, u32 type, const RscIndexEntry& old, const RscAlias& alias);
[[nodiscard]] bool rsc_resizeLoaded(RscLoadedEntry& loaded, size_t size);

// Whether a resource of that id is loaded, under any alias.
bool rsc_isIdLoaded(const RscFileRecord& file, u32 type, i32 id);

}  // namespace qrx
