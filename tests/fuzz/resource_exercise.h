// The resource library's operations that no program calls, let loose on a file.
#pragma once

#include <string>

namespace qrx::test {

// Reads each resource as everything that the library can read, then grows, renames or deletes it. Answers whether the
// file could be opened, and flushed and compressed afterwards.
bool exerciseResourceFile(const std::string& path);

}  // namespace qrx::test
