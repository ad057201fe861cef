// The test machine's 32-bit address space: a few regions, and a fault for any access outside them.
#pragma once

#include <list>
#include <string_view>
#include <vector>

#include "tools/bytes.h"

namespace qrx::test {

using Address = u32;

class Memory {
public:
    // Answers the region's bytes, which stay where they are.
    MutableByteView addRegion(Address start, size_t size, u8 filler = 0);

    MutableByteView bytes(Address address, size_t count);
    std::string_view text(Address address);

    template <DiskRecord Record>
    Record& at(Address address) {
        return *bytes(address, sizeof(Record)).template at<Record>(0);
    }

    void store(Address address, ByteView source);

private:
    struct Region {
        Address start;
        std::vector<u8> bytes;
    };

    // From the address to the end of its region.
    MutableByteView from(Address address);

    std::list<Region> regions_;
};

}  // namespace qrx::test
