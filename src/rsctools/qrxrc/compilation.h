// The state of one run of the resource compiler.
#pragma once

#include <unordered_map>

#include "frontend/front_end.h"
#include "rsc/conversion.h"
#include "rsctools/qrxrc/ascending_check.h"
#include "rsctools/qrxrc/dialect.h"
#include "rsctools/qrxrc/directory.h"
#include "rsctools/qrxrc/options.h"
#include "rsctools/qrxrc/output.h"

namespace qrx::rc {

// What `resourceclass` says about a typedef name.
struct ResourceClass {
    u32 id = 0;  // the type of its resources; never 0
    const TypeRecord* type = nullptr;
    std::optional<AscendingRule> ascending{};
    bool extendedAttributes = false;
    ListedType* listed = nullptr;                 // from its first resource on
    std::optional<ConversionProgram> readBack{};  // of command tables: takes their data to the native layout
};

struct Compilation {
    Options options;
    ResourceDialect dialect;
    BackEnd backEnd;  // there is no code to generate
    FrontEnd fe{dialect, backEnd};

    ResourceOutput output{fe.output.file()};
    TypeListTable directory;
    std::unordered_map<const SymbolEntry*, ResourceClass> classes;  // by typedef name
};

}  // namespace qrx::rc
