// What a run of elements holds in all: gathered over a selection for its summary, and over the components of a complex
// element to check its header.
#pragma once

#include <array>
#include <limits>

#include "kez/elements/settings.h"

namespace qrx::kez {

// Graphic groups below this are kept as a set.
inline constexpr i32 kListedGroupCount = 256;

struct ElementStatistics {
    struct PerType {
        u32 count = 0;
        u32 deleted = 0;
        u32 bytes = 0;
    };

    u32 count = 0;
    u32 bytes = 0;
    std::array<PerType, kTypeCount> perType{};
    TypeSet types;
    LevelSet levels;
    Range range = kEmptyRange;

    i32 lowestGroup = std::numeric_limits<i32>::max();
    i32 highestGroup = std::numeric_limits<i32>::min();
    i32 lowestUnlistedGroup = std::numeric_limits<i32>::max();
    BitVec<kListedGroupCount> listedGroups;

    SmallSet classes;
    SmallSet styles;
    SmallSet weights;
    ByteSet colours;
};

}  // namespace qrx::kez
