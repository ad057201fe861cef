// Reads a compiled module that is held in memory.
#pragma once

#include "objfmt/debug_records.h"
#include "objfmt/module.h"
#include "objfmt/reading.h"

namespace qrx {

// Every part lies inside the file, and every name and definition inside its part. The chains are checked by whoever
// walks them.
struct ObjectModule {
    ByteView file;
    ObjectModuleHeader header;
    ByteView code;
    ByteView data;
    std::span<const CommandTableEntry> commands;
    std::span<const ObjectSymbol> symbols;
    NamePool names;
    std::span<const DataChainEntry> dataChains;
    ByteView debugArea;
    DebugDirectory debugDirectory;  // of empty sections when the module has no debugger area

    u32 uninitialisedSize() const { return header.totalDataSize - header.data.size; }

    // In a module with a short header the data chains run through the data, as the code chains do through the code.
    bool hasDataChainTable() const { return (header.flags & kModuleHeaderComplete) != 0; }
};

// A short header is filled up with zeros. None when the file ends inside its header.
std::optional<ObjectModuleHeader> module_readHeader(ByteView file);

// Does not look at the magic or the versions.
Reading<ObjectModule> module_read(ByteView file);

}  // namespace qrx
