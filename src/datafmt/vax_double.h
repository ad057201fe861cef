// Doubles in the VAX D format: a sign, 8 bits of exponent and 55 of fraction, the most significant 16-bit word first.
#pragma once

#include "tools/byte_order.h"

namespace qrx {

// On the 64 bits of the two forms. The three lowest bits of the fraction are lost.
u64 dataFmt_vaxDToIeee1(u64 vax);

// A value too small for the format becomes zero; one too large, an infinity or a NaN, the largest of its sign.
u64 dataFmt_ieeeToVaxD1(u64 ieee);

// One on disk. Reads and assigns like a double.
class VaxDouble {
public:
    VaxDouble() = default;
    VaxDouble(double value) : bits_(dataFmt_ieeeToVaxD1(std::bit_cast<u64>(value))) {}

    double get() const { return std::bit_cast<double>(dataFmt_vaxDToIeee1(bits_)); }
    operator double() const { return get(); }

private:
    um64 bits_;
};
static_assert(sizeof(VaxDouble) == 8);

}  // namespace qrx
