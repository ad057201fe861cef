#include "objfmt/archive.h"

namespace qrx {

namespace {

// What of the extent lies inside the file.
ByteView clipped(ByteView file, const Extent& extent) { return file.clip(extent.offset, extent.size); }

}  // namespace

Reading<Archive> archive_openHeader(ByteView file) {
    const std::optional<ArchiveHeader> header = file.read<ArchiveHeader>(0);
    if (!header) return Damage{"it ends inside its header"};
    return Archive{.file = file,
                   .header = *header,
                   .names = clipped(file, header->names),
                   .members = clipped(file, header->members).records<ArchiveMember>(),
                   .directory = clipped(file, header->directory)};
}

std::optional<Damage> archive_checkMembers(const Archive& archive) {
    if (archive.names.size() != archive.header.names.size) return Damage{"its name area is cut off"};
    if (archive.members.size_bytes() != archive.header.members.size) return Damage{"its member table is cut off"};

    ArchiveClaims claims(archive.file);
    for (const ArchiveMember& member : archive.members) {
        const std::optional<std::string_view> name = archive_memberName(archive, member);
        if (!name) return Damage{kArchiveNameOutside};
        if (!claims.claim(bytesOfText(*name))) return Damage{kArchiveMembersOverlap};
    }
    return std::nullopt;
}

std::optional<std::string_view> archive_memberName(const Archive& archive, const ArchiveMember& member) {
    return archive.names.slice(member.nameOffset, member.nameLength).value_or(ByteView()).text(0);
}

std::optional<ByteView> archive_memberData(const Archive& archive, const ArchiveMember& member) {
    return archive.file.slice(u64{archive.header.dataOffset} + member.dataOffset, member.dataSize);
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
