#include "linker/qrxar/library.h"

#include "objfmt/module_reader.h"
#include "platform/output_file.h"
#include "tools/tool_msg.h"

namespace qrx::ar {

namespace {

using Members = std::vector<const Member*>;

bool isModule(ByteView data) { return data.size() > sizeof(kModuleMagic) && magicOf(data) == kModuleMagic; }

u32 flagsOf(const Member& member) {
    const u32 otherBits = member.flags & ~kMemberKindMask;
    if (isModule(member.data)) return otherBits | kMemberIsModule;
    return (member.flags & kMemberKindMask) == kMemberIsModule ? otherBits : member.flags;
}

void writeDirectoryRecord(ByteBuffer& directory, const Member& member, size_t position) {
    const std::optional<ObjectModuleHeader> header = module_readHeader(member.data);
    if (header && (header->symbols.size == 0 || header->names.size == 0)) return;
    const ObjectModule module = reading_requireSound(module_read(member.data), "object file " + member.name);

    directory.append(il32(static_cast<i32>(position)));
    for (const ObjectSymbol& symbol : module.symbols) {
        if (!symbol.isDefined() || !symbol.isGlobal()) continue;
        const std::string_view name = module.names[symbol.nameOffset];
        if (name.empty()) continue;  // its length would end the record
        directory.append(il32(static_cast<i32>(name.size())));
        directory.appendText(name);
    }
    directory.append(il32(kEndOfDirectoryRecord));
}

Extent qrxar_writeSymbolDirectory(ByteBuffer& file, const Members& members) {
    const size_t start = file.size();
    for (size_t position = 0; position < members.size(); ++position) {
        if (isModule(members[position]->data)) writeDirectoryRecord(file, *members[position], position);
    }
    return extent_since(file, start);
}

// Everything that comes before the members' data.
ByteBuffer catalogueOf(ArchiveHeader header, const Members& members) {
    ByteBuffer names;
    std::vector<ArchiveMember> table;
    u64 dataSize = 0;
    for (const Member* member : members) {
        const Extent name = extent_since(names, names.appendText(member->name));
        table.push_back({static_cast<u32>(dataSize), static_cast<u32>(member->data.size()), name.offset, name.size,
                         flagsOf(*member)});
        dataSize += member->data.size();
    }

    ByteBuffer file;
    file.append(header);
    header.names = extent_append(file, names.view());
    header.members = extent_append(file, bytesOfAll(table));
    header.directory = qrxar_writeSymbolDirectory(file, members);
    header.dataOffset = static_cast<u32>(file.size());
    if (file.size() + dataSize > kMaxObjectFileSize) tool_fatal("The archive is too large.");
    file.put(0, header);
    return file;
}

Members keptMembers(const Library& library) {
    Members members;
    ArchiveClaims claims(library.file);
    for (const Member& member : library.members) {
        if (member.content == Content::CutOff) reading_reportDamage(kLibraryFile, "a member is cut off");
        if (member.content == Content::Stored && !claims.claim(member.data)) {
            reading_reportDamage(kLibraryFile, kArchiveMembersOverlap);
        }
        if (member.content != Content::None) members.push_back(&member);
    }
    return members;
}

}  // namespace

Library library_from(const Archive& archive) {
    Library library{
        .header = archive.header, .file = archive.file, .byName = nameHash_create<Member>(archive.members.size())};
    for (const ArchiveMember& entry : archive.members) {
        const std::optional<ByteView> data = archive_memberData(archive, entry);
        Member& member =
            library.members.emplace_back(Member{.name = std::string(archive_memberName(archive, entry).value_or("")),
                                                .content = data ? Content::Stored : Content::CutOff,
                                                .data = data.value_or(ByteView()),
                                                .flags = entry.flags});
        nameHash_find(library.byName, member.name, [&](std::string_view) { return &member; });
    }
    return library;
}

std::string library_memberName(std::string_view path) {
    const std::string_view name = path_fileName(path);
    return std::string(name).append(name.find('.') == name.npos ? "." : "");
}

Member& library_findOrAdd(Library& library, std::string_view name) {
    return *nameHash_find(library.byName, name,
                          [&](std::string_view) { return &library.members.emplace_back(Member{std::string(name)}); });
}

void qrxar_writeArchive(const Library& library, std::string_view path) {
    const Members members = keptMembers(library);
    const ByteBuffer catalogue = catalogueOf(library.header, members);

    OutputFile output;
    if (output.open(path, OutputKind::Library)) toolMsg_giveUp("Unable to create archive file %s\n", path);
    const auto write = [&](ByteView bytes) {
        if (output.file().write(bytes).error) toolMsg_giveUp("Error writing to archive file.\n");
    };
    write(catalogue.view());
    for (const Member* member : members) write(member->data);
    if (output.commit()) toolMsg_giveUp("Unable to write to archive file\n");
}

}  // namespace qrx::ar
