#include "rsc/query.h"

#include <algorithm>

#include "rsc/files.h"
#include "rsc/library.h"
#include "tools/numbers.h"

namespace qrx {

namespace {

using Item = RscQueryItem;

// The state bits that a handle reports as they were given at its open.
constexpr u32 kReportedModeBits = kRscWrite | kRscNoFlush | kRscSearchFirst;
constexpr u32 kReportedNotSearchable = 0x28;

template <typename Number>
RscAnswer number(Number value) {
    return {static_cast<i32>(value)};
}

RscAnswer text(std::string_view value, size_t room = kAnyRoom) { return {std::string(value.substr(0, room - 1))}; }

template <typename Element>
RscAnswer list(std::vector<Element> elements, size_t room) {
    elements.resize(std::min(elements.size(), room / sizeof(Element)));
    return {std::move(elements)};
}

// Questions about a type.

std::vector<RscFileHandle> filesMeantBy(RscFileHandle handle) {
    return handle == kAnyRscFile ? rsc_searchOrder(rsc_getDefaultOwner()) : std::vector{handle};
}

u32 liveCountOf(RscFileHandle handle, u32 type) {
    const RscClassDesc* desc = rsc_findClass(handle, type);
    return desc ? desc->index.liveCount() : 0;
}

u32 totalCountOf(RscFileHandle handle, u32 type) {
    u32 count = 0;
    for (const RscFileHandle file : filesMeantBy(handle)) count += liveCountOf(file, type);
    return count;
}

std::optional<RscFound> findAtPosition(RscFileHandle handle, u32 type, u32 position) {
    for (const RscFileHandle file : filesMeantBy(handle)) {
        const u32 count = liveCountOf(file, type);
        if (position < count) {
            const std::optional<RscIndexEntry> entry = rsc_nthEntry(file, type, position);
            return entry ? std::optional(RscFound{file, *entry}) : std::nullopt;
        }
        position -= count;
    }
    return std::nullopt;
}

Result<RscAnswer> describeAtPosition(RscFileHandle handle, u32 type, Item item, i32 position) {
    const std::optional<RscFound> found = findAtPosition(handle, type, static_cast<u32>(position));
    if (!found) return item == Item::Alias ? QRXERR_RSCNOTFOUND : QRXERR_BADCACHESIZE;
    switch (item) {
    case Item::Id: return number(found->entry.id);
    case Item::Handle: return RscAnswer{found->handle};
    case Item::Path: return text(rsc_fileOf(found->handle)->stream.path());
    default: return text(rsc_aliasOfEntry(found->entry));
    }
}

// The first id from `start` on, in the direction of `step`, that no live resource has.
Result<RscAnswer> firstFreeId(RscFileHandle handle, u32 type, i64 start, int step) {
    for (i64 candidate = start; const std::optional<i32> id = narrow<i32>(candidate); candidate += step) {
        if (!rsc_findEntry(handle, {type, *id})) return number(*id);
    }
    return QRXERR_RSCNOTFOUND;
}

Result<RscAnswer> outermostId(RscFileHandle handle, u32 type, Item item) {
    RscClassDesc* desc = rsc_findClass(handle, type);
    if (!desc) return QRXERR_RSCNOTFOUND;
    const RscIndexEntry* entry = item == Item::LowestId ? desc->index.nth(0) : desc->index.last();
    if (!entry) return QRXERR_RSCNOTFOUND;
    return number(entry->id);
}

Result<RscAnswer> describeIds(RscFileHandle handle, u32 type, Item item, i32 id) {
    if (!rsc_slotOf(handle)) return QRXERR_BADHANDLE;
    switch (item) {
    case Item::LowestFreeId: return firstFreeId(handle, type, 0, 1);
    case Item::FreeIdAbove: return firstFreeId(handle, type, i64{id} + 1, 1);
    case Item::FreeIdBelow: return firstFreeId(handle, type, i64{id} - 1, -1);
    case Item::IdExists: return number(!rsc_isIdFree(handle, type, id));
    default: return outermostId(handle, type, item);
    }
}

// Questions about a file.

enum class TypeScope { All, User };

std::vector<u32> liveTypesOf(const RscFileRecord& file, TypeScope scope) {
    std::vector<u32> types;
    for (const RscClassDesc& desc : file.classes) {
        const bool isHelper = desc.type == kAliasListType || desc.type == kDataDefType;
        if (!desc.deleted && (scope == TypeScope::All || !isHelper)) types.push_back(desc.type);
    }
    return types;
}

// From the file itself, since a caller may have written there.
Result<RscAnswer> describeHeader(RscStream& stream, Item item, size_t room) {
    RscHeaderFields header;
    if (stream.readAt(0, writableBytesOf(header)) != QRX_SUCCESS) return QRXERR_NOTRSCFILE;
    if (item == Item::Ident) return text(header.identText(), room);
    return number((item == Item::Version ? header.version : header.applicationVersion).get());
}

// The items that do not depend on how the file was opened.
Result<RscAnswer> describeContents(RscFileRecord& file, Item item, size_t room) {
    switch (item) {
    case Item::Ident:
    case Item::Version:
    case Item::ApplicationVersion: return describeHeader(file.stream, item, room);
    case Item::Types: return list(liveTypesOf(file, TypeScope::All), room);
    case Item::TypeCount: return number(liveTypesOf(file, TypeScope::All).size());
    case Item::UserTypes: return list(liveTypesOf(file, TypeScope::User), room);
    case Item::UserTypeCount: return number(liveTypesOf(file, TypeScope::User).size());
    default: return QRXERR_BADQUERY;
    }
}

Result<RscAnswer> describeFile(RscFileHandle handle, Item item, size_t room, const RscOwner& owner) {
    if (item == Item::Handle) return list(rsc_getOwnerHandles(owner, RscHandleLists::Both), room);
    if (item == Item::Count) return number(rsc_countOwnerHandles(owner, RscHandleLists::Both));

    const RscHandleSlot* slot = rsc_slotOf(handle);
    if (!slot) return QRXERR_BADHANDLE;
    switch (item) {
    case Item::Path: return text(slot->file->stream.path(), room);
    case Item::Platform: return number(slot->file->header.platform.get());
    case Item::Layout: return RscAnswer{slot->file->header.layout};
    case Item::Owner: return RscAnswer{slot->owner};
    case Item::HandleState:
        return number((slot->mode & kReportedModeBits) | (slot->has(kRscNotSearchable) ? kReportedNotSearchable : 0));
    default: return describeContents(*slot->file, item, room);
    }
}

}  // namespace

Result<RscAnswer> rsc_query(RscData data, RscQueryItem item) {
    const RscLoadedEntry* loaded = rsc_entryOfData(data);
    if (!loaded) return QRXERR_NOTLOADED;
    switch (item) {
    case Item::MemorySize: return number(loaded->data.size());
    case Item::FileSize: return number(loaded->stored.dataSize);
    case Item::Type: return number(loaded->type);
    case Item::Id: return number(loaded->stored.id);
    case Item::Alias: return text(rsc_aliasOfEntry(loaded->stored));
    case Item::Handle: return RscAnswer{rsc_actingHandleOf(*loaded)};
    case Item::Path:
    case Item::Platform:
    case Item::Layout: return rsc_queryFile(loaded->users.front(), item);
    default: return QRXERR_BADQUERY;
    }
}

Result<RscAnswer> rsc_queryClass(RscFileHandle handle, u32 type, RscQueryItem item, i32 argument) {
    if (handle != kAnyRscFile && !rsc_slotOf(handle)) return QRXERR_BADHANDLE;
    switch (item) {
    case Item::Count: return number(totalCountOf(handle, type));
    case Item::Id:
    case Item::Handle:
    case Item::Path:
    case Item::Alias: return describeAtPosition(handle, type, item, argument);
    case Item::LowestFreeId:
    case Item::FreeIdAbove:
    case Item::FreeIdBelow:
    case Item::IdExists:
    case Item::HighestId:
    case Item::LowestId: return describeIds(handle, type, item, argument);
    default: return QRXERR_BADQUERY;
    }
}

Result<RscAnswer> rsc_queryClassByAlias(RscFileHandle handle, u32 type, RscQueryItem item, i32 position,
                                        std::string_view alias) {
    if (item != Item::Id && item != Item::Count) return QRXERR_BADQUERY;
    if (alias.empty()) return rsc_queryClass(handle, type, item, position);
    if (handle != kAnyRscFile && !rsc_slotOf(handle)) return QRXERR_BADHANDLE;

    std::vector<i32> ids;
    for (const RscFileHandle file : filesMeantBy(handle)) {
        RscClassDesc* desc = rsc_findClass(file, type);
        if (!desc) continue;
        const auto collect = [&](const RscIndexEntry& entry) {
            if (rsc_aliasOfEntry(entry) == desc->index.storable(alias)) ids.push_back(entry.id);
        };
        if (QrxStatus status = desc->index.forEach(collect)) return status;
    }
    if (item == Item::Count) return number(ids.size());
    if (static_cast<u32>(position) >= ids.size()) return QRXERR_RSCNOTFOUND;
    return number(ids[static_cast<u32>(position)]);
}

Result<RscAnswer> rsc_queryFile(RscFileHandle handle, RscQueryItem item, size_t room, const RscOwner& owner) {
    if (room == 0) return QRXERR_BADARG;
    Result<RscAnswer> answer = describeFile(handle, item, room, owner);
    const bool canBeCut = item == Item::Handle || item == Item::Path || item == Item::Ident || item == Item::Types ||
                          item == Item::UserTypes;
    if (answer && !canBeCut && room < sizeof(i32)) return QRXERR_BADARG;
    return answer;
}

Result<RscAnswer> rsc_queryFileByName(std::string_view name, RscQueryItem item) {
    if (item == Item::Handle) {
        const Result<std::string> path = rsc_findFile(name);
        const std::optional<RscFileHandle> handle = path ? rsc_handleOfPath(*path) : std::nullopt;
        if (!handle) return QRXERR_FILENOTOPEN;
        return RscAnswer{*handle};
    }
    const Result<RscFileHandle> opened = rsc_openFileRestricted(name, {});
    if (!opened) return opened.status();
    const OpenRscFile file(opened);
    return describeContents(*rsc_fileOf(file.handle()), item, kAnyRoom);
}

std::vector<RscFileHandle> rsc_getOwnerHandles(const RscOwner& owner, RscHandleLists lists) {
    std::vector<RscFileHandle> handles;
    if (lists != RscHandleLists::FirstSearched) handles = owner.handles;
    if (lists != RscHandleLists::Plain) {
        handles.insert(handles.end(), owner.firstSearched.begin(), owner.firstSearched.end());
    }
    return handles;
}

size_t rsc_countOwnerHandles(const RscOwner& owner, RscHandleLists lists) {
    return rsc_getOwnerHandles(owner, lists).size();
}

}  // namespace qrx
