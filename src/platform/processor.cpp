#include "platform/processor.h"

#include <cstdlib>
#include <cstring>

#if defined(__x86_64__)
#include <nmmintrin.h>
#endif

namespace qrx {

#if defined(__x86_64__)

bool processor_hasCrc32c() { return __builtin_cpu_supports("sse4.2"); }

// A word of eight bytes at a time, read as the processor orders it, which is the order of the bytes in memory.
__attribute__((target("sse4.2"))) u32 processor_crc32c(u32 crc, std::span<const u8> bytes) {
    const u8* at = bytes.data();
    const u8* const end = at + bytes.size();
    constexpr std::ptrdiff_t kWord = sizeof(u64);
    const auto word = [](const u8* from) {
        u64 value = 0;
        std::memcpy(&value, from, sizeof value);
        return value;
    };
    u64 wide = crc;
    for (; end - at >= 4 * kWord; at += 4 * kWord) {
        wide = _mm_crc32_u64(wide, word(at));
        wide = _mm_crc32_u64(wide, word(at + kWord));
        wide = _mm_crc32_u64(wide, word(at + 2 * kWord));
        wide = _mm_crc32_u64(wide, word(at + 3 * kWord));
    }
    for (; end - at >= kWord; at += kWord) wide = _mm_crc32_u64(wide, word(at));
    crc = static_cast<u32>(wide);
    for (; at < end; ++at) crc = _mm_crc32_u8(crc, *at);
    return crc;
}

#else

bool processor_hasCrc32c() { return false; }

// Nothing may call it where there is no such instruction.
u32 processor_crc32c(u32, std::span<const u8>) { std::abort(); }

#endif

}  // namespace qrx
