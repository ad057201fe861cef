#include "tools/fixedmem.h"

#include <algorithm>
#include <cstring>

#include "tools/numbers.h"
#include "tools/tool.h"
#include "tools/tool_msg.h"

namespace qrx {

namespace {
constexpr int kExitBadFree = -1;
}

FixedmemHandle fixedmem_create(size_t blockSize, size_t blocksPerChunk) {
    auto pool = std::make_unique<FixedmemPool>();
    pool->blockSize = blockSize;
    pool->blocksPerChunk = std::max<size_t>(blocksPerChunk, 1);
    return pool;
}

void fixedmem_destroy(FixedmemHandle& pool) { pool.reset(); }

void fixedmem_grow(FixedmemPool& pool) {
    const size_t stride = sizeof(FixedmemLink) + roundUp(pool.blockSize, kMaxAlignment);
    std::byte* const chunk = pool.chunks.emplace_back(mem_malloc(stride * pool.blocksPerChunk)).get();
    for (size_t block = pool.blocksPerChunk; block-- > 0;) {
        pool.firstFree = new (chunk + block * stride) FixedmemLink{nullptr, pool.firstFree};
    }
}

void* fixedmem_calloc(FixedmemPool& pool) { return std::memset(fixedmem_alloc(pool), 0, pool.blockSize); }

void fixedmem_free(void* block) {
    FixedmemLink* const link = static_cast<FixedmemLink*>(block) - 1;
    FixedmemPool* const pool = link->pool;
    if (!pool || pool->magic != FixedmemPool::kMagic) {
        toolMsg_printOut("Bad call to fixedmem_free.\n");
        tool_exit(kExitBadFree);
    }
    *link = {nullptr, pool->firstFree};
    pool->firstFree = link;
}

}  // namespace qrx
