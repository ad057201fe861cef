// The resource compiler: turns resource source into a resource file for one data format, and on request writes a header
// with the numbers of the commands in its command tables.
#pragma once

#include "platform/process.h"

namespace qrx::rc {

// One whole run; answers the exit status.
int qrxrc_main(Arguments arguments);

}  // namespace qrx::rc
