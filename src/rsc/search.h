// Finding resources without loading them.
#pragma once

#include <optional>
#include <string_view>
#include <vector>

#include "datafmt/data_format.h"
#include "rsc/alias_tree.h"
#include "rsc/handle.h"

namespace qrx {

class RscStream;

// Where a resource lies. The place holds until the resource is written with a new size or the file is compressed.
struct RscIndexEntry {
    i32 id = 0;
    u32 dataOffset = 0;
    u32 dataSize = 0;  // as stored
    bool deleted = false;
    RscAlias alias;
};

inline std::string_view rsc_aliasOfEntry(const RscIndexEntry& entry) {
    return entry.alias ? std::string_view(entry.alias->text) : std::string_view();
}

// What a search asks for. By id alone it prefers the resource without alias; by alias alone only one may carry that.
struct RscKey {
    u32 type = 0;
    std::optional<i32> id;
    std::string_view alias;
};

struct RscFound {
    RscFileHandle handle;
    RscIndexEntry entry;
};

// The live resource in the first of the owner's searchable files that has one.
std::optional<RscFound> rsc_searchOwnerFiles(const RscKey& key, const RscOwner& owner);

// The live resource in that file or, with kAnyRscFile, in the owner's.
std::optional<RscFound> rsc_findEntry(RscFileHandle handle, const RscKey& key,
                                      const RscOwner& owner = rsc_getDefaultOwner());

std::optional<RscIndexEntry> rsc_findEntryByAlias(RscFileHandle handle, u32 type, std::string_view alias);
std::optional<RscIndexEntry> rsc_findEntryByIdAndAlias(RscFileHandle handle, u32 type, i32 id, std::string_view alias);

// By id. Where no live entry has it, one that the file marks as deleted is answered.
std::optional<RscIndexEntry> rsc_findIndexEntry(RscFileHandle handle, u32 type, i32 id);

// The live resource at a position, counted from 0 in the order of ids.
std::optional<RscIndexEntry> rsc_nthEntry(RscFileHandle handle, u32 type, u32 position);

// Whether the file has a live resource with exactly this id and alias, or lack of one.
bool rsc_holds(RscFileHandle handle, u32 type, i32 id, std::string_view alias);

bool rsc_isIdFree(RscFileHandle handle, u32 type, i32 id);

Result<i32> rsc_getRscIdByAlias(RscFileHandle handle, u32 type, std::string_view alias,
                                const RscOwner& owner = rsc_getDefaultOwner());

// The one alias that resources of this id have, or the one with that key. Null when there is none, or several.
RscAlias rsc_getAliasById(RscFileHandle handle, u32 type, i32 id, std::optional<RscAliasKey> key = std::nullopt);

// The stored bytes of a resource, for a caller that reads them itself.
struct RscLocation {
    RscFileHandle handle;
    RscStream* stream;
    u32 dataOffset;
    u32 dataSize;
};

Result<RscLocation> rsc_directLoadEx(RscFileHandle handle, u32 type, i32 id, const RscOwner& owner);

inline Result<RscLocation> rsc_directLoad(RscFileHandle handle, u32 type, i32 id) {
    return rsc_directLoadEx(handle, type, id, rsc_getDefaultOwner());
}

struct RscMappedClass {
    u32 type = 0;
    bool deleted = false;
    std::vector<RscIndexEntry> entries;  // as stored; those deleted since the last flush are still there, marked
};

// Everything that a file holds, in the order of its type table.
struct RscClassMap {
    DataFormatId platform{};
    std::vector<RscMappedClass> classes;
};

Result<RscClassMap> rsc_getClassMap(RscFileHandle handle);

inline void rsc_freeClassMap(RscClassMap& map) { map = {}; }

}  // namespace qrx
