// The outcome of a call to the operating system.
#pragma once

#include <cerrno>
#include <string_view>

namespace qrx {

// True when the call failed: `if (SystemError error = file.close()) report(error.text());`
struct [[nodiscard]] SystemError {
    int number = 0;  // an errno value, or 0

    static SystemError last() { return {errno}; }

    explicit operator bool() const { return number != 0; }
    bool operator==(const SystemError&) const = default;

    std::string_view text() const;
};

}  // namespace qrx
