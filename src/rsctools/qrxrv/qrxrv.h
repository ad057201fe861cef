// The resource file dump: prints the types and resources of one file and, on request, their contents.
#pragma once

#include "platform/process.h"

namespace qrx::rv {

int qrxrv_main(Arguments arguments);

}  // namespace qrx::rv
