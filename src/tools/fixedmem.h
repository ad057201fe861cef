// Pools of equal-sized blocks, for records that come and go in great numbers. A block knows its pool.
#pragma once

#include "tools/mem.h"

namespace qrx {

struct FixedmemPool;

// Lies before every block.
struct alignas(kMaxAlignment) FixedmemLink {
    FixedmemPool* pool = nullptr;  // while the block is in use
    FixedmemLink* nextFree = nullptr;
};

struct FixedmemPool {
    static constexpr u32 kMagic = 0xFEDC4321;

    u32 magic = kMagic;
    size_t blockSize = 0;
    size_t blocksPerChunk = 0;
    FixedmemLink* firstFree = nullptr;
    std::vector<MemBlock> chunks;
};

// Its blocks point back at a pool, so it stays where it was made.
using FixedmemHandle = std::unique_ptr<FixedmemPool>;

FixedmemHandle fixedmem_create(size_t blockSize, size_t blocksPerChunk);

// Releases the pool with all its blocks, as dropping the handle does.
void fixedmem_destroy(FixedmemHandle& pool);

// Adds a chunk of free blocks.
void fixedmem_grow(FixedmemPool& pool);

inline void* fixedmem_alloc(FixedmemPool& pool) {
    if (!pool.firstFree) fixedmem_grow(pool);
    FixedmemLink* const link = std::exchange(pool.firstFree, pool.firstFree->nextFree);
    link->pool = &pool;
    return link + 1;
}

void* fixedmem_calloc(FixedmemPool& pool);

// The block is the next that its pool hands out. One that is not in use in a pool ends the program.
void fixedmem_free(void* block);

}  // namespace qrx
