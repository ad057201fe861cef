/*
 * Keeps three function pointers for the whole process, null until a setter installs something.
 * With no hook the asking functions answer no error, and with no watcher an event is dropped;
 * setting null uninstalls.
 */
#include "platform/faults.h"

namespace qrx {

namespace {
FaultHook faultHook = nullptr;
ReadFaultHook readFaultHook = nullptr;
StoreWatcher storeWatcher = nullptr;
}  // namespace

void fault_setHook(FaultHook hook) { faultHook = hook; }

SystemError fault_before(StoreStep step) { return faultHook ? faultHook(step) : SystemError{}; }

void fault_setReadHook(ReadFaultHook hook) { readFaultHook = hook; }

SystemError fault_beforeRead(int descriptor) { return readFaultHook ? readFaultHook(descriptor) : SystemError{}; }

void fault_setWatcher(StoreWatcher watcher) { storeWatcher = watcher; }

void fault_watch(const StoreEvent& event) {
    if (storeWatcher) storeWatcher(event);
}

}  // namespace qrx
