// Loading one piece of a large list resource whose entries are sorted by their first information word.
#pragma once

#include <vector>

#include "rsc/handle.h"
#include "rsc/memory.h"

namespace qrx {

// A run of whole entries.
struct RscListSegment {
    u32 offset;  // in the resource
    u32 size;
    i32 firstKey;
    i32 lastKey;
};

// What a file remembers of such a list. One segment at a time is in memory.
struct RscSegmentedList {
    std::vector<RscListSegment> segments;
    const RscListSegment* held = nullptr;
    RscBlock data;
};

// The entries, in the native layout, of the segment whose keys span `key`; none when no segment does. They are valid
// until another segment of the list is loaded, the list is changed or its file is closed.
std::optional<ByteView> rsc_loadListSegment(RscFileHandle handle, u32 type, i32 id, i32 key);

}  // namespace qrx
