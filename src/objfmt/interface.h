// The interface file (".dlo"), which qrxdf writes and qrxld reads: the functions and variables that a native module,
// the host or a QRX library exports.
#pragma once

#include "objfmt/module.h"
#include "objfmt/reading.h"

namespace qrx {

constexpr u32 kInterfaceMagic = fourCC("dint");
constexpr u16 kInterfaceMajorVersion = 0x0400;
constexpr u16 kInterfaceFormatVersion = 1;

enum class InterfaceType : u16 { DynamicLoadModule = 1, BuiltinSymbols = 2, QrxLibrary = 3 };

struct InterfaceFileHeader {
    ul32 magic = kInterfaceMagic;
    ul16 majorVersion = kInterfaceMajorVersion;
    ul16 formatVersion = kInterfaceFormatVersion;
    LittleEndian<InterfaceType> type = InterfaceType::DynamicLoadModule;
    ul16 reserved;
    ul32 userVersion;
    ul32 moduleName;  // like the entries' names, an offset in `names`
    Extent entries;   // InterfaceFileEntry
    Extent names;     // texts with their NULs
};
static_assert(sizeof(InterfaceFileHeader) == 36);

struct InterfaceFileEntry {
    ul32 name;        // as QRX code knows it
    ul32 exportName;  // as the module knows it
    ul32 flags;

    SymbolKind kind() const { return static_cast<SymbolKind>(flags & kSymbolKindMask); }
};
static_assert(sizeof(InterfaceFileEntry) == 12);

// One that is held in memory, with every name checked.
struct InterfaceFile {
    InterfaceFileHeader header;
    std::span<const InterfaceFileEntry> entries;
    NamePool names;
};

// Does not look at the magic or the versions.
Reading<InterfaceFile> interface_read(ByteView file);

}  // namespace qrx
