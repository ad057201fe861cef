// The header of command numbers: one #define for each command in the command tables of a finished resource file.
//
// The tables are read back and converted to the native layout, so the header is the same in every format. The file need
// not hold a definition for that.
#pragma once

#include <string_view>

#include "rsc/files.h"
#include "rsctools/qrxrc/compilation.h"

namespace qrx::rc {

enum class HeaderOutcome {
    Written,
    NoTables,  // the source declares no class of command tables; nothing is written
    Failed,    // not written, or without the commands that could not be reached
};

// Is told of each class at its first resource, while the layout of that is in force.
void cmdHeader_noteClass(Compilation& rc, ResourceClass& resourceClass);

// What goes wrong is said on standard error, as the middle of the driver's line.
HeaderOutcome cmdHeader_generate(const Compilation& rc, const OpenRscFile& resources, std::string_view headerPath);

}  // namespace qrx::rc
