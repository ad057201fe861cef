// The steps by which an open file changes, without the checks of a handle's rights and without flushing: what the
// operations of change.h and the flush have in common. For the library's own sources.
#pragma once

#include "rsc/library.h"

namespace qrx {

// Converts native data, appends it and enters it. The caller has made sure that the key is new.
QrxStatus rsc_storeResource(const RscHandleSlot& slot, u32 type, i32 id, std::string_view alias, ByteView data);

// Enters bytes that are in the file, and brings the data definition of a type that is new to it.
QrxStatus rsc_enterResource(const RscHandleSlot& slot, u32 type, i32 id, std::string_view alias, u32 offset, u32 size);

// Stores a loaded resource: where it was if its size is the same, else at the end.
QrxStatus rsc_rewriteResource(const RscHandleSlot& slot, RscLoadedEntry& loaded);

// Replaces the alias of the resource, which a search by id finds.
QrxStatus rsc_giveAlias(const RscHandleSlot& slot, u32 type, i32 id, std::string_view alias);

QrxStatus rsc_removeResource(const RscHandleSlot& slot, u32 type, i32 id, std::string_view alias);

QrxStatus rsc_storeDefinition(const RscHandleSlot& slot, u32 type);
QrxStatus rsc_storeAliasList(const RscHandleSlot& slot, u32 type, const RscAliasTree& tree);

}  // namespace qrx
