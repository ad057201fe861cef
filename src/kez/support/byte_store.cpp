#include "kez/support/byte_store.h"

#include <algorithm>
#include <cassert>

#include "kez/support/fs_status.h"
#include "platform/path.h"

namespace qrx::kez {

u64 ByteStore::append(std::span<const u8> bytes) {
    if (bytes.size() <= memoryBound_) {
        std::copy(bytes.begin(), bytes.end(), room(bytes.size()).begin());
        return keepRoom(bytes.size());
    }
    const u64 at = size();
    spill(bytes);
    return at;
}

// The memory is taken whole at once, so that it never grows past the bound; pages that are never written cost nothing.
// After a failure the room is still there, but what it holds is not kept.
std::span<u8> ByteStore::room(size_t length) {
    assert(length <= memoryBound_);
    if (inMemory_ + length > memoryBound_) spill();
    if (!memory_) memory_ = std::make_unique_for_overwrite<u8[]>(memoryBound_);
    return {memory_.get() + inMemory_, length};
}

u64 ByteStore::keepRoom(size_t length) {
    const u64 at = size();
    if (status_.ok()) inMemory_ += length;
    return at;
}

void ByteStore::overwrite(u64 at, std::span<const u8> bytes) {
    if (!status_.ok()) return;
    const size_t inFile = static_cast<size_t>(std::clamp<u64>(spilled_ - std::min(at, spilled_), 0, bytes.size()));
    if (inFile != 0) {
        if (const Transfer done = scratch_.writeAt(at, bytes.first(inFile)); done.error) return fail(done.error);
        window_.clear();  // it may hold the old values
    }
    std::ranges::copy(bytes.subspan(inFile), inMemory().begin() + static_cast<ptrdiff_t>(at + inFile - spilled_));
}

CondValue ByteStore::read(u64 at, std::span<u8> destination, bool forward) {
    const size_t inFile =
        static_cast<size_t>(std::clamp<u64>(spilled_ - std::min(at, spilled_), 0, destination.size()));
    if (inFile != 0) readSpilled(at, destination.first(inFile), forward);
    const std::span<u8> rest = destination.subspan(inFile);
    if (!status_.ok()) {
        std::ranges::fill(destination, u8{0});
    } else if (!rest.empty()) {
        std::copy_n(inMemory().begin() + static_cast<ptrdiff_t>(at + inFile - spilled_), rest.size(), rest.begin());
    }
    return status_;
}

// Writes what memory holds, and then more, to the scratch file.
void ByteStore::spill(std::span<const u8> more) {
    if (!status_.ok()) return;
    if (!scratch_.isOpen()) {
        if (const SystemError error = scratch_.openScratch(path_temporaryDirectory())) return fail(error);
    }
    for (const std::span<const u8> bytes : {std::span<const u8>(inMemory()), more}) {
        if (bytes.empty()) continue;
        if (const Transfer done = scratch_.writeAt(spilled_, bytes); done.error) return fail(done.error);
        spilled_ += bytes.size();
    }
    inMemory_ = 0;
}

// The window reaches from the bytes on in the direction of the reads to come, as far as the file goes.
void ByteStore::readSpilled(u64 at, std::span<u8> destination, bool forward) {
    const u64 end = at + destination.size();
    if (window_.empty() || at < windowAt_ || end > windowAt_ + window_.size()) {
        const u64 length = std::max<u64>(destination.size(), kReadWindow);
        windowAt_ = forward ? at : end - std::min(end, length);
        window_.resize(static_cast<size_t>(std::min(spilled_ - windowAt_, std::max(length, end - windowAt_))));
        const Transfer done = scratch_.readAt(windowAt_, window_);
        if (done.error || done.count != window_.size()) {
            window_.clear();
            return fail(done.error ? done.error : SystemError{EIO});
        }
    }
    std::copy_n(window_.begin() + static_cast<ptrdiff_t>(at - windowAt_), destination.size(), destination.begin());
}

void ByteStore::fail(SystemError error) {
    if (status_.ok()) status_ = fs_statusFromErrno(error.number);
    inMemory_ = 0;
}

}  // namespace qrx::kez
