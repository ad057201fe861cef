// The initialiser of a resource, turned into bytes of the target's format as it is parsed.
//
// The bytes must lie exactly where the class's data definition will look for them. Up to the first part of variable
// size that is the structure layout of the front end; from there on each part is aligned as it comes.
#pragma once

#include <optional>

#include "frontend/types.h"
#include "rsctools/qrxrc/ascending_check.h"
#include "rsctools/qrxrc/output.h"

namespace qrx::rc {

// Parses the initialiser at hand and appends the data of one resource. Answers false after an error that leaves the
// rest of the statement unread.
bool init_list(FrontEnd& fe, ResourceOutput& output, const TypeRecord& type, std::optional<AscendingRule> ascending);

}  // namespace qrx::rc
