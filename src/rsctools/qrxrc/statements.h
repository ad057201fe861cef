// The statements of resource source: typedefs, resource classes and resources.
#pragma once

#include "rsctools/qrxrc/compilation.h"

namespace qrx::rc {

// Compiles the whole input. After an error it goes on with the next statement.
void resDef_parseStatements(Compilation& rc);

}  // namespace qrx::rc
