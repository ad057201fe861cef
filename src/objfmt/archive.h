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

// One that is held in memory, with its header, member table and members' names checked. A member's data is checked
// where it is used, so that what is whole can be listed, extracted and linked though another member is cut off.
struct Archive {
    ByteView file;
    ArchiveHeader header;
    ByteView names;
    std::span<const ArchiveMember> members;
};

// Does not look at the magic or the versions, nor into the symbol directory or the members' data.
Reading<Archive> archive_openHeader(ByteView file);

// None when the table has no such entry.
inline const ArchiveMember* archive_readMember(const Archive& archive, size_t position) {
    return position < archive.members.size() ? &archive.members[position] : nullptr;
}

std::string_view archive_memberName(const Archive& archive, const ArchiveMember& member);

// None when its data does not lie whole inside the file.
std::optional<ByteView> archive_memberData(const Archive& archive, const ArchiveMember& member);

// Members that are used together may hold no more bytes than their archive: members that overlap would let a small
// archive stand for any amount of data.
class ArchiveClaims {
public:
    explicit ArchiveClaims(ByteView file) : size_(file.size()) {}

    // False once the data claimed so far is longer than the archive. Each claim is a view into the file, and there are
    // fewer members than bytes, so the sum cannot wrap.
    bool claim(ByteView data) {
        claimed_ += data.size();
        return claimed_ <= size_;
    }

private:
    u64 size_;
    u64 claimed_ = 0;
};

constexpr std::string_view kArchiveMembersOverlap = "its members overlap";

// A place in the symbol directory. The directory ends where its records stop being whole: the names read before that
// stand, and a member's position is checked where it is used.
struct ArchiveSymbolDirectory {
    ByteReader rest;
    bool inRecord = false;
};

// The start of the directory. Damage when it does not lie inside the file.
Reading<ArchiveSymbolDirectory> archive_rewind(const Archive& archive);

// Enters the next record and answers its member's position; none at the end.
std::optional<size_t> archive_nextMember(ArchiveSymbolDirectory& directory);

// The record's next name; none at its end, and at the directory's.
std::optional<std::string_view> archive_nextSymbol(ArchiveSymbolDirectory& directory);

}  // namespace qrx
