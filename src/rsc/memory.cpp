#include "rsc/memory.h"

#include <algorithm>
#include <new>

#include "rsc/library.h"

namespace qrx {

void RscBlock::Release::operator()(u8* bytes) const {
    rsc_library().countedBytes -= size;
    delete[] bytes;
}

std::optional<RscBlock> rsc_memAlloc(size_t size) {
    RscBlock block;
    block.bytes_ = {new (std::nothrow) u8[size], RscBlock::Release{size}};
    if (!block.bytes_) return std::nullopt;
    rsc_library().countedBytes += size;
    return block;
}

std::optional<RscBlock> rsc_memCalloc(size_t size) {
    std::optional<RscBlock> block = rsc_memAlloc(size);
    if (block) std::fill_n(block->data(), size, u8{0});
    return block;
}

bool rsc_memRealloc(RscBlock& block, size_t size) {
    std::optional<RscBlock> resized = rsc_memCalloc(size);
    if (!resized) return false;
    std::copy_n(block.data(), std::min(block.size(), size), resized->data());
    block = std::move(*resized);
    return true;
}

}  // namespace qrx
