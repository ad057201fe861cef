// The statements of type source: declarations of types, and the three that ask for output.
#pragma once

#include "rsctools/qrxtg/generation.h"

namespace qrx::tg {

// Reads the whole input. Data definitions are written as they are asked for; published types are only numbered.
void qrxtg_parseStatements(Generation& tg);

}  // namespace qrx::tg
