// Random access to a file through one window of memory. A caller maps a range, changes it in place and marks it; the
// changed 512-byte blocks are written back when the window moves, is flushed or is closed.
//
// A mapped range lasts until the next operation that may move the window: map, read, write, set window, close.
#pragma once

#include <span>
#include <utility>
#include <vector>

#include "kez/support/fs_file.h"

namespace qrx::kez {

// The window starts at a multiple of this, and its size is one.
inline constexpr size_t kWindowUnit = 1024;

// What a window reads from and writes its changed blocks back to: the file itself, unless a layer stands between that
// holds changed blocks for a while. Reads through it see what it holds.
class BlockLayer {
public:
    virtual Outcome<size_t> readAt(FsFile& file, u64 offset, std::span<u8> buffer) = 0;
    virtual CondValue writeAt(FsFile& file, u64 offset, std::span<const u8> bytes) = 0;
    virtual CondValue setEnd(FsFile& file, u64 size) = 0;

protected:
    ~BlockLayer() = default;
};

struct BlockFile {
    FsFile file;
    BlockLayer* layer = nullptr;
    std::vector<u8> window = std::vector<u8>(4 * kWindowUnit);
    u64 windowOffset = 0;
    u64 lastOffset = 0;
    size_t mappable = 0;    // the window's size while it is loaded, else 0
    size_t validBytes = 0;  // how much of the window is the file's; zeros follow
    size_t dirtyBegin = 0;  // the changed part of the window; empty when it is clean
    size_t dirtyEnd = 0;
    CondValue writeBackFailure = kFs<"SUCCESS">;  // the first since it was taken, also of one that a read caused
};

// A closed block file with the other's specification and size of window.
BlockFile fs_blockNewLike(const BlockFile& other);

// The size is rounded up to whole kilobytes, at least two. Changes are written back first.
CondValue fs_blockSetWindow(BlockFile& block, size_t bytes);

[[nodiscard]] CondValue fs_blockOpen(BlockFile& block);
[[nodiscard]] CondValue fs_blockCreate(BlockFile& block);

// Writes back and closes, and answers the first failure of the two. The file is closed either way.
[[nodiscard]] CondValue fs_blockClose(BlockFile& block);

// Bytes of the file, from `begin` up to `end`.
struct FileRange {
    u64 begin = 0;
    u64 end = 0;
    bool empty() const { return begin == end; }
};

// What the next write-back will write: the changed part of the window in whole blocks, as far as the window holds
// the file. Empty when nothing has changed.
FileRange fs_blockPendingWrite(const BlockFile& block);

// Writes the changed blocks back, if there are any. When that fails they stay changed, for a later try.
[[nodiscard]] CondValue fs_blockFlush(BlockFile& block);

// Answers the first write-back that failed since the last call, and forgets it.
inline CondValue fs_blockTakeWriteBackFailure(BlockFile& block) {
    return std::exchange(block.writeBackFailure, kFs<"SUCCESS">);
}

// Writes back and forgets the window, for a caller who is about to change the file past it.
[[nodiscard]] CondValue fs_blockUnload(BlockFile& block);

// Gives the file this length (see fs_fileSetEnd) and keeps the window true to it. Mapped ranges stay where they are.
[[nodiscard]] CondValue fs_blockSetEnd(BlockFile& block, u64 size);

// The slow half of fs_blockMap: writes back and loads the window that holds the range.
[[nodiscard]] CondValue fs_blockLoad(BlockFile& block, u64 offset, size_t length);

// The bytes of a range of at least one byte; those beyond the end of the file are zeros. Empty, with the reason in the
// file's last status, when the write-back or the read fails or when the range cannot fit. Any range that is a kilobyte
// shorter than the window fits.
[[nodiscard]] inline std::span<u8> fs_blockMap(BlockFile& block, u64 offset, size_t length) {
    const u64 start = offset - block.windowOffset;  // huge when the offset lies before the window
    const bool held = start < block.mappable && length <= block.mappable - start;
    if (!held && !fs_blockLoad(block, offset, length).ok()) {
        return {};
    }
    block.lastOffset = offset;
    return {block.window.data() + (offset - block.windowOffset), length};
}

// Where the range that was mapped last begins.
inline u64 fs_blockLastOffset(const BlockFile& block) { return block.lastOffset; }

// Records a change of mapped bytes. Bytes beyond the end of the file make it grow; bytes outside the window are
// ignored.
void fs_blockMarkDirty(BlockFile& block, std::span<const u8> bytes);

// Forgets the marks, so that nothing is written back.
void fs_blockClearDirty(BlockFile& block);

// Copy a range of any length out of or into the file, through the window. The caller's bytes must lie outside it.
[[nodiscard]] CondValue fs_blockGet(BlockFile& block, u64 offset, std::span<u8> destination);
[[nodiscard]] CondValue fs_blockPut(BlockFile& block, u64 offset, std::span<const u8> source);

// Copy a range out of or into the file itself, past the window, for a caller who moves more bytes than a window holds:
// each byte is then copied once each way. The window is written back and let go first, so that it holds nothing that
// these change or have not seen. Bytes beyond the end of the file read as zeros.
[[nodiscard]] CondValue fs_blockReadPast(BlockFile& block, u64 offset, std::span<u8> destination);
[[nodiscard]] CondValue fs_blockWritePast(BlockFile& block, u64 offset, std::span<const u8> source);

}  // namespace qrx::kez
