// The dump of an open file.
#pragma once

#include <string>

#include "rsc/search.h"
#include "rsc/selection.h"

namespace qrx::rv {

struct Settings {
    std::string input;
    RscSelection selection;
    bool verbose = false;
};

// Goes on past a resource that it cannot show, and answers whether there was none.
bool qrxrv_dumpFile(const Settings& settings, RscFileHandle file, const RscClassMap& map);

}  // namespace qrx::rv
