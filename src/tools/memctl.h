// Pools of small records of many sizes. Sizes are counted in units of eight bytes, and a freed record serves the next
// request for as many units.
#pragma once

#include "tools/byte_order.h"
#include "tools/mem.h"

namespace qrx {

struct MemctlPool {
    struct SizeClass {
        size_t units = 0;
        std::vector<void*> freed;
    };

    u32 tag = fourCC("MEMB");
    u32 userWord = 0;  // the pool does not look at it
    std::vector<SizeClass> classes;
    std::vector<MemBlock> blocks;
    size_t room = 0;  // the bytes at the start of the newest block that are not carved yet
};

MemctlPool memctl_create(u32 userWord);
inline MemctlPool memctl_createDefault() { return memctl_create(0); }

// A zeroed record, carved anew or, by memctl_alloc, a freed one if there is one. Null, after a message, without memory.
void* memctl_allocNew(MemctlPool& pool, size_t size);
void* memctl_alloc(MemctlPool& pool, size_t size);

// Answers the pointer that the record began with, so that a linked list can be freed link by link.
void* memctl_free(MemctlPool& pool, size_t size, void* record);

// Releases every record and keeps the user word.
void memctl_reset(MemctlPool& pool);

// Releases everything, as the pool's own end does.
void memctl_destroy(MemctlPool& pool);

void memctl_stats(const MemctlPool& pool);

}  // namespace qrx
