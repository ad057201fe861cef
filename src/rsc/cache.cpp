#include "rsc/cache.h"

#include <algorithm>

#include "rsc/library.h"

namespace qrx {

std::optional<ByteView> RscReadCache::Block::serve(const RscStream& wanted, u32 start, size_t count) const {
    if (stream != &wanted || start < offset) return std::nullopt;
    return ByteView(bytes).slice(start - offset, count);
}

QrxStatus RscReadCache::read(RscStream& stream, u32 offset, MutableByteView buffer) {
    std::optional<ByteView> cached;
    if (capacity() > 0 && buffer.size() <= kBlockSize) {
        cached = find(stream, offset, buffer.size());
        if (!cached) cached = fill(stream, offset, buffer.size());
    }
    if (!cached) return stream.readAt(offset, buffer);
    std::copy(cached->begin(), cached->end(), buffer.begin());
    return QRX_SUCCESS;
}

std::optional<ByteView> RscReadCache::find(const RscStream& stream, u32 offset, size_t count) const {
    for (const Block& block : blocks_) {
        if (const std::optional<ByteView> bytes = block.serve(stream, offset, count)) return bytes;
    }
    return std::nullopt;
}

// The request goes in the middle of the block. Only whole blocks are kept, so appending to a file spoils none.
std::optional<ByteView> RscReadCache::fill(RscStream& stream, u32 offset, size_t count) {
    const i64 centred = i64{offset} - static_cast<i64>(kBlockSize - count) / 2;
    Block block{&stream, static_cast<u32>(std::max<i64>(centred, sizeof(RscFileHeader))), {}};
    if (stream.readAt(block.offset, block.bytes) != QRX_SUCCESS) return std::nullopt;

    if (blocks_.size() == capacity()) blocks_.pop_back();
    return blocks_.emplace_front(block).serve(stream, offset, count);
}

void RscReadCache::drop(const RscStream& stream, u32 offset, u64 count) {
    blocks_.remove_if([&](const Block& block) {
        return block.stream == &stream && block.offset < offset + count && offset < u64{block.offset} + kBlockSize;
    });
}

QrxStatus rsc_initCache(size_t size) {
    if (size < RscReadCache::kBlockSize) return QRXERR_BADCACHESIZE;
    rsc_library().cache = RscReadCache(size);
    return QRX_SUCCESS;
}

void rsc_releaseCache() { rsc_library().cache = RscReadCache(); }

QrxStatus rsc_readCached(MutableByteView buffer, RscFileHandle handle, u32 offset) {
    RscFileRecord* file = rsc_fileOf(handle);
    return file ? rsc_library().cache.read(file->stream, offset, buffer) : QRXERR_BADHANDLE;
}

void rsc_dropCachedFile(RscFileHandle handle) {
    if (const RscFileRecord* file = rsc_fileOf(handle)) rsc_library().cache.drop(file->stream);
}

void rsc_dropCachedRange(const RscStream& stream, u32 offset, u64 count) {
    rsc_library().cache.drop(stream, offset, count);
}

}  // namespace qrx
