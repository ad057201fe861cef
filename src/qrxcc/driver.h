// qrxcc: compiles one QRX source file into one module.
#pragma once

#include "platform/process.h"

namespace qrx::cc {

// Answers the exit status.
int qrxcc_main(Arguments arguments);

}  // namespace qrx::cc
