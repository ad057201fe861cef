#include "kez/support/bit_vec.h"

#include <algorithm>

namespace qrx::kez {
namespace {

// Where a range ends, cut at the set's size.
size_t endOf(ConstBitWords bits, size_t last) {
    const size_t size = bits.size() * kBitVecWordBits;
    return last < size ? last + 1 : size;
}

}  // namespace

void bitVec_setRange(BitWords bits, size_t first, size_t last) {
    for (size_t n = first; n < endOf(bits, last); ++n) bitVec_set(bits, n);
}

std::optional<size_t> bitVec_findSet(ConstBitWords bits, size_t first, size_t last) {
    for (size_t n = first; n < endOf(bits, last); ++n) {
        if (bitVec_test(bits, n)) return n;
    }
    return std::nullopt;
}

std::optional<size_t> bitVec_findClear(ConstBitWords bits, size_t first, size_t last) {
    for (size_t n = first; n <= last; ++n) {
        if (bitVec_isClear(bits, n)) return n;
    }
    return std::nullopt;
}

size_t bitVec_count(ConstBitWords bits, size_t first, size_t last) {
    size_t count = 0;
    for (size_t n = first; n < endOf(bits, last); ++n) count += bitVec_test(bits, n) ? 1u : 0u;
    return count;
}

std::string bitVec_format(ConstBitWords bits, size_t first, size_t count, int offset) {
    if (count == 0) return {};
    const size_t last = first + count - 1;
    const auto shown = [offset](size_t n) { return std::to_string(static_cast<i64>(n) + offset); };
    std::string text;
    for (std::optional<size_t> begin = bitVec_findSet(bits, first, last); begin;) {
        const size_t end = bitVec_findClear(bits, *begin, last).value_or(last + 1);
        const size_t length = end - *begin;
        text.append(text.empty() ? "" : ",").append(shown(*begin));
        if (length > 1) text.append(length == 2 ? "," : "-").append(shown(end - 1));
        begin = bitVec_findSet(bits, end, last);
    }
    return text;
}

}  // namespace qrx::kez
