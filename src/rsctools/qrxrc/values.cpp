/*
 * Picks the encoding of a constant by the size of its type: integers of one, two or four bytes,
 * and a double for other sizes. In big-endian order the short 0x1234 is stored as 12 34, in
 * little-endian order as 34 12.
 */
#include "rsctools/qrxrc/values.h"

#include "datafmt/data_format.h"
#include "datafmt/vax_double.h"

namespace qrx::rc {

namespace {

EncodedValue encodeShort(u16 value, i32 order) {
    if (order == ATTR_S_BE) return ub16(value);
    return ul16(value);
}

// Orders not named here fall to little-endian, as they do for shorts and doubles.
EncodedValue encodeLong(u32 value, i32 order) {
    switch (order) {
    case ATTR_L_BE: return ub32(value);
    case ATTR_L_ME: return um32(value);
    default: return ul32(value);
    }
}

EncodedValue encodeDouble(double value, i32 format) {
    switch (format) {
    case ATTR_D_BE: return ub64(std::bit_cast<u64>(value));
    case ATTR_D_VD: return VaxDouble(value);
    default: return ul64(std::bit_cast<u64>(value));
    }
}

}  // namespace

EncodedValue resDef_encodeValue(const Constant& value, i32 byteOrder) {
    // The casts keep the low bits, so 0x12345 as a short is stored as 0x2345. A single byte
    // ignores the order.
    switch (type_scalarSize(value.type)) {
    case sizeof(u8): return static_cast<u8>(value.integer);
    case sizeof(u16): return encodeShort(static_cast<u16>(value.integer), byteOrder);
    case sizeof(u32): return encodeLong(static_cast<u32>(value.integer), byteOrder);
    default: return encodeDouble(value.real, byteOrder);
    }
}

}  // namespace qrx::rc
