/*
 * Keeps the address space as a list of separate regions and turns an address into a view of the
 * bytes behind it. Reads and writes alike find their region through from(), and are then held to
 * its end. So an access cannot run on into a neighbouring region, even where the two touch.
 */
#include "support/machine/memory.h"

#include "support/machine/fault.h"

namespace qrx::test {

MutableByteView Memory::addRegion(Address start, size_t size, u8 filler) {
    // The sum is made in 64 bits, so a region may end exactly at the top: 0xFFFFF000 with size
    // 0x1000 fits, with 0x1001 it does not.
    if (start + u64{size} > u64{1} << 32) machine_fault("the region at %x does not fit", start);
    for (const Region& other : regions_) {
        if (start < other.start + other.bytes.size() && other.start < start + size) {
            machine_fault("the regions at %x and %x overlap", start, other.start);
        }
    }
    regions_.push_back({start, std::vector<u8>(size, filler)});
    return regions_.back().bytes;
}

MutableByteView Memory::from(Address address) {
    for (Region& region : regions_) {
        // An address below the region wraps to a huge offset, so one comparison checks both ends.
        // This relies on addRegion, which lets no region pass the top.
        const u32 offset = address - region.start;
        if (offset < region.bytes.size()) return MutableByteView(region.bytes).clip(offset);
    }
    machine_fault("no memory at %x", address);
}

MutableByteView Memory::bytes(Address address, size_t count) {
    // Nothing is looked up for a count of zero, so any address will do.
    if (count == 0) return {};
    const std::optional<MutableByteView> found = from(address).slice(0, count);
    if (!found) machine_fault("no %d bytes of memory at %x", count, address);
    return *found;
}

std::string_view Memory::text(Address address) {
    const std::optional<std::string_view> found = from(address).text(0);
    if (!found) machine_fault("the text at %x has no end", address);
    return *found;
}

void Memory::store(Address address, ByteView source) {
    if (!source.empty()) std::memmove(bytes(address, source.size()).data(), source.data(), source.size());
}

}  // namespace qrx::test
