// The three ways in which the dump shows a resource's contents. The listings stop with a failure where a count leads
// outside the resource.
#pragma once

#include <string>

#include "tools/bytes.h"
#include "tools/status.h"

namespace qrx::rv {

// To the dump a tab is printable too.
bool qrxrv_isPrintable(char c);

void qrxrv_hexDump(ByteView bytes);

// As the resource source that would make it.
QrxStatus qrxrv_printDataDef(ByteView resource, i32 id);

// Each text after its first information word.
QrxStatus qrxrv_printStringList(ByteView list);

// The four characters between single quotes, whatever they are.
std::string qrxrv_quotedCode(u32 code);

}  // namespace qrx::rv
