// Making a file's changes part of it. Changed alias lists, changed index arrays and the type table are written anew at
// its end, and only then is the header pointed at them: until that write the file is the one that was last flushed.
#pragma once

#include <optional>

#include "platform/integers.h"
#include "rsc/handle.h"

namespace qrx {

QrxStatus rsc_flushFile(RscFileHandle handle);

// Writes one type's alias list and index. They take effect with the next type table.
QrxStatus rsc_flushClass(RscFileHandle handle, u32 type);

// Makes the type table a hole, and notes that the file needs a new one.
QrxStatus rsc_freeTypeTable(RscFileHandle handle);

// Writes the table of the live types at the offset or, with none, at the end, and points the header at it.
QrxStatus rsc_writeTypeTable(RscFileHandle handle, std::optional<u32> offset);

}  // namespace qrx
