// The resource librarian: merges resource files into one, in a chosen data format.
#pragma once

#include "platform/process.h"

namespace qrx::ra {

int qrxra_main(Arguments arguments);

}  // namespace qrx::ra
