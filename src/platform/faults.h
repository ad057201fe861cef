// The seam through which tests make the system's writes and reads fail. Every step that stores something asks here
// first, and so does every read of an open file.
#pragma once

#include <span>
#include <string_view>

#include "platform/integers.h"
#include "platform/system_error.h"

namespace qrx {

enum class StoreStep { Create, Write, Resize, Sync, Close, Rename, Remove, Link };

// Answers the error with which the step is to fail, or none to let it happen.
using FaultHook = SystemError (*)(StoreStep);

void fault_setHook(FaultHook hook);
SystemError fault_before(StoreStep step);

// Answers the error with which a read of the open file is to fail, or none to let it happen.
using ReadFaultHook = SystemError (*)(int descriptor);

void fault_setReadHook(ReadFaultHook hook);
SystemError fault_beforeRead(int descriptor);

// What a step that stores has done, for tests that work out what a power cut at each moment could leave. A removal
// names its path, and a link both the path and the open file that it names; the other steps name the open file that
// they changed.
struct StoreEvent {
    StoreStep step;
    int descriptor = -1;
    std::string_view path;
    u64 offset = 0;  // where a write went, or the length that a resize gave
    std::span<const u8> bytes;
};
using StoreWatcher = void (*)(const StoreEvent&);

void fault_setWatcher(StoreWatcher watcher);
void fault_watch(const StoreEvent& event);

}  // namespace qrx
