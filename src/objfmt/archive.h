// The library archive, which qrxar keeps and from which qrxld pulls modules.
//
// The header is followed by the members' names, the member table, the symbol directory and the members' data. For each
// module that has symbols, the directory holds its position in the table as an il32, then each global name that it
// defines as an il32 length, the name and a NUL, then an il32 0.
#pragma once

#include "objfmt/reading.h"

namespace qrx {

constexpr u32 kArchiveMagic = fourCC("qlnt");
constexpr u16 kArchiveMajorVersion = 4;
constexpr u16 kArchiveMinorVersion = 0;

struct ArchiveHeader {
    ul32 magic = kArchiveMagic;
    ul16 majorVersion = kArchiveMajorVersion;
    ul16 minorVersion = kArchiveMinorVersion;
    Extent names;
    Extent members;
    Extent directory;
    ul32 dataOffset;
    u8 reserved[120] = {};  // kept when the archive is rewritten
};
static_assert(sizeof(ArchiveHeader) == 156);

// In a member's flags. The other bits are kept.
constexpr u32 kMemberKindMask = 0x1E;
constexpr u32 kMemberIsModule = 0x02;

struct ArchiveMember {
    ul32 dataOffset;  // from the start of the data area
    ul32 dataSize;
    ul32 nameOffset;  // from the start of the name area
    ul32 nameLength;  // with its NUL
    ul32 flags;
};
static_assert(sizeof(ArchiveMember) == 20);

constexpr i32 kEndOfDirectoryRecord = 0;

// One that is held in memory, with every member's name and data checked.
struct Archive {
    ByteView file;
    ArchiveHeader header;
    ByteView names;
    std::span<const ArchiveMember> members;
};

// Does not look at the magic or the versions, nor into the symbol directory.
Reading<Archive> archive_openHeader(ByteView file);

inline const ArchiveMember& archive_readMember(const Archive& archive, size_t position) {
    return archive.members[position];
}

std::string_view archive_memberName(const Archive& archive, const ArchiveMember& member);
ByteView archive_memberData(const Archive& archive, const ArchiveMember& member);

// A place in the symbol directory.
struct ArchiveSymbolDirectory {
    ByteReader rest;
    bool inRecord = false;
};

// The start of the directory, once all of it is checked.
Reading<ArchiveSymbolDirectory> archive_rewind(const Archive& archive);

// Enters the next record and answers its member's position; none at the end.
std::optional<size_t> archive_nextMember(ArchiveSymbolDirectory& directory);

// The record's next name; none at its end.
std::optional<std::string_view> archive_nextSymbol(ArchiveSymbolDirectory& directory);

}  // namespace qrx
