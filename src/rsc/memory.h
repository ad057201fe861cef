// The blocks in which the library hands data out, and its figures.
#pragma once

#include <memory>
#include <optional>

#include "tools/bytes.h"

namespace qrx {

// Whether a block's size is part of the library's figures while it lives.
enum class RscCounting { Counted, Plain };

// Bytes that are aligned for any scalar. Even an empty block has an address of its own.
class RscBlock {
    struct Release {
        size_t size;
        RscCounting counting;
        void operator()(u8* bytes) const;
    };

public:
    RscBlock() = default;

    u8* data() const { return bytes_.get(); }
    size_t size() const { return bytes_ ? bytes_.get_deleter().size : 0; }
    RscCounting counting() const { return bytes_.get_deleter().counting; }
    MutableByteView view() const { return {data(), size()}; }

private:
    friend std::optional<RscBlock> rsc_memAlloc(size_t size, RscCounting counting);

    std::unique_ptr<u8[], Release> bytes_{nullptr, Release{0, RscCounting::Counted}};
};

// These answer none when memory has run out. rsc_memCalloc clears its `count` items of that size.
std::optional<RscBlock> rsc_memAlloc(size_t size, RscCounting counting = RscCounting::Counted);
std::optional<RscBlock> rsc_memCalloc(size_t size, size_t count = 1);

// Gives the block a new size, and a new address. What it grows by is zero. After a failure it is as it was.
[[nodiscard]] bool rsc_memRealloc(RscBlock& block, size_t size);

inline void rsc_memFree(RscBlock& block) { block = RscBlock(); }

// Plain blocks, for a caller of the conversions that keeps its buffers out of the library's figures.
inline std::optional<RscBlock> dataDef_alloc(size_t size) { return rsc_memAlloc(size, RscCounting::Plain); }
[[nodiscard]] inline bool dataDef_realloc(RscBlock& block, size_t size) { return rsc_memRealloc(block, size); }
inline void dataDef_free(RscBlock& block) { rsc_memFree(block); }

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
