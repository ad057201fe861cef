// How the headers of modules, archives, interfaces and applications point at their parts.
#pragma once

#include "tools/bytes.h"

namespace qrx {

struct Extent {
    ul32 offset;
    ul32 size;

    // None when it does not lie inside the file. An empty one lies anywhere.
    std::optional<ByteView> in(ByteView file) const { return size == 0 ? ByteView() : file.slice(offset, size); }
};
static_assert(sizeof(Extent) == 8);

// The extent of what has been appended to the buffer since `start`. A writer checks at its end that the buffer's size
// fits 32 bits, which then holds for every extent in it.
inline Extent extent_since(const ByteBuffer& buffer, size_t start) {
    return {static_cast<u32>(start), static_cast<u32>(buffer.size() - start)};
}

inline Extent extent_append(ByteBuffer& buffer, ByteView bytes) {
    return extent_since(buffer, buffer.appendBytes(bytes));
}

// Offsets are signed in places, so no file of these formats is longer.
constexpr size_t kMaxObjectFileSize = 0x7FFFFFFF;

}  // namespace qrx
