// Resource source with types of random shapes and resources of random values. The same seed gives the same text.
#pragma once

#include <string>
#include <string_view>

#include "platform/integers.h"

namespace qrx::test {

// The classes are numbered from 1, and each has a few resources.
// The pragma, if there is one, holds for the resources but not for the declarations of their types.
std::string randomResourceSource(u32 seed, int classCount, std::string_view layoutPragma = {});

}  // namespace qrx::test
