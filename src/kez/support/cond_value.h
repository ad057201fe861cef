// The status code that every fallible operation of the editor answers. A code names a message (see facility.h).
#pragma once

#include <compare>
#include <string_view>

#include "platform/integers.h"

namespace qrx::kez {

enum class Severity : u8 { Warning = 0, Success = 1, Error = 2, Information = 3, Fatal = 4 };

// Bits 0-2 hold the severity, bits 3-15 the message number, bits 16-27 the facility number, and bit 28 says that the
// message is printed as its text alone. Codes are ordered by value, which the verdicts of verification rely on.
class [[nodiscard]] CondValue {
public:
    constexpr CondValue() = default;
    constexpr explicit CondValue(u32 code) : code_(code) {}

    // The code of a display text: information that is printed without a prefix.
    static constexpr CondValue displayText(u32 facility, u32 number) {
        return CondValue(kTextOnly | facility << kFacilityShift | number << kNumberShift |
                         static_cast<u32>(Severity::Information));
    }

    constexpr u32 code() const { return code_; }
    constexpr u32 facility() const { return code_ >> kFacilityShift & kFacilityMask; }
    constexpr u32 number() const { return code_ >> kNumberShift & kNumberMask; }
    constexpr bool textOnly() const { return (code_ & kTextOnly) != 0; }
    constexpr char severityLetter() const { return std::string_view("WSEIF???")[code_ & kSeverityMask]; }

    // Success and information are odd. A warning counts as a failure.
    constexpr bool ok() const { return (code_ & 1) != 0; }

    constexpr auto operator<=>(const CondValue&) const = default;

private:
    static constexpr u32 kSeverityMask = 0x7;
    static constexpr u32 kNumberShift = 3;
    static constexpr u32 kNumberMask = 0x1FFF;
    static constexpr u32 kFacilityShift = 16;
    static constexpr u32 kFacilityMask = 0xFFF;
    static constexpr u32 kTextOnly = 1u << 28;

    u32 code_ = 0;
};

// A status with the value that goes with it. After a failure the value is empty unless the operation says otherwise.
template <typename T>
struct [[nodiscard]] Outcome {
    CondValue status;
    T value{};

    constexpr bool ok() const { return status.ok(); }
};

}  // namespace qrx::kez
