// The data definitions that go with the resource classes of a file.
#pragma once

#include "rsctools/qrxrc/compilation.h"

namespace qrx::rc {

// Appends the class's definition as a resource of its own; with -zs the items are printed and that resource is empty.
// A version 4 file gets none, and neither does a class whose type cannot be described.
void resDef_writeDataDefResource(Compilation& rc, const ResourceClass& resourceClass);

}  // namespace qrx::rc
