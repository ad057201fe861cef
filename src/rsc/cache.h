// A small cache for the many short reads that loading small resources makes. There is none until a program asks for it.
#pragma once

#include <array>
#include <list>

#include "rsc/stream.h"

namespace qrx {

class RscReadCache {
public:
    static constexpr u32 kBlockSize = 2000;

    explicit RscReadCache(size_t size = 0) : size_(size) {}

    // What it cannot serve is read directly.
    QrxStatus read(RscStream& stream, u32 offset, MutableByteView buffer);

    // Forgets the blocks of the stream that overlap the range.
    void drop(const RscStream& stream, u32 offset = 0, u64 count = ~u32{0});

    size_t size() const { return size_; }
    size_t capacity() const { return size_ / kBlockSize; }
    size_t blocksInUse() const { return blocks_.size(); }

private:
    struct Block {
        const RscStream* stream;
        u32 offset;
        std::array<u8, kBlockSize> bytes;

        std::optional<ByteView> serve(const RscStream& wanted, u32 start, size_t count) const;
    };

    std::optional<ByteView> find(const RscStream& stream, u32 offset, size_t count) const;
    std::optional<ByteView> fill(RscStream& stream, u32 offset, size_t count);

    size_t size_;
    std::list<Block> blocks_;  // the last one filled comes first
};

// Replaces any cache that there is. QRXERR_BADCACHESIZE when the size is below that of one block.
QrxStatus rsc_initCache(size_t size);
void rsc_releaseCache();

QrxStatus rsc_readCached(MutableByteView buffer, RscFileHandle handle, u32 offset);
void rsc_dropCachedFile(RscFileHandle handle);
void rsc_dropCachedRange(const RscStream& stream, u32 offset, u64 count);

}  // namespace qrx
