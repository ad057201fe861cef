// Follows the members of a structure as the resource compiler writes them, and tells for each with which alignments a
// conversion would find it. That matters because a structure keeps its offsets when a pragma changes the alignments.
#pragma once

#include <algorithm>
#include <bit>

#include "platform/integers.h"

namespace qrx {

// Every power of two from `least` to `most` leads to the same place.
struct AlignmentRange {
    static constexpr i32 kAny = 256;

    i32 least = 1;
    i32 most = kAny;

    static constexpr AlignmentRange only(i32 alignment) { return {alignment, alignment}; }

    constexpr i32 nearestTo(i32 wanted) const { return std::min(std::max(wanted, least), most); }
};

class MemberTrack {
public:
    // The structure is known to begin at a multiple of `baseAlignment`.
    explicit MemberTrack(i32 baseAlignment) : baseAlignment_(baseAlignment) {}

    // Passes a part of fixed size. Behind one of variable size its offset means nothing, and its alignment places it.
    AlignmentRange pass(i64 offset, i64 size, i32 alignment) {
        if (!offsetsHold_) return AlignmentRange::only(alignment);
        const auto gap = static_cast<u32>(std::clamp<i64>(offset - end_, 0, AlignmentRange::kAny));
        end_ = offset + size;
        const auto knownBits = static_cast<u32>(offset | baseAlignment_);
        return {static_cast<i32>(std::bit_ceil(gap + 1)), 1 << std::countr_zero(knownBits)};
    }

    AlignmentRange passVariable(i32 alignment) {
        const bool first = offsetsHold_ && end_ == 0;
        offsetsHold_ = false;
        return first ? AlignmentRange{1, baseAlignment_} : AlignmentRange::only(alignment);
    }

private:
    i32 baseAlignment_;
    i64 end_ = 0;  // of the last part passed
    bool offsetsHold_ = true;
};

}  // namespace qrx
