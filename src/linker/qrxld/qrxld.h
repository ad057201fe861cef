// qrxld, the linker: compiled modules, archives and interface files become an application.
#pragma once

#include "platform/process.h"

namespace qrx::ld {

int qrxld_main(Arguments arguments);

}  // namespace qrx::ld
