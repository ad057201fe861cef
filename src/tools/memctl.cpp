#include "tools/memctl.h"

#include <algorithm>
#include <cstring>

#include "tools/numbers.h"
#include "tools/tool_msg.h"

namespace qrx {

namespace {

constexpr size_t kUnit = 8;
constexpr size_t kBlockSize = 8192;

// Even an empty record takes a unit, so that it has an address of its own.
size_t unitsOf(size_t size) { return std::max<size_t>(roundUp(size, kUnit) / kUnit, 1); }

MemctlPool::SizeClass& classOf(MemctlPool& pool, size_t size) {
    const size_t units = unitsOf(size);
    const auto found = std::find_if(pool.classes.begin(), pool.classes.end(),
                                    [&](const MemctlPool::SizeClass& sizeClass) { return sizeClass.units == units; });
    return found != pool.classes.end() ? *found : pool.classes.emplace_back(MemctlPool::SizeClass{units, {}});
}

}  // namespace

MemctlPool memctl_create(u32 userWord) { return {.userWord = userWord}; }

void* memctl_allocNew(MemctlPool& pool, size_t size) {
    const size_t length = roundUp(unitsOf(size) * kUnit, kMaxAlignment);
    if (length > pool.room) {
        const size_t blockSize = std::max(length, kBlockSize);
        MemBlock block(static_cast<std::byte*>(std::calloc(blockSize, 1)));
        if (!block) {
            toolMsg_printOut("**** rtree: OUT OF MEMORY ****\n");
            return nullptr;
        }
        pool.blocks.push_back(std::move(block));
        pool.room = blockSize;
    }
    pool.room -= length;
    return pool.blocks.back().get() + pool.room;
}

void* memctl_alloc(MemctlPool& pool, size_t size) {
    MemctlPool::SizeClass& sizeClass = classOf(pool, size);
    if (sizeClass.freed.empty()) return memctl_allocNew(pool, size);
    void* const record = sizeClass.freed.back();
    sizeClass.freed.pop_back();
    return std::memset(record, 0, sizeClass.units * kUnit);
}

void* memctl_free(MemctlPool& pool, size_t size, void* record) {
    if (!record) return nullptr;
    classOf(pool, size).freed.push_back(record);
    void* firstWord = nullptr;
    std::memcpy(&firstWord, record, sizeof firstWord);
    return firstWord;
}

void memctl_reset(MemctlPool& pool) { pool = memctl_create(pool.userWord); }

void memctl_destroy(MemctlPool& pool) { pool = {}; }

void memctl_stats(const MemctlPool& pool) {
    size_t records = 0;
    size_t bytes = 0;
    for (const MemctlPool::SizeClass& sizeClass : pool.classes) {
        records += sizeClass.freed.size();
        bytes += sizeClass.freed.size() * sizeClass.units * kUnit;
    }
    toolMsg_printOut("%d blocks allocated to memctl, %d freed records, %d bytes\n", pool.blocks.size(), records, bytes);
}

}  // namespace qrx
