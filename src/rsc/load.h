// Loading resources, which converts them to the native layout.
//
// A loaded resource is shared: loading it again, through any handle on its file, answers the same bytes and counts one
// more user. The address of the bytes names the resource to rsc_free, rsc_write, rsc_resize and rsc_query. They live
// until the last user has freed them or closed its handle.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "rsc/handle.h"
#include "rsc/memory.h"
#include "rsc/search.h"
#include "tools/bytes.h"

namespace qrx {

using RscData = MutableByteView;

// With kAnyRscFile the owner's files are searched. A failure is also left in qrxErrno.
Result<RscData> rsc_loadEx(RscFileHandle handle, u32 type, i32 id, std::string_view alias, const RscOwner& owner);

inline Result<RscData> rsc_loadByAlias(RscFileHandle handle, u32 type, i32 id, std::string_view alias) {
    return rsc_loadEx(handle, type, id, alias, rsc_getDefaultOwner());
}

inline Result<RscData> rsc_load(RscFileHandle handle, u32 type, i32 id) {
    return rsc_loadByAlias(handle, type, id, {});
}

// QRXERR_NOTLOADED for bytes that no load has answered.
QrxStatus rsc_free(RscData data);

// Frees every use that was made through the handle.
void rsc_freeHandleResources(RscFileHandle handle);

// The native data of exactly this entry, as the caller's own: for tools that go once through a class map.
Result<RscBlock> rsc_readResource(RscFileHandle handle, u32 type, const RscIndexEntry& entry);

struct RscLoadedEntry {
    RscBlock data;
    std::vector<RscFileHandle> users;  // one for each load that has not been freed
    u32 type = 0;
    RscIndexEntry stored;  // its id and alias, and its size in the file
};

// Null when the resource is not loaded. Without an alias the resource that rsc_load would answer is meant.
RscLoadedEntry* rsc_findLoaded(RscFileHandle handle, u32 type, i32 id, std::string_view alias = {});
RscLoadedEntry* rsc_entryOfData(RscData data);

// The first user that belongs to the owner; kAnyRscFile when none does.
RscFileHandle rsc_ownerHandleOf(const RscLoadedEntry& loaded, const RscOwner& owner);

// The user through which the built-in owner acts on the resource: its own, else the first.
RscFileHandle rsc_actingHandleOf(const RscLoadedEntry& loaded);

struct RscUsage {
    std::string path;        // of the handle's file
    size_t loadedCount = 0;  // in all files
    size_t lastSize = 0;     // in memory, of the last resource in the order of file, type and id
};

Result<RscUsage> rsc_loadedUsage(RscFileHandle handle);

}  // namespace qrx
