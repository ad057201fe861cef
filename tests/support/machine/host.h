// What the test machine has in the place of the host and of native modules: a few functions and variables.
//
// Built-ins:  sprintf printf malloc calloc free memcpy memmove memcmp atof atoi atol sin cos, and every variable
//             (fc_pi is pi, the others start as zeros).
// Imports:    long nativeAdd(long, long), double nativeScale(double, long), long nativeCounter (starts as 42),
//             the example's plotter_lineTo(long, long), which prints, and the built-in functions by name.
#pragma once

#include <optional>
#include <string_view>

#include "support/machine/memory.h"

namespace qrx::test {

// What a function has returned: a word or a double, in the bits that it has on the stack.
using CallResult = u64;

struct HostCall {
    Address arguments = 0;  // the first one
    u32 words = 0;
    std::optional<u32> descriptor;  // must be the function's own, when there is one
};

class Host {
public:
    static constexpr Address kLowestAddress = 0xE0000000;  // all of the host lies above this

    explicit Host(Memory& memory);

    static Address builtinFunction(u32 number);
    static Address builtinVariable(u32 number);
    static bool isDoubleVariable(u32 number);

    // Faults when nothing has that name.
    static Address lookUp(std::string_view name);

    CallResult call(Address function, const HostCall& call);

private:
    Memory& memory_;
    Address heapTop_;
};

}  // namespace qrx::test
