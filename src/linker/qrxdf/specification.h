// A dynamic-load specification, and the two files that are made from it.
#pragma once

#include "linker/qrxdf/preprocessor.h"
#include "objfmt/interface.h"

namespace qrx::df {

struct Specification {
    InterfaceType type = InterfaceType::DynamicLoadModule;
    u32 userVersion = 0;
    std::optional<u32> moduleName;  // an offset in `names`
    std::vector<InterfaceFileEntry> entries;
    ByteBuffer names;
};

// Reads to the end of the input. Errors are reported, and noted in the preprocessor.
Specification qrxdf_parse(Preprocessor& pp);

// Answers the name's offset. Equal names are not merged.
u32 qrxdf_addName(Specification& specification, std::string_view name);

// For these two the specification has its module name.
ByteBuffer qrxdf_writeInterface(const Specification& specification);

// The module-definition file, for the linker that builds the native module.
std::string qrxdf_writeDef(const Specification& specification);

}  // namespace qrx::df
