#include "rsc/memory.h"

#include <algorithm>
#include <limits>
#include <new>

#include "rsc/library.h"

namespace qrx {

void RscBlock::Release::operator()(u8* bytes) const {
    if (counting == RscCounting::Counted) rsc_library().countedBytes -= size;
    delete[] bytes;
}

std::optional<RscBlock> rsc_memAlloc(size_t size, RscCounting counting) {
    RscBlock block;
    block.bytes_ = {new (std::nothrow) u8[size], RscBlock::Release{size, counting}};
    if (!block.bytes_) return std::nullopt;
    if (counting == RscCounting::Counted) rsc_library().countedBytes += size;
    return block;
}

std::optional<RscBlock> rsc_memCalloc(size_t size, size_t count) {
    if (count != 0 && size > std::numeric_limits<size_t>::max() / count) return std::nullopt;
    std::optional<RscBlock> block = rsc_memAlloc(size * count);
    if (block) std::fill_n(block->data(), block->size(), u8{0});
    return block;
}

bool rsc_memRealloc(RscBlock& block, size_t size) {
    std::optional<RscBlock> resized = rsc_memAlloc(size, block.counting());
    if (!resized) return false;
    u8* const growth = std::copy_n(block.data(), std::min(block.size(), size), resized->data());
    std::fill(growth, resized->data() + size, u8{0});
    block = std::move(*resized);
    return true;
}

}  // namespace qrx
