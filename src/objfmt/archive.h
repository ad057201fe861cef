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

// How messages of damage name an archive.
constexpr std::string_view kLibraryFile = "library file";

// One that is held in memory. Only its header is checked when it is opened: of the name area, the member table and the
// symbol directory it holds what lies inside the file, and a member's entry, name and data are checked where they are
// used, so that what is whole can be listed, extracted and linked though another part is cut off.
struct Archive {
    ByteView file;
    ArchiveHeader header;
    ByteView names;
    std::span<const ArchiveMember> members;
    ByteView directory;
};

// Damage only when the file ends inside its header. Does not look at the magic or the versions.
Reading<Archive> archive_openHeader(ByteView file);

constexpr std::string_view kArchiveNameOutside = "a member's name lies outside its name area";
constexpr std::string_view kArchiveMembersOverlap = "its members overlap";
// For a reader that takes every member at once: damage when the name area or the member table is cut off, or a
// member's name is not whole, or the names together are longer than the archive.
std::optional<Damage> archive_checkMembers(const Archive& archive);

// None when the table has no such entry.
inline const ArchiveMember* archive_readMember(const Archive& archive, size_t position) {
    return position < archive.members.size() ? &archive.members[position] : nullptr;
}

// None when it does not lie inside the name area with its NUL.
std::optional<std::string_view> archive_memberName(const Archive& archive, const ArchiveMember& member);

// None when its data does not lie whole inside the file.
std::optional<ByteView> archive_memberData(const Archive& archive, const ArchiveMember& member);

// The names and data of members that are used together may hold no more bytes than their archive: members that overlap
// would let a small archive stand for any amount of text and data.
class ArchiveClaims {
public:
    explicit ArchiveClaims(ByteView file) : size_(file.size()) {}

    // False once the bytes claimed so far are more than the archive's. Each claim is a view into the file, and the sum
    // is checked after each, so it cannot wrap.
    bool claim(ByteView bytes) {
        claimed_ += bytes.size();
        return claimed_ <= size_;
    }

private:
    u64 size_;
    u64 claimed_ = 0;
};

// A place in the symbol directory. The directory ends where its records stop being whole, or where the file ends: the
// names read before that stand, and a member's position is checked where it is used.
struct ArchiveSymbolDirectory {
    ByteReader rest;
    bool inRecord = false;
};

// The start of the directory.
inline ArchiveSymbolDirectory archive_rewind(const Archive& archive) { return {ByteReader(archive.directory)}; }

// Enters the next record and answers its member's position; none at the end.
std::optional<size_t> archive_nextMember(ArchiveSymbolDirectory& directory);

// The record's next name; none at its end, and at the directory's.
std::optional<std::string_view> archive_nextSymbol(ArchiveSymbolDirectory& directory);

}  // namespace qrx
