// The evaluate command: one value in every radix.
#pragma once

#include "kez/elements/value_spec.h"

namespace qrx::kez {

// Shows an integer, and of any other value the first four bytes as an element would hold them.
void cmd_evaluate(const ValueSpec& value);

}  // namespace qrx::kez
