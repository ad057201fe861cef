// What the processor does by an instruction of its own, which a portable computation does more slowly.
#pragma once

#include <span>

#include "platform/integers.h"

namespace qrx {

// Whether the processor computes CRC-32C by an instruction.
bool processor_hasCrc32c();

// Carries a CRC-32C on over the bytes by that instruction, where processor_hasCrc32c(). `crc` is the register as it
// stands between bytes: ~0 at the start, and the check is its complement at the end.
u32 processor_crc32c(u32 crc, std::span<const u8> bytes);

}  // namespace qrx
