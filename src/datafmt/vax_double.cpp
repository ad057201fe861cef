/*
 * Converts bit patterns with integer operations alone, shifting the fraction by three bits and
 * rebasing the exponent.
 */
#include "datafmt/vax_double.h"

namespace qrx {

namespace {

constexpr u64 kSign = u64{1} << 63;
constexpr int kIeeeFractionBits = 52;
constexpr int kExtraFractionBits = 3;
constexpr u64 kIeeeFraction = (u64{1} << kIeeeFractionBits) - 1;
// The exponent field of 1.0 is 1023 in IEEE form and 1023 - 894 = 129 in VAX D.
constexpr u64 kBiasDifference = 894;
constexpr u64 kLargestVaxExponent = 255;

}  // namespace

u64 dataFmt_vaxDToIeee1(u64 vax) {
    u64 magnitude = (vax & ~kSign) >> kExtraFractionBits;
    // Zero must not gain the bias, or it would become a small non-zero number.
    if (magnitude >> 32 != 0) magnitude += kBiasDifference << kIeeeFractionBits;
    return (vax & kSign) | magnitude;
}

u64 dataFmt_ieeeToVaxD1(u64 ieee) {
    const u64 sign = ieee & kSign;
    const u64 exponent = (ieee & ~kSign) >> kIeeeFractionBits;
    const u64 fraction = ieee & kIeeeFraction;

    // With an exponent of 0 it is zero whatever its fraction, and must have no sign.
    if (exponent == 0) return fraction << kExtraFractionBits;
    if (exponent <= kBiasDifference) return 0;
    // An exponent of 1149 still fits, as 255; from 1150 on, all bits below the sign are set.
    if (exponent - kBiasDifference > kLargestVaxExponent) return sign | ~kSign;
    return sign | ((exponent - kBiasDifference) << kIeeeFractionBits | fraction) << kExtraFractionBits;
}

}  // namespace qrx
