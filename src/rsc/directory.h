// Reading a file's header, type table, indexes and alias lists when it is opened. For the library's own sources.
//
// Every count, offset and size is checked against the file's length before it is used, so that the rest of the library
// can rely on them. A file that fails a check is QRXERR_NOTRSCFILE.
#pragma once

#include "rsc/files.h"
#include "rsc/library.h"

namespace qrx {

QrxStatus rsc_readTypeTable(RscFileRecord& file);

// Indexes the types that the filter asks for and that no earlier open has indexed.
QrxStatus rsc_indexTypes(const RscHandleSlot& slot, RscTypeFilter filter);

}  // namespace qrx
