#include "objfmt/archive.h"

namespace qrx {

namespace {

std::optional<std::string_view> nameOf(const Archive& archive, const ArchiveMember& member) {
    return archive.names.slice(member.nameOffset, member.nameLength).value_or(ByteView()).text(0);
}

}  // namespace

Reading<Archive> archive_openHeader(ByteView file) {
    const std::optional<ArchiveHeader> header = file.read<ArchiveHeader>(0);
    if (!header) return Damage{"it ends inside its header"};

    Archive archive{.file = file, .header = *header};
    if (!extent_bytes(header->names, file, archive.names)) return Damage{"its name area is cut off"};
    if (!extent_records(header->members, file, archive.members)) return Damage{"its member table is cut off"};

    // Names that overlap would let a small archive stand for any amount of text.
    u64 claimed = 0;
    for (const ArchiveMember& member : archive.members) {
        claimed += member.nameLength;
        if (!nameOf(archive, member)) return Damage{"a member's name lies outside its name area"};
        if (claimed > file.size()) return Damage{kArchiveMembersOverlap};
    }
    return archive;
}

std::string_view archive_memberName(const Archive& archive, const ArchiveMember& member) {
    return nameOf(archive, member).value_or("");
}

std::optional<ByteView> archive_memberData(const Archive& archive, const ArchiveMember& member) {
    return archive.file.slice(u64{archive.header.dataOffset} + member.dataOffset, member.dataSize);
}

Reading<ArchiveSymbolDirectory> archive_rewind(const Archive& archive) {
    const std::optional<ByteView> bytes = archive.header.directory.in(archive.file);
    if (!bytes) return Damage{"its symbol directory is cut off"};
    return ArchiveSymbolDirectory{ByteReader(*bytes)};
}

std::optional<size_t> archive_nextMember(ArchiveSymbolDirectory& directory) {
    while (directory.inRecord) archive_nextSymbol(directory);
    const std::optional<ul32> position = directory.rest.read<ul32>();
    directory.inRecord = position.has_value();
    return position;
}

// name = length:il32 text NUL, where length, never 0, counts the text's bytes
std::optional<std::string_view> archive_nextSymbol(ArchiveSymbolDirectory& directory) {
    if (!directory.inRecord) return std::nullopt;
    const std::optional<il32> length = directory.rest.read<il32>();
    if (length == kEndOfDirectoryRecord) {
        directory.inRecord = false;
        return std::nullopt;
    }
    const std::optional<std::string_view> name = length ? directory.rest.text() : std::nullopt;
    if (name && name->size() == static_cast<u32>(*length)) return name;

    // A name that is not whole ends the directory.
    directory = {ByteReader(ByteView())};
    return std::nullopt;
}

}  // namespace qrx
