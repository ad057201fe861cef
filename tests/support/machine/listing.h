// A compiled module as text, for transcripts. Each listing is printed on standard output.
#pragma once

#include "tools/bytes.h"

namespace qrx::test {

// Each function's header, then its instructions: those of one source line on one line, behind that line's number.
// References show as their symbols' names, and branch targets as labels that count from L1 in each function.
void listing_code(ByteView module);

// The symbol records in their order, with the cells of initialised data that hold each one's address.
void listing_symbols(ByteView module);

// The debugger area, section by section.
void listing_debugArea(ByteView module);

}  // namespace qrx::test
