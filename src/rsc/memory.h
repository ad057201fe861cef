// The blocks in which the library hands data out, and its figures.
#pragma once

#include <memory>
#include <optional>

#include "tools/bytes.h"

namespace qrx {

// Bytes that are counted while they live. They are aligned for any scalar, and even an empty block has an address of
// its own.
class RscBlock {
    struct Release {
        size_t size;
        void operator()(u8* bytes) const;
    };

public:
    RscBlock() = default;

    u8* data() const { return bytes_.get(); }
    size_t size() const { return bytes_ ? bytes_.get_deleter().size : 0; }
    MutableByteView view() const { return {data(), size()}; }

private:
    friend std::optional<RscBlock> rsc_memAlloc(size_t size);

    std::unique_ptr<u8[], Release> bytes_{nullptr, Release{0}};
};

// These answer none when memory has run out.
std::optional<RscBlock> rsc_memAlloc(size_t size);
std::optional<RscBlock> rsc_memCalloc(size_t size);

// Gives the block a new size, and a new address. What it grows by is zero. After a failure it is as it was.
[[nodiscard]] bool rsc_memRealloc(RscBlock& block, size_t size);

inline void rsc_memFree(RscBlock& block) { block = RscBlock(); }

struct RscStatistics {
    size_t openFiles = 0;
    size_t openStreams = 0;
    size_t handlesInUse = 0;
    size_t handleTableSize = 0;
    size_t loadedResources = 0;
    size_t loadedIndexBlocks = 0;  // those that hold no changes
    size_t countedBytes = 0;
    size_t cacheSize = 0;
    size_t cacheBlocks = 0;
    size_t cacheBlocksInUse = 0;
};

RscStatistics rsc_getStatistics();

}  // namespace qrx
