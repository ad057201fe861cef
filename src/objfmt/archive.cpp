#include "objfmt/archive.h"

namespace qrx {

namespace {

std::optional<std::string_view> nameOf(const Archive& archive, const ArchiveMember& member) {
    return archive.names.slice(member.nameOffset, member.nameLength).value_or(ByteView()).text(0);
}

std::optional<ByteView> dataOf(const Archive& archive, const ArchiveMember& member) {
    return archive.file.slice(u64{archive.header.dataOffset} + member.dataOffset, member.dataSize);
}

bool skipRecord(ByteReader& directory, size_t memberCount) {
    const std::optional<ul32> position = directory.read<ul32>();
    if (!position || *position >= memberCount) return false;
    while (const std::optional<ul32> length = directory.read<ul32>()) {
        if (*length == u32{kEndOfDirectoryRecord}) return true;
        const std::optional<std::string_view> name = directory.text();
        if (!name || name->size() != *length) return false;
    }
    return false;
}

}  // namespace

Reading<Archive> archive_openHeader(ByteView file) {
    const std::optional<ArchiveHeader> header = file.read<ArchiveHeader>(0);
    if (!header) return Damage{"it ends inside its header"};

    Archive archive{.file = file, .header = *header};
    if (!extent_bytes(header->names, file, archive.names)) return Damage{"its name area is cut off"};
    if (!extent_records(header->members, file, archive.members)) return Damage{"its member table is cut off"};

    // Members that overlap would let a small archive stand for any amount of data.
    u64 claimed = 0;
    for (const ArchiveMember& member : archive.members) {
        claimed += u64{member.nameLength} + member.dataSize;
        if (!dataOf(archive, member)) return Damage{"a member is cut off"};
        if (!nameOf(archive, member)) return Damage{"a member's name lies outside its name area"};
        if (claimed > file.size()) return Damage{"its members overlap"};
    }
    return archive;
}

std::string_view archive_memberName(const Archive& archive, const ArchiveMember& member) {
    return nameOf(archive, member).value_or("");
}

ByteView archive_memberData(const Archive& archive, const ArchiveMember& member) {
    return dataOf(archive, member).value_or(ByteView());
}

Reading<ArchiveSymbolDirectory> archive_rewind(const Archive& archive) {
    const std::optional<ByteView> bytes = archive.header.directory.in(archive.file);
    if (!bytes) return Damage{"its symbol directory is cut off"};
    for (ByteReader records(*bytes); !records.atEnd();) {
        if (!skipRecord(records, archive.members.size())) return Damage{"its symbol directory is malformed"};
    }
    return ArchiveSymbolDirectory{ByteReader(*bytes)};
}

std::optional<size_t> archive_nextMember(ArchiveSymbolDirectory& directory) {
    while (directory.inRecord) archive_nextSymbol(directory);
    const std::optional<ul32> position = directory.rest.read<ul32>();
    directory.inRecord = position.has_value();
    return position;
}

std::optional<std::string_view> archive_nextSymbol(ArchiveSymbolDirectory& directory) {
    directory.inRecord =
        directory.inRecord && directory.rest.read<il32>().value_or(kEndOfDirectoryRecord) != kEndOfDirectoryRecord;
    return directory.inRecord ? directory.rest.text() : std::nullopt;
}

}  // namespace qrx
