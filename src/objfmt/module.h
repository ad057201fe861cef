// The compiled module (".qo"), which qrxcc writes and qrxld and qrxar read.
//
// A code offset counts from the start of the module's code, a data offset from the start of its initialised data. The
// uninitialised variables take no room in the file.
#pragma once

#include "objfmt/extent.h"

namespace qrx {

constexpr u32 kModuleMagic = fourCC("qont");
constexpr u16 kModuleFormatLevel = 4;
constexpr u16 kBuiltinTableLevel = 12;
constexpr u8 kOldestModuleFormat = 5;
constexpr u8 kModuleFormat = 7;

// In the header's flags: the header is whole. Without it, it ends before `dataChains`.
constexpr u8 kModuleHeaderComplete = 0x01;

constexpr i32 kNoResourceId = -1;
constexpr i32 kNoOffset = -1;  // also ends a chain

// What `#pragma Version a:b:c` gives; all zero when there is none.
struct ModuleVersion {
    u8 release = 0;
    u8 major = 0;
    ul16 minor;

    bool operator==(const ModuleVersion&) const = default;
};

struct ObjectModuleHeader {
    ul32 magic = kModuleMagic;
    il32 resourceId = kNoResourceId;
    ul16 formatLevel = kModuleFormatLevel;
    ul16 builtinLevel = kBuiltinTableLevel;
    u8 moduleFormat = kModuleFormat;
    u8 flags = 0;
    ul16 reserved1;
    ModuleVersion version;
    ul32 totalDataSize;  // initialised and uninitialised
    Extent code;
    Extent data;
    Extent commands;  // CommandTableEntry
    Extent symbols;   // ObjectSymbol
    Extent names;     // texts with their NULs
    ul32 stackNeed;   // in bytes
    il32 mainOffset = kNoOffset;
    Extent debugArea;   // begins with a DebugDirectory
    Extent dataChains;  // DataChainEntry
    Extent oqrxInfo;    // an OqrxInitializerInfo, or nothing
    u8 reserved2[16] = {};
};
static_assert(sizeof(ObjectModuleHeader) == 112);

constexpr size_t kShortModuleHeaderSize = offsetof(ObjectModuleHeader, dataChains);

enum class SymbolKind : u32 {
    NativeVariable = 0,
    Function = 1,
    InitialisedData = 2,
    UninitialisedData = 3,
    OtherData4 = 4,  // no compiler of ours writes this or the next but one; the linker takes them for data
    Builtin = 5,
    OtherData6 = 6,
    NativeFunction = 7,
};

// A symbol's flags hold its kind and these.
enum SymbolBits : u32 {
    kSymbolKindMask = 0x07,
    kSymbolGlobal = 0x08,
    kSymbolStatic = 0x10,
    kSymbolVisibilityMask = kSymbolGlobal | kSymbolStatic,
    kSymbolDefined = 0x20,
    kSymbolCommand = 0x40,
    kSymbolUsed = 0x80,
};

struct ObjectSymbol {
    ul32 nameOffset;
    ul32 flags;
    il32 codeChain = kNoOffset;  // the last operand that refers to it; each holds the code offset of the one before
    il32 dataChain = kNoOffset;  // byte offset of its last DataChainEntry
    il32 value;                  // an offset in the segment of its kind, or a built-in's number
    ul32 size;
    ul16 alignment;
    ul16 reserved;

    SymbolKind kind() const { return static_cast<SymbolKind>(flags & kSymbolKindMask); }
    u32 visibility() const { return flags & kSymbolVisibilityMask; }
    bool isGlobal() const { return visibility() == kSymbolGlobal; }
    bool isLocal() const { return (flags & kSymbolStatic) != 0; }
    bool isDefined() const { return (flags & kSymbolDefined) != 0; }
    bool isCommand() const { return (flags & kSymbolCommand) != 0; }
};
static_assert(sizeof(ObjectSymbol) == 28);

struct CommandTableEntry {
    ul32 number;
    ul32 codeOffset;
};
static_assert(sizeof(CommandTableEntry) == 8);

// A cell of the initialised data to which a symbol's address is to be added.
struct DataChainEntry {
    ul32 dataOffset;
    il32 previous = kNoOffset;  // byte offset of the same symbol's entry before this one
};
static_assert(sizeof(DataChainEntry) == 8);

constexpr u32 kOqrxListCount = 3;

// Points at the object dialect's lists of data offsets: selector lists, class structures, and a third that is spare.
struct OqrxInitializerInfo {
    static constexpr size_t kSelectorLists = 0;
    static constexpr size_t kClasses = 1;

    ul32 listCount = kOqrxListCount;
    Extent lists[kOqrxListCount];
};
static_assert(sizeof(OqrxInitializerInfo) == 28);

}  // namespace qrx
