// The process: its arguments, its environment and its end.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "platform/integers.h"

namespace qrx {

// A command line, with the program's own name first.
using Arguments = std::span<const char* const>;

inline Arguments process_arguments(int count, const char* const* words) {
    return {words, static_cast<std::size_t>(count)};
}

// An environment variable; none when it is not set.
std::optional<std::string> process_variable(std::string_view name);

// The status to leave with. The system keeps its low byte only, which must not turn a failure into a success.
constexpr int process_exitStatus(int status) {
    const int kept = status & 0xFF;
    return status != 0 && kept == 0 ? 1 : kept;
}

// A number that is new with every call, and most unlikely to be another run's: for telling one run's records from
// another's, not for secrets.
u32 process_freshNumber();

// Ends the process at once, running no destructor. Safe in a signal handler.
[[noreturn]] void process_exitNow(int status);

}  // namespace qrx
