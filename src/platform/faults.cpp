#include "platform/faults.h"

namespace qrx {

namespace {
FaultHook faultHook = nullptr;
}

void fault_setHook(FaultHook hook) { faultHook = hook; }

SystemError fault_before(StoreStep step) { return faultHook ? faultHook(step) : SystemError{}; }

}  // namespace qrx
