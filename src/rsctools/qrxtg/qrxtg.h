// The type resource generator: reads C typedefs and writes resource source that describes chosen structures, as data
// definitions and as Cexpr tables.
#pragma once

#include "platform/process.h"

namespace qrx::tg {

// One whole run; answers the exit status.
int qrxtg_main(Arguments arguments);

}  // namespace qrx::tg
