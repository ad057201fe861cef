// Bytes that a command keeps until it can use them, in a bounded amount of memory: never more than the bound for the
// bytes that it keeps, and one window of the scratch file for reading them.
//
// What does not fit in memory goes to a scratch file that no other process can open and that goes with the store. The
// store is read in large pieces of the file, in either direction, so that reading it through costs about what
// writing it did.
#pragma once

#include <memory>
#include <span>
#include <vector>

#include "kez/support/messages.h"
#include "platform/file.h"

namespace qrx::kez {

class ByteStore {
public:
    static constexpr size_t kDefaultMemory = 8 * 1024 * 1024;
    static constexpr size_t kReadWindow = 256 * 1024;  // or the length of a larger read

    explicit ByteStore(size_t memory = kDefaultMemory) : memoryBound_(memory) {}
    ByteStore(ByteStore&&) = default;  // what is left behind is only to be assigned
    ByteStore& operator=(ByteStore&&) = default;

    // Answers where the bytes lie in the store.
    u64 append(std::span<const u8> bytes);

    // Room in memory for as many bytes as the bound at most, behind all that the store keeps, to be filled in place and
    // then kept with keepRoom. Until then the bytes in it are the caller's; the next call of room or append takes them.
    std::span<u8> room(size_t length);

    // Keeps the first bytes of the room, and answers where they lie, as append does.
    u64 keepRoom(size_t length);

    // Gives bytes that were appended other values.
    void overwrite(u64 at, std::span<const u8> bytes);

    // `forward` tells which way the reads that follow go.
    CondValue read(u64 at, std::span<u8> destination, bool forward);

    // The first failure of the scratch file; after it nothing more is kept, and reads answer zeros.
    CondValue status() const { return status_; }
    u64 size() const { return spilled_ + inMemory_; }

    // What it holds in memory now.
    size_t memoryHeld() const { return (memory_ ? memoryBound_ : 0) + window_.capacity(); }

private:
    void spill(std::span<const u8> more = {});
    void readSpilled(u64 at, std::span<u8> destination, bool forward);
    void fail(SystemError error);

    std::span<u8> inMemory() const { return {memory_.get(), inMemory_}; }

    size_t memoryBound_;
    std::unique_ptr<u8[]> memory_;  // of memoryBound_ bytes, once any are kept; the first `inMemory_` follow `spilled_`
    size_t inMemory_ = 0;
    u64 spilled_ = 0;
    File scratch_;
    std::vector<u8> window_;  // a piece of the scratch file
    u64 windowAt_ = 0;
    CondValue status_ = kSuccess;
};

}  // namespace qrx::kez
