// How the test machine gives up: on a damaged file, and on code that the host's interpreter could not run soundly.
#pragma once

#include <optional>
#include <string>

#include "tools/text_format.h"

namespace qrx::test {

struct MachineFault {
    std::string text;
};

template <typename... Values>
[[noreturn]] void machine_fault(std::string_view format, const Values&... values) {
    throw MachineFault{text_format(format, values...)};
}

// What a checked read has answered.
template <typename Value>
Value present(std::optional<Value> value) {
    if (!value) machine_fault("the file is damaged");
    return *value;
}

}  // namespace qrx::test
