// The object dialect, as far as the compiler has it. Its syntax is parsed, but no declaration makes a class or a
// message, so every use of one ends in an error.
#pragma once

#include <string_view>

#include "frontend/symbols.h"
#include "objfmt/extent.h"

namespace qrx::cc {

// Looks up the message of a send, which is always fatal.
[[noreturn]] void objDialect_findMessage();

// `#pragma dumpOqrxInterface`. There is never a header to write.
void objDialect_dumpInterface(FrontEnd& fe, std::string_view className);

// Appends the dialect's lists and the record that points at them, if the unit has anything to list. Answers where the
// record lies. The variables must have their places.
Extent objDialect_writeModuleRecord(const FrontEnd& fe, ByteBuffer& file);

}  // namespace qrx::cc
