// Changing a resource file through a handle that may write. New bytes go to the end of the file; what they replace
// stays where it is until the file is compressed.
#pragma once

#include <string_view>

#include "rsc/alias_tree.h"
#include "rsc/load.h"
#include "rsc/stream.h"

namespace qrx {

// Adds native data, converted to the file's layout. The first resource of a type brings the type's data definition
// with it, if one of the open files has it. No other resource of the type may carry the alias.
QrxStatus rsc_add(RscFileHandle handle, u32 type, i32 id, ByteView data, std::string_view alias = {});

// The same with an alias that resources of other ids may carry too.
QrxStatus rsc_addByAlias(RscFileHandle handle, u32 type, i32 id, ByteView data, std::string_view alias);

// Stores a loaded resource.
QrxStatus rsc_write(RscData data);

// Changes the size in memory of a resource that has one user; `data` is then no longer valid. A failure is also left
// in qrxErrno.
Result<RscData> rsc_resize(RscData data, size_t size);

// An empty alias takes the resource's alias away.
QrxStatus rsc_changeAlias(RscFileHandle handle, u32 type, i32 id, std::string_view alias);

// Gives the resource the text of an alias entry, also when other resources carry it.
QrxStatus rsc_setAliasEntry(RscFileHandle handle, u32 type, i32 id, const RscAlias& alias);

// Refused while a resource of that id is loaded.
QrxStatus rsc_deleteByAlias(RscFileHandle handle, u32 type, i32 id, std::string_view alias);

inline QrxStatus rsc_delete(RscFileHandle handle, u32 type, i32 id) { return rsc_deleteByAlias(handle, type, id, {}); }

struct RscRawAdd {
    RscStream* stream;
    u32 dataOffset;
};

// Starts a resource whose bytes the caller appends to the stream, in the file's layout. The library has one such add
// at a time, and until it ends the file takes no other change.
Result<RscRawAdd> rsc_beginRawAdd(RscFileHandle handle, u32 type, i32 id, std::string_view alias = {});
QrxStatus rsc_endRawAdd();

// Enters a resource whose bytes are in the file already.
QrxStatus rsc_addIndexEntry(RscFileHandle handle, u32 type, i32 id, std::string_view alias, u32 dataOffset,
                            u32 dataSize);

// Stores the type's data definition in the file, bound to its layout, unless it is there or no open file has one.
QrxStatus rsc_addDataDefResource(RscFileHandle handle, u32 type);

// Stores the tree as the type's alias list, in place of any that the file has. This is for a writer that has put the
// index records there itself: their aliases are known from the file's next open on.
QrxStatus rsc_flushAliasList(RscFileHandle handle, u32 type, const RscAliasTree& tree);

}  // namespace qrx
