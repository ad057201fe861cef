// The librarian's command line.
#pragma once

#include <string>
#include <vector>

#include "rsc/format.h"
#include "rsc/selection.h"
#include "tools/args.h"

namespace qrx::ra {

struct Options {
    std::vector<std::string> inputs;  // never empty
    std::string output;
    DataFormatId format = DataFormatId::Native;
    std::string ident{kRscDefaultIdent};
    RscSelection selection;
    bool verbose = false;
};

// A line that cannot be followed gets a message and the usage text, and ends the program.
Options qrxra_parseOptions(const ArgVector& arguments);

}  // namespace qrx::ra
