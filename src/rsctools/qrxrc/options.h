// The resource compiler's command line.
#pragma once

#include <span>
#include <string>

#include "datafmt/data_format.h"

namespace qrx {
struct FrontEnd;
}

namespace qrx::rc {

struct Options {
    std::string inputPath;
    std::string outputPath;
    std::string headerPath;  // empty unless a command header is wanted

    // The one that the file's header names. A pragma in the source changes the layout of data, but not this.
    DataFormatId format = DataFormatId::Native;

    bool suppressRequiredCommands = false;  // -c
    bool defineEveryClass = false;          // -r
    bool definitionsAsText = false;         // -zs
};

// The options that concern the source go to the front end. A bad command line prints the usage and ends the program.
Options qrxrc_parseOptions(FrontEnd& fe, std::span<const std::string> words);

}  // namespace qrx::rc
