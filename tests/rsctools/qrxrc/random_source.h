// Resource source with types of random shapes and resources of random values. The same seed gives the same text.
#pragma once

#include <string>

#include "platform/integers.h"

namespace qrx::test {

// The classes are numbered from 1, and each has a few resources.
std::string randomResourceSource(u32 seed, int classCount);

}  // namespace qrx::test
