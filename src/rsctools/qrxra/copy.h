// Copying the resources of one file into the work file.
//
// A resource is loaded by its source's data definition and stored by the work file's, which converts it. The first file
// to supply a type, id and alias decides that resource's contents.
#pragma once

#include <string_view>

#include "rsc/handle.h"
#include "rsctools/qrxra/options.h"

namespace qrx::ra {

struct LibrarianState {
    const Options& options;
    RscFileHandle work;
    bool incomplete = false;  // a resource has been reported as lost
};

// What to do about a resource that an earlier file has supplied.
enum class Superseded { Report, PassOver };

struct Source {
    std::string_view name;
    RscFileHandle handle;
    RscSelection selection;
    Superseded superseded;
};

void qrxra_copyFile(LibrarianState& state, const Source& source);

// Reports that the output cannot be written and ends the program.
[[noreturn]] void qrxra_failOutput(const Options& options);

// A type or an id for a message: its four characters if it looks like that, else the number in the given format.
std::string qrxra_formatCode(u32 value, std::string_view format);

}  // namespace qrx::ra
