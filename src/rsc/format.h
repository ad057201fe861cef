// A resource file as it lies on disk: a header, then, in any order, the resources' data, an index array for each type
// and the type table. A resource is named by its type, its id and, if it has one, its alias.
//
// Version 4 files keep aliases in the index records and their data in the native layout. Version 5 files name their
// platform, and keep the aliases of each type in a list resource of type kAliasListType.
#pragma once

#include <array>
#include <optional>
#include <string_view>

#include "datafmt/data_def.h"
#include "datafmt/data_format.h"
#include "tools/bytes.h"

namespace qrx {

constexpr u32 kRscMagic4 = fourCC("rFil");
constexpr u32 kRscMagic5 = fourCC("rFl5");
constexpr u32 kRscVersion4 = 0x400;
constexpr u32 kRscVersion5 = 0x500;

constexpr u32 kApplicationType = fourCC("QrxI");

constexpr std::string_view kRscExtension = ".rsc";
constexpr std::string_view kRscDefaultIdent = "Quorvantelis Resource File - Version 5.0";
constexpr char kRscIdentEnd = '\x1A';  // stops a text viewer

struct RscTablePlace {
    ul32 offset;  // 0 while there is no type table
    ul32 count;
};

// The part of the header that readers read.
struct RscHeaderFields {
    std::array<char, 64> ident{};  // a text, kRscIdentEnd and zeros
    ul32 version;                  // not checked
    ul32 applicationVersion;
    ul32 magic;
    RscTablePlace typeTable;
    LittleEndian<DataFormatId> platform;
    ul32 aliasLists;   // bit 0: aliases are kept in list resources
    DataProps layout;  // zero in version 4

    bool hasMagic() const { return magic == kRscMagic4 || magic == kRscMagic5; }
    bool hasAliasLists() const { return (aliasLists & 1) != 0; }

    // Without its end mark.
    std::string_view identText() const;
    void setIdentText(std::string_view text);
};
static_assert(sizeof(RscHeaderFields) == 128);

struct RscFileHeader : RscHeaderFields {
    std::array<u8, 212> reserved{};
};
static_assert(sizeof(RscFileHeader) == 340);

// The header of a file without resources: version 4 for that format, else version 5. None for an unknown platform.
std::optional<RscFileHeader> rsc_makeHeader(std::string_view ident, u32 applicationVersion, DataFormatId platform);

// One entry of the type table.
struct RscClassEntry {
    ul32 flags;  // bit 0: deleted
    ul32 type;
    ul32 recordCount;
    ul32 indexOffset;
    std::array<ul32, 2> reserved{};

    bool isDeleted() const { return (flags & 1) != 0; }
};
static_assert(sizeof(RscClassEntry) == 24);

// The version 5 form of an alias field: it leads to an entry of the type's alias list.
struct RscAliasReference {
    ul32 hash;
    ul32 sequence;
    ul32 length;  // of the text; 0: no alias
    ul32 reserved;
};

// All zeros when the resource has no alias.
struct RscAliasField {
    std::array<char, sizeof(RscAliasReference)> bytes{};

    // Version 4: the text itself, cut to the field.
    static RscAliasField ofText(std::string_view text);
    std::string_view text() const;

    // Version 5.
    static RscAliasField ofReference(u32 hash, u32 sequence, size_t length);
    RscAliasReference reference() const;

    bool operator==(const RscAliasField&) const = default;
};

// An index array is sorted by id. Records that share an id differ in their aliases.
struct RscIndexRecord {
    ul32 flags;  // not 0: deleted
    il32 id;
    ul32 dataOffset;
    ul32 dataSize;
    RscAliasField alias;

    bool isDeleted() const { return flags != 0; }
};
static_assert(sizeof(RscIndexRecord) == 32);

enum class CaseFolding { Exact, Folded };

// Aliases are hashed exactly.
u32 rsc_hashName(std::string_view text, CaseFolding folding = CaseFolding::Exact);

}  // namespace qrx
