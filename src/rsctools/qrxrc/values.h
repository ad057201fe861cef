// Numbers in the encodings of the target platforms.
#pragma once

#include <array>

#include "frontend/tree.h"
#include "tools/bytes.h"

namespace qrx::rc {

class EncodedValue {
public:
    template <DiskRecord Record>
    EncodedValue(const Record& stored) : size_(sizeof stored) {
        static_assert(sizeof stored <= sizeof bytes_);
        std::memcpy(bytes_.data(), &stored, sizeof stored);
    }

    ByteView bytes() const { return {bytes_.data(), size_}; }

private:
    std::array<u8, sizeof(double)> bytes_{};
    size_t size_;
};

// `byteOrder` is the attribute that the value's type carries: a ShortOrder, a LongOrder or a DoubleFormat.
EncodedValue resDef_encodeValue(const Constant& value, i32 byteOrder);

}  // namespace qrx::rc
