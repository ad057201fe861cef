#include "linker/qrxar/qrxar.h"

#include "linker/qrxar/library.h"
#include "platform/output_file.h"
#include "rsc/mbcs.h"
#include "tools/args.h"
#include "tools/str_util.h"
#include "tools/tool_msg.h"

namespace qrx::ar {

namespace {

constexpr std::string_view kUsage = "\nUsage:      qrxar command[modifiers] library-name [file] ...\n\n"
                                    "command     a - add, d - delete, t - table of contents\n"
                                    "            x - extract\n"
                                    "modifiers   v or c\n";

struct Librarian final : Tool {
    void reportFatal(std::string_view text) override {
        toolMsg_printErr("### %s: %s\nFatal error: aborting\n", archiveName, text);
    }

    ArgVector arguments;
    std::string archiveName;
    std::span<const std::string> files;
    bool quietCreate = false;
    bool verbose = false;

    LoadedFiles contents;  // of the archive and of the files that are added
    int status = kExitSuccess;
};

using Command = void (*)(Librarian&);

// The command goes on with the next file, and fails when it has ended.
template <typename... Values>
void passOver(Librarian& librarian, std::string_view format, const Values&... values) {
    toolMsg_printErr(format, values...);
    librarian.status = kExitFailure;
}

Archive openArchive(Librarian& librarian, Access access) {
    const std::string& name = librarian.archiveName;
    const std::optional<ByteView> file = path_allows(name, access) ? librarian.contents.load(name) : std::nullopt;
    if (!file) toolMsg_giveUp("File %s not found or not an archive file.\n", name);

    const auto* header = file->at<ArchiveHeader>(0);
    if (!header || header->magic != kArchiveMagic) toolMsg_giveUp("%s is not an archive file\n", name);
    if (header->majorVersion != kArchiveMajorVersion || header->minorVersion != kArchiveMinorVersion) {
        toolMsg_giveUp("%s has bad version number %d.%d.\n", name, header->majorVersion, header->minorVersion);
    }
    const Archive archive = reading_requireSound(archive_openHeader(*file), kLibraryFile);
    if (const std::optional<Damage> damage = archive_checkMembers(archive)) {
        reading_reportDamage(kLibraryFile, damage->text);
    }
    return archive;
}

// Of an archive whose members have been checked.
std::string_view nameOf(const Archive& archive, const ArchiveMember& member) {
    return archive_memberName(archive, member).value_or("");
}

Library openOrCreate(Librarian& librarian) {
    if (path_exists(librarian.archiveName)) return library_from(openArchive(librarian, Access::ReadWrite));
    if (!librarian.quietCreate) toolMsg_printErr("Creating archive file %s\n", librarian.archiveName);
    return {};
}

void qrxar_add(Librarian& librarian) {
    Library library = openOrCreate(librarian);
    for (const std::string& file : librarian.files) library_findOrAdd(library, library_memberName(file)).source = file;
    for (Member& member : library.members) {
        if (!member.source) continue;
        if (const std::optional<ByteView> data = librarian.contents.load(*member.source)) {
            member.content = Content::Read;
            member.data = *data;
        } else {
            passOver(librarian, "Unable to open %s\n", *member.source);
        }
    }
    qrxar_writeArchive(library, librarian.archiveName);
}

void qrxar_delete(Librarian& librarian) {
    Library library = library_from(openArchive(librarian, Access::ReadWrite));
    bool deletedAny = false;
    for (const std::string& file : librarian.files) {
        if (Member* member = nameHash_remove(library.byName, library_memberName(file))) {
            member->content = Content::None;
            deletedAny = true;
        } else {
            passOver(librarian, "File %s not in archive.\n", file);
        }
    }
    if (!deletedAny) tool_exit(kExitFailure);
    qrxar_writeArchive(library, librarian.archiveName);
}

void archive_copyMember(Librarian& librarian, const Member& member, const std::string& path) {
    OutputFile output;
    if (path_sameFile(path, librarian.archiveName) || output.open(path, OutputKind::Copy)) {
        return passOver(librarian, "Unable to create %s\n", path);
    }
    if (member.content == Content::CutOff) return passOver(librarian, "Error reading from archive file.\n");
    if (output.file().write(member.data).error || output.commit()) toolMsg_giveUp("Error writing to archive file.\n");
}

void qrxar_extract(Librarian& librarian) {
    const Library library = library_from(openArchive(librarian, Access::Read));
    for (const std::string& file : librarian.files) {
        if (const Member* member = nameHash_find(library.byName, library_memberName(file))) {
            tool_refuseOverwrite(file, librarian.arguments.responseFiles);
            archive_copyMember(librarian, *member, file);
        } else {
            passOver(librarian, "%s is not in the archive file.\n", file);
        }
    }
}

void listWithSymbols(const Archive& archive) {
    ArchiveSymbolDirectory directory = archive_rewind(archive);
    std::optional<size_t> nextModule = archive_nextMember(directory);
    for (size_t position = 0; position < archive.members.size(); ++position) {
        toolMsg_printOut("File %s\n", nameOf(archive, archive.members[position]));
        if (position != nextModule) continue;
        while (const std::optional<std::string_view> name = archive_nextSymbol(directory)) {
            toolMsg_printOut("%s\n", *name);
        }
        nextModule = archive_nextMember(directory);
    }
}

void qrxar_list(Librarian& librarian) {
    const Archive archive = openArchive(librarian, Access::Read);
    if (librarian.verbose) return listWithSymbols(archive);
    for (const ArchiveMember& member : archive.members) toolMsg_printOut("%s\n", nameOf(archive, member));
}

Command commandOf(std::string_view letter) {
    switch (letter.empty() ? '\0' : strUtil_toLower(letter.front())) {
    case 'a': return qrxar_add;
    case 'd': return qrxar_delete;
    case 't': return qrxar_list;
    case 'x': return qrxar_extract;
    default: toolMsg_giveUp("Unknown switch %c\n%s", letter, kUsage);
    }
}

// [ "-" ] command { modifier }  archive  { file }
Command parseArguments(Librarian& librarian) {
    const std::span<const std::string> words = librarian.arguments.operands();
    if (words.size() < 2) toolMsg_giveUp(kUsage);
    librarian.archiveName = words[1];
    librarian.files = words.subspan(2);

    std::string_view letters = words[0];
    strUtil_consume(letters, "-");
    const Command command = commandOf(letters.substr(0, 1));
    for (const char modifier : letters.substr(1)) {
        if (modifier != 'c' && modifier != 'v') toolMsg_giveUp("Unknown modifier %c\n%s", modifier, kUsage);
        (modifier == 'c' ? librarian.quietCreate : librarian.verbose) = true;
    }
    return command;
}

int run(Librarian& librarian, Arguments commandLine) {
    toolMsg_setErrorHook(tool_fatal);
    toolMsg_banner(kToolVersion, "Quorvantelis Development Language Librarian");
    if (const std::optional<CharSet> characters = mbcs_init(); characters && characters->isMultiByte()) {
        toolMsg_printOut("Multi-byte character processing enabled\n");
    }
    librarian.arguments = args_build(kNoOptionsVariable, commandLine);
    const Command command = parseArguments(librarian);
    if (librarian.verbose) toolMsg_printOut("%s\n", kToolVersion);
    command(librarian);
    return librarian.status;
}

}  // namespace

int qrxar_main(Arguments arguments) {
    Librarian librarian;
    return tool_run(librarian, [&] { return run(librarian, arguments); });
}

}  // namespace qrx::ar
