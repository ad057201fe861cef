// kez, the editor of design files and cell libraries.
#pragma once

#include "platform/process.h"

namespace qrx::kez {

// Answers the exit status: 1 for a wrong command line, when no design file could be opened, and when something could
// not be written; that of the signal when one ended the editor.
int kez_main(Arguments arguments);

}  // namespace qrx::kez
