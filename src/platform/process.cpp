/*
 * Wraps the environment, fresh numbers and an immediate exit.
 */
#include "platform/process.h"

#include <sys/random.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>

namespace qrx {

std::optional<std::string> process_variable(std::string_view name) {
    const char* value = std::getenv(std::string(name).c_str());
    if (!value) return std::nullopt;
    return value;
}

u32 process_freshNumber() {
    u32 number = 0;
    // May fail early after boot, as it does not wait for randomness. The clock and process id then
    // tell runs apart, and the counter separates calls within one clock tick.
    if (::getrandom(&number, sizeof number, GRND_NONBLOCK) == sizeof number) return number;
    static u32 calls = 0;
    const auto now = static_cast<u64>(std::chrono::steady_clock::now().time_since_epoch().count());
    return static_cast<u32>(now ^ (now >> 32)) ^ (static_cast<u32>(::getpid()) << 16) ^ ++calls;
}

void process_exitNow(int status) { ::_exit(process_exitStatus(status)); }

}  // namespace qrx
