// The seam through which tests make the system's writes fail. Every step that stores something asks here first.
#pragma once

#include "platform/system_error.h"

namespace qrx {

enum class StoreStep { Create, Write, Resize, Sync, Close, Rename };

// Answers the error with which the step is to fail, or none to let it happen.
using FaultHook = SystemError (*)(StoreStep);

void fault_setHook(FaultHook hook);
SystemError fault_before(StoreStep step);

}  // namespace qrx
