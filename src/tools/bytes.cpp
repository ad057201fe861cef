#include "tools/bytes.h"

#include <algorithm>
#include <cstdlib>

#include "tools/numbers.h"

namespace qrx {

size_t ByteBuffer::appendBytes(ByteView bytes) {
    const size_t offset = size();
    bytes_.insert(bytes_.end(), bytes.begin(), bytes.end());
    return offset;
}

size_t ByteBuffer::appendZeros(size_t count) {
    const size_t offset = size();
    bytes_.resize(offset + count);
    return offset;
}

size_t ByteBuffer::appendText(std::string_view text) {
    const size_t offset = appendBytes(bytesOfText(text));
    bytes_.push_back(0);
    return offset;
}

void ByteBuffer::padTo(size_t alignment) { bytes_.resize(roundUp(size(), alignment)); }

void ByteBuffer::putBytes(size_t offset, ByteView bytes) {
    if (!view().contains(offset, bytes.size())) std::abort();  // the caller's own offset, never a file's
    std::copy(bytes.begin(), bytes.end(), bytes_.data() + offset);
}

}  // namespace qrx
