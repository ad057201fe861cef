#include "objfmt/interface.h"

#include <algorithm>

namespace qrx {

Reading<InterfaceFile> interface_read(ByteView file) {
    const std::optional<InterfaceFileHeader> header = file.read<InterfaceFileHeader>(0);
    if (!header) return Damage{"it ends inside its header"};

    InterfaceFile interface { .header = *header };
    if (!extent_records(header->entries, file, interface.entries)) return Damage{"its entries are cut off"};
    if (!extent_names(header->names, file, interface.names)) return Damage{"its name space is cut off"};

    const auto isNamed = [&](const InterfaceFileEntry& entry) {
        return interface.names.holds(entry.name) && interface.names.holds(entry.exportName);
    };
    if (!interface.names.holds(header->moduleName) ||
        !std::all_of(interface.entries.begin(), interface.entries.end(), isNamed)) {
        return Damage{"a name lies outside its name space"};
    }
    return interface;
}

}  // namespace qrx
