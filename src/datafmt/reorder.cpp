/*
 * Converts arrays of numbers by reading each item as a value in one byte order and storing it in
 * another, and shifts long numbers in place by one bit.
 */
#include "datafmt/reorder.h"

#include <algorithm>

#include "datafmt/vax_double.h"

namespace qrx {

namespace {

constexpr int kTopBitOfWord = 15;

// Reads each item as a `From` and writes what `convert` makes of it as a `To`.
template <typename To, typename From, typename Convert>
void recode(MutableByteView to, ByteView from, Convert convert) {
    const std::span<To> targets = to.records<To>();
    const std::span<const From> sources = from.records<From>();
    // Each item is read whole before its equally wide slot is written, which is what lets both
    // views be the same array. Bytes beyond the last whole item of the shorter view are left
    // alone.
    for (size_t at = 0; at < std::min(targets.size(), sources.size()); ++at) targets[at] = convert(sources[at].get());
}

template <typename To, typename From>
void recode(MutableByteView to, ByteView from) {
    recode<To, From>(to, from, [](auto value) { return value; });
}

}  // namespace

void dataFmt_swap16(MutableByteView to, ByteView from) { recode<ub16, ul16>(to, from); }
void dataFmt_swap32(MutableByteView to, ByteView from) { recode<ub32, ul32>(to, from); }
void dataFmt_copySwapLongHalves(MutableByteView to, ByteView from) { recode<um32, ul32>(to, from); }
// The bytes 0A 0B 0C 0D are read as 0x0A0B0C0D and stored high half first, each half
// little-endian: 0B 0A 0D 0C.
void dataFmt_copySwapLongBytePairs(MutableByteView to, ByteView from) { recode<um32, ub32>(to, from); }
void dataFmt_copyReverseDoubles(MutableByteView to, ByteView from) { recode<ub64, ul64>(to, from); }
void dataFmt_copyIeeeToVaxD(MutableByteView to, ByteView from) { recode<um64, ul64>(to, from, dataFmt_ieeeToVaxD1); }
void dataFmt_copyVaxDToIeee(MutableByteView to, ByteView from) { recode<ul64, um64>(to, from, dataFmt_vaxDToIeee1); }

void dataFmt_shiftRight1(std::span<u16> words) {
    // Goes upwards, so that the word above is still unshifted when its lowest bit is taken:
    // {0x0002, 0x0001} becomes {0x8001, 0x0000}.
    for (size_t at = 0; at < words.size(); ++at) {
        const unsigned above = at + 1 < words.size() ? words[at + 1] : 0U;
        words[at] = static_cast<u16>(unsigned{words[at]} >> 1 | above << kTopBitOfWord);
    }
}

void dataFmt_shiftLeft1(std::span<u16> words) {
    // Goes downwards for the same reason, and the top bit of the last word is dropped.
    for (size_t at = words.size(); at-- > 0;) {
        const unsigned below = at > 0 ? words[at - 1] : 0U;
        words[at] = static_cast<u16>(unsigned{words[at]} << 1 | below >> kTopBitOfWord);
    }
}

}  // namespace qrx
