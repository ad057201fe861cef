#pragma once

#include "platform/faults.h"

namespace qrx::test {

// The disk is full while the object lives: nothing can be written, and no file can change its length.
class FullDisk {
public:
    FullDisk() {
        fault_setHook([](StoreStep step) {
            return SystemError{step == StoreStep::Write || step == StoreStep::Resize ? ENOSPC : 0};
        });
    }
    ~FullDisk() { fault_setHook(nullptr); }
    FullDisk(const FullDisk&) = delete;
    FullDisk& operator=(const FullDisk&) = delete;
};

}  // namespace qrx::test
