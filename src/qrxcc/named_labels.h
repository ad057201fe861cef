// The labels that a function's source names.
#pragma once

#include <vector>

#include "qrxcc/expression_code.h"

namespace qrx::cc {

struct NamedLabel {
    const SymbolEntry* name;
    Label label;
    bool isDefined = false;
};

// Few enough to be searched in order: every name beyond the fiftieth is an error.
using NamedLabels = std::vector<NamedLabel>;

// The label that a goto with this name leads to, be it placed yet or not.
Label codegen_gotoTarget(Generator& gen, NamedLabels& labels, const SymbolEntry& name);

// Places the label here.
void codegen_defineNamedLabel(Generator& gen, NamedLabels& labels, const SymbolEntry& name);

// At the end of the function: reports the labels that were only jumped to.
void codegen_checkNamedLabels(FrontEnd& fe, const NamedLabels& labels);

}  // namespace qrx::cc
