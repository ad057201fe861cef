// The ways in which several commands say what they have done.
#pragma once

#include <string_view>

#include "kez/support/bit_vec.h"
#include "kez/support/facility.h"

namespace qrx::kez {

// Counts the elements that a command has dealt with.
class Tally {
public:
    constexpr Tally(Message<"d"> each, Message<"ds"> total) : each_(each), total_(total) {}

    // Reports the element when logging is on.
    void add(u32 number);

    // For an element that has been counted before.
    void log(u32 number) const;

    // An empty line and the total, if there is one and the summary is on. False when nothing was printed.
    bool printTotal() const;

    // The same, with an empty line behind it too.
    void printTotalApart() const;

private:
    Message<"d"> each_;
    Message<"ds"> total_;
    u32 count_ = 0;
};

constexpr std::string_view kez_pluralEnding(u32 count) { return count > 1 ? "s" : ""; }

// "1,2,5-7"
inline std::string kez_setText(ConstBitWords set) { return bitVec_format(set, 0, set.size() * kBitVecWordBits); }

// A line that holds a path, wrapped between its parts.
void kez_printPath(size_t indent, std::string_view line);

void kez_reportOpenError(std::string_view name, CondValue status);

// Shows even when the user has stopped the command's output.
void kez_reportWriteFailure(CondValue status);

}  // namespace qrx::kez
