#include "objfmt/module_reader.h"

#include <algorithm>

namespace qrx {

namespace {

bool liesInItsSegment(const ObjectModule& module, const ObjectSymbol& symbol) {
    if (!symbol.isDefined() && !symbol.isLocal()) return true;  // its value is not used
    const u64 offset = static_cast<u32>(symbol.value);
    switch (symbol.kind()) {
    case SymbolKind::Function: return offset < module.code.size();
    case SymbolKind::InitialisedData: return offset + symbol.size <= module.data.size();
    case SymbolKind::UninitialisedData: return offset + symbol.size <= module.uninitialisedSize();
    default: return true;
    }
}

bool readDebugDirectory(ObjectModule& module) {
    if (!extent_bytes(module.header.debugArea, module.file, module.debugArea)) return false;
    DebugDirectory& directory = module.debugDirectory;
    directory.names.offset = sizeof directory;
    if (module.debugArea.empty()) return true;

    const std::optional<DebugDirectory> stored = module.debugArea.read<DebugDirectory>(0);
    if (!stored) return false;
    directory = *stored;
    return std::all_of(kDebugSections.begin(), kDebugSections.end(),
                       [&](DebugSection section) { return (directory.*section).in(module.debugArea).has_value(); });
}

std::optional<Damage> checkContents(const ObjectModule& module) {
    const ObjectModuleHeader& header = module.header;
    if (header.totalDataSize < header.data.size) return Damage{"its data is larger than its total data size"};
    if (header.mainOffset != kNoOffset && static_cast<u32>(header.mainOffset) >= module.code.size()) {
        return Damage{"its entry point lies outside its code"};
    }
    for (const CommandTableEntry& command : module.commands) {
        if (command.codeOffset >= module.code.size()) return Damage{"a command lies outside its code"};
    }
    for (const ObjectSymbol& symbol : module.symbols) {
        if (!liesInItsSegment(module, symbol)) return Damage{"a symbol lies outside its segment"};
    }
    return module.names.check(module.symbols, &ObjectSymbol::nameOffset, module.file);
}

}  // namespace

std::optional<ObjectModuleHeader> module_readHeader(ByteView file) {
    const std::optional<ByteView> start = file.slice(0, kShortModuleHeaderSize);
    if (!start) return std::nullopt;
    ObjectModuleHeader header;
    std::copy(start->begin(), start->end(), writableBytesOf(header).begin());
    return header.flags & kModuleHeaderComplete ? file.read<ObjectModuleHeader>(0) : header;
}

Reading<ObjectModule> module_read(ByteView file) {
    const std::optional<ObjectModuleHeader> header = module_readHeader(file);
    if (!header) return Damage{"it ends inside its header"};

    ObjectModule module{.file = file, .header = *header};
    if (!extent_bytes(header->code, file, module.code)) return Damage{"its code is cut off"};
    if (!extent_bytes(header->data, file, module.data)) return Damage{"its data is cut off"};
    if (!extent_records(header->symbols, file, module.symbols)) return Damage{"its symbol table is cut off"};
    if (!extent_names(header->names, file, module.names)) return Damage{"its name space is cut off"};
    if (!extent_records(header->commands, file, module.commands)) return Damage{"its command table is cut off"};
    if (!extent_records(header->dataChains, file, module.dataChains)) return Damage{"its data chains are cut off"};
    if (!readDebugDirectory(module)) return Damage{"its debugger area is cut off"};
    if (const std::optional<Damage> damage = checkContents(module)) return *damage;
    return module;
}

}  // namespace qrx
