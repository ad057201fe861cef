/*
 * Cuts a sorted list into runs of whole entries and loads the run that spans a wanted key. The
 * first request reads through the list to find the cuts and remembers the key range of each run.
 * Later requests search those ranges, and read list data only when the wanted segment is not the
 * one held.
 */
#include "rsc/list_segments.h"

#include <algorithm>

#include "rsc/library.h"
#include "rsc/list_resource.h"

namespace qrx {

namespace {

constexpr u32 kLargestSegment = 2048;

// Reads parts of a list. Stored in a foreign layout, it can only be converted as a whole.
class ListSource {
public:
    ListSource(const RscFound& found, u32 type) : found_(found) {
        if (rsc_needsConversion(found.handle, type)) converted_ = rsc_readResource(found.handle, type, found.entry);
    }

    // What there is of the range.
    std::optional<RscBlock> read(u32 offset, u32 count) const {
        // The outer optional tells whether a conversion was needed, the inner result whether it
        // worked.
        if (converted_ && !*converted_) return std::nullopt;
        const size_t size = converted_ ? (*converted_)->size() : found_.entry.dataSize;
        // Cut off at the end of the list: of 5000 bytes, offset 4104 and count 2048 give 896. An
        // offset at or past the end gives an empty piece, which tells cutIntoSegments that it is
        // done.
        std::optional<RscBlock> piece = rsc_memAlloc(std::min<size_t>(count, size - std::min<size_t>(offset, size)));
        if (!piece || piece->size() == 0) return piece;
        if (converted_) {
            std::copy_n((*converted_)->data() + offset, piece->size(), piece->data());
        } else if (rsc_readAt(piece->view(), found_.handle, found_.entry.dataOffset + offset) != QRX_SUCCESS) {
            return std::nullopt;
        }
        return piece;
    }

private:
    const RscFound& found_;
    std::optional<Result<RscBlock>> converted_;
};

// The whole entries with which the piece begins. Its size is 0 when there are none.
RscListSegment leadingEntries(ByteView piece, u32 offset) {
    RscListSegment segment{offset, 0, 0, 0};
    ByteReader reader(piece);
    // An entry that the end of the piece cuts off is not taken, nor is one without words, as it
    // has no key.
    for (auto entry = rsc_takeListEntry(reader); entry && !entry->words.empty(); entry = rsc_takeListEntry(reader)) {
        segment.lastKey = static_cast<i32>(entry->words.front());
        if (segment.size == 0) segment.firstKey = segment.lastKey;
        segment.size = static_cast<u32>(reader.position());
    }
    return segment;
}

std::optional<std::vector<RscListSegment>> cutIntoSegments(const ListSource& source) {
    std::vector<RscListSegment> segments;
    // Each piece begins where the last whole entry ended: if the first holds 2000 bytes of them,
    // the next is read from 8 + 2000 = 2008.
    for (u32 offset = sizeof(ListResource);; offset += segments.back().size) {
        const std::optional<RscBlock> piece = source.read(offset, kLargestSegment);
        if (!piece) return std::nullopt;
        if (piece->size() == 0) return segments;
        segments.push_back(leadingEntries(piece->view(), offset));
        // An empty segment would not move the offset on, so the loop would never end. This happens
        // when an entry does not fit into one piece.
        if (segments.back().size == 0) return std::nullopt;
    }
}

}  // namespace

std::optional<ByteView> rsc_loadListSegment(RscFileHandle handle, u32 type, i32 id, i32 key) {
    const std::optional<RscFound> found = rsc_findEntry(handle, {type, id});
    if (!found) return std::nullopt;
    RscSegmentedList& list = rsc_fileOf(found->handle)->lists[{type, id}];
    // A failed cut leaves the vector empty, so the next request tries again.
    if (list.segments.empty()) {
        list.segments = cutIntoSegments(ListSource(*found, type)).value_or(std::vector<RscListSegment>());
    }

    const auto segment = std::find_if(list.segments.begin(), list.segments.end(), [&](const RscListSegment& candidate) {
        // A key in the gap between two segments, such as 42 between 1 to 40 and 45 to 90, belongs
        // to neither.
        return candidate.firstKey <= key && key <= candidate.lastKey;
    });
    if (segment == list.segments.end()) return std::nullopt;
    // `held` points into the vector, so it is good only as long as the segments stay in place.
    if (list.held != &*segment) {
        std::optional<RscBlock> data = ListSource(*found, type).read(segment->offset, segment->size);
        if (!data) return std::nullopt;
        list.data = std::move(*data);
        list.held = &*segment;
    }
    return list.data.view();
}

}  // namespace qrx
