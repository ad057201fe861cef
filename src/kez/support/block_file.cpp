#include "kez/support/block_file.h"

#include <algorithm>
#include <functional>

#include "tools/numbers.h"

namespace qrx::kez {
namespace {

constexpr size_t kBlockSize = 512;
constexpr size_t kSmallestWindow = 2 * kWindowUnit;

void forgetWindow(BlockFile& block) {
    block.mappable = block.validBytes = 0;
    fs_blockClearDirty(block);
}

void setValidBytes(BlockFile& block, size_t count) {
    block.validBytes = count;
    std::ranges::fill(std::span(block.window).subspan(count), 0);
}

// As much of a range as one window can serve, moving the window only when it holds none of it.
std::span<u8> mapPiece(BlockFile& block, u64 offset, size_t length) {
    const u64 start = offset - block.windowOffset;
    const size_t room = block.window.size() - (start < block.mappable ? start : offset % kWindowUnit);
    return fs_blockMap(block, offset, std::min(length, room));
}

Outcome<size_t> readAt(BlockFile& block, u64 offset, std::span<u8> buffer) {
    return block.layer ? block.layer->readAt(block.file, offset, buffer) : fs_fileReadAt(block.file, offset, buffer);
}

CondValue writeAt(BlockFile& block, u64 offset, std::span<const u8> bytes) {
    return block.layer ? block.layer->writeAt(block.file, offset, bytes) : fs_fileWriteAt(block.file, offset, bytes);
}

CondValue setEnd(BlockFile& block, u64 size) {
    return block.layer ? block.layer->setEnd(block.file, size) : fs_fileSetEnd(block.file, size);
}

}  // namespace

BlockFile fs_blockNewLike(const BlockFile& other) {
    return {.file = {.spec = other.file.spec}, .window = std::vector<u8>(other.window.size())};
}

CondValue fs_blockSetWindow(BlockFile& block, size_t bytes) {
    const CondValue status = fs_blockUnload(block);
    if (status.ok()) block.window.resize(std::max(roundUp(bytes, kWindowUnit), kSmallestWindow));
    return status;
}

CondValue fs_blockOpen(BlockFile& block) {
    forgetWindow(block);
    return fs_fileOpen(block.file);
}

CondValue fs_blockCreate(BlockFile& block) {
    forgetWindow(block);
    return fs_fileCreate(block.file);
}

CondValue fs_blockClose(BlockFile& block) {
    const CondValue written = fs_blockFlush(block);
    const CondValue closed = fs_fileClose(block.file);
    forgetWindow(block);
    return block.file.lastStatus = written.ok() ? closed : written;
}

FileRange fs_blockPendingWrite(const BlockFile& block) {
    if (block.dirtyBegin == block.dirtyEnd) return {};
    const size_t begin = block.dirtyBegin - block.dirtyBegin % kBlockSize;
    const size_t end = std::min(roundUp(block.dirtyEnd, kBlockSize), block.validBytes);
    return {block.windowOffset + begin, block.windowOffset + end};
}

CondValue fs_blockFlush(BlockFile& block) {
    const FileRange pending = fs_blockPendingWrite(block);
    if (pending.empty()) return kFs<"SUCCESS">;
    const std::span<const u8> bytes =
        std::span(block.window).subspan(pending.begin - block.windowOffset, pending.end - pending.begin);
    const CondValue status = writeAt(block, pending.begin, bytes);
    if (status.ok()) fs_blockClearDirty(block);
    if (!status.ok() && block.writeBackFailure.ok()) block.writeBackFailure = status;
    return status;
}

CondValue fs_blockUnload(BlockFile& block) {
    const CondValue status = fs_blockFlush(block);
    if (status.ok()) forgetWindow(block);
    return status;
}

CondValue fs_blockSetEnd(BlockFile& block, u64 size) {
    if (const CondValue status = fs_blockFlush(block); !status.ok()) return status;
    if (const CondValue status = setEnd(block, size); !status.ok()) return status;
    setValidBytes(block, std::min<u64>(size - std::min(size, block.windowOffset), block.mappable));
    return kFs<"SUCCESS">;
}

CondValue fs_blockLoad(BlockFile& block, u64 offset, size_t length) {
    if (length > block.window.size() - offset % kWindowUnit) return block.file.lastStatus = kFs<"BADOPTIONS">;
    if (!fs_blockUnload(block).ok()) return block.file.lastStatus;

    block.windowOffset = offset - offset % kWindowUnit;
    const Outcome<size_t> read = readAt(block, block.windowOffset, block.window);
    if (!read.ok() && read.status != kFs<"EOF">) return read.status;
    setValidBytes(block, read.value);
    block.mappable = block.window.size();
    return block.file.lastStatus = kFs<"SUCCESS">;
}

void fs_blockMarkDirty(BlockFile& block, std::span<const u8> bytes) {
    const u8* const first = block.window.data();
    if (bytes.empty() || std::less()(bytes.data(), first) || !std::less()(bytes.data(), first + block.mappable)) return;

    const auto begin = static_cast<size_t>(bytes.data() - first);
    const size_t end = std::min(begin + bytes.size(), block.mappable);
    block.dirtyBegin = block.dirtyBegin == block.dirtyEnd ? begin : std::min(block.dirtyBegin, begin);
    block.dirtyEnd = std::max(block.dirtyEnd, end);
    block.validBytes = std::max(block.validBytes, end);
}

void fs_blockClearDirty(BlockFile& block) { block.dirtyBegin = block.dirtyEnd = 0; }

CondValue fs_blockGet(BlockFile& block, u64 offset, std::span<u8> destination) {
    for (size_t done = 0; done < destination.size();) {
        const std::span<u8> piece = mapPiece(block, offset + done, destination.size() - done);
        if (piece.empty()) return block.file.lastStatus;
        std::ranges::copy(piece, destination.subspan(done).begin());
        done += piece.size();
    }
    return kFs<"SUCCESS">;
}

CondValue fs_blockPut(BlockFile& block, u64 offset, std::span<const u8> source) {
    if (block.file.readOnly) return block.file.lastStatus = kFs<"READONLY">;
    for (size_t done = 0; done < source.size();) {
        const std::span<u8> piece = mapPiece(block, offset + done, source.size() - done);
        if (piece.empty()) return block.file.lastStatus;
        std::ranges::copy(source.subspan(done, piece.size()), piece.begin());
        fs_blockMarkDirty(block, piece);
        done += piece.size();
    }
    return kFs<"SUCCESS">;
}

CondValue fs_blockReadPast(BlockFile& block, u64 offset, std::span<u8> destination) {
    if (block.mappable != 0 && !fs_blockUnload(block).ok()) return block.file.lastStatus;
    // A read stops short only at the end of the file, as when a window is loaded.
    const Outcome<size_t> read = readAt(block, offset, destination);
    if (!read.ok() && read.status != kFs<"EOF">) return block.file.lastStatus = read.status;
    std::ranges::fill(destination.subspan(read.value), 0);
    return block.file.lastStatus = kFs<"SUCCESS">;
}

CondValue fs_blockWritePast(BlockFile& block, u64 offset, std::span<const u8> source) {
    if (block.file.readOnly) return block.file.lastStatus = kFs<"READONLY">;
    if (block.mappable != 0 && !fs_blockUnload(block).ok()) return block.file.lastStatus;
    const CondValue status = writeAt(block, offset, source);
    if (!status.ok() && block.writeBackFailure.ok()) block.writeBackFailure = status;
    return block.file.lastStatus = status;
}

}  // namespace qrx::kez
