// Loads a linked application as the host does: places its segments, moves its addresses and binds its imports.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "support/machine/memory.h"

namespace qrx::test {

struct SegmentAddresses {
    Address code = 0x00400000;
    Address data = 0x10000000;
};

struct Application {
    Address codeAddress = 0;
    ByteView code;
    std::optional<Address> main;
    std::map<u32, Address> commandsByNumber;
    std::map<std::string, Address, std::less<>> commandsByName;
};

// The image in an application file.
std::vector<u8> application_readImage(std::string_view path);

Application application_load(Memory& memory, ByteView image, SegmentAddresses addresses);

}  // namespace qrx::test
