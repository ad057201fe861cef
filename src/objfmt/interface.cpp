#include "objfmt/interface.h"

namespace qrx {

Reading<InterfaceFile> interface_read(ByteView file) {
    const std::optional<InterfaceFileHeader> header = file.read<InterfaceFileHeader>(0);
    if (!header) return Damage{"it ends inside its header"};

    InterfaceFile parts{.header = *header};
    if (!extent_records(header->entries, file, parts.entries)) return Damage{"its entries are cut off"};
    if (!extent_names(header->names, file, parts.names)) return Damage{"its name space is cut off"};
    if (!parts.names.holds(header->moduleName)) return Damage{kNameOutsidePool};
    for (const auto field : {&InterfaceFileEntry::name, &InterfaceFileEntry::exportName}) {
        if (const std::optional<Damage> damage = parts.names.check(parts.entries, field, file)) return *damage;
    }
    return parts;
}

}  // namespace qrx
