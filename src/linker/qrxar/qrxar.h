// qrxar, the librarian: keeps archives of compiled modules and other files.
#pragma once

#include "platform/process.h"

namespace qrx::ar {

int qrxar_main(Arguments arguments);

}  // namespace qrx::ar
