/*
 * Reduces a parsed value of one of four kinds to a single 32-bit number and prints that number
 * whole and as two 16-bit words. numberOf makes the reduction, so cmd_evaluate needs to know
 * nothing of the kinds.
 */
#include "kez/commands/evaluate.h"

#include <algorithm>
#include <bit>

#include "kez/elements/value_format.h"
#include "kez/support/terminal.h"

namespace qrx::kez {
namespace {

// Zeros follow fewer than four.
ul32 firstBytesOf(std::span<const u8> bytes) {
    ul32 number;
    std::copy_n(bytes.begin(), std::min(bytes.size(), sizeof number), writableBytesOf(number).begin());
    return number;
}

ul32 numberOf(const ValueSpec& value) {
    switch (value.kind) {
    case ValueKind::Floating: return firstBytesOf(bytesOf(DgnDouble(value.floating)));
    case ValueKind::Text: return firstBytesOf(bytesOfText(value.text));
    case ValueKind::Rad50: return firstBytesOf(bytesOfAll(std::vector<ul16>(value.rad50.begin(), value.rad50.end())));
    case ValueKind::Integer: break;
    }
    // The cast keeps the low 32 bits, so -1 is shown as ffffffff and as 4294967295.
    return static_cast<u32>(value.integer);
}

}  // namespace

void cmd_evaluate(const ValueSpec& value) {
    const ul32 number = numberOf(value);
    // Splits the number by its bytes in memory: words[0] is the first two bytes, which for text
    // are its first two characters.
    const auto words = std::bit_cast<std::array<ul16, 2>>(number);
    const auto both = [&words](Radix radix) {
        return valFmt_word(words[0], radix) + ' ' + valFmt_word(words[1], radix);
    };
    term_outputLine("     hex         decimal         octal");
    term_output("  %08x     %010u    %011o", number, number, number);
    term_output(" %s    %s   %s", both(Radix::Hex), both(Radix::Decimal), both(Radix::Octal));
    term_output("  ascii = %s", both(Radix::Ascii));
    term_output("  rad50 = %s", both(Radix::Rad50));
}

}  // namespace qrx::kez
