// Reads the inputs in order, and gives each module its part of the three segments.
#include "linker/qrxld/link.h"
#include "linker/qrxld/symbols.h"
#include "objfmt/archive.h"
#include "tools/numbers.h"

namespace qrx::ld {

namespace {

void checkVersion(ByteView file) {
    const std::optional<ObjectModuleHeader> header = module_readHeader(file);
    if (!header) return;  // that is damage, and is reported as such
    const bool knownFormat = header->moduleFormat >= kOldestModuleFormat && header->moduleFormat <= kModuleFormat;
    if (header->formatLevel != kModuleFormatLevel || !knownFormat) tool_fatal("Bad version number");
}

void takeResourceId(Link& link, i32 id) {
    if (id == kNoResourceId) return;
    ModuleSetting<u32>& setting = link.application.resourceId;
    if (setting.givenBy) {
        qrxld_warning(link.messages, text_format("Resource ID previously defined in %s", *setting.givenBy));
    }
    setting = {static_cast<u32>(id), link.messages.current.module};
}

void takeVersion(Link& link, const ModuleVersion& version) {
    if (version == ModuleVersion{}) return;
    ModuleSetting<ModuleVersion>& setting = link.application.version;
    if (const ModuleVersion& old = setting.value; setting.givenBy && old != version) {
        qrxld_warning(link.messages,
                      text_format("File %s specified version %x:%x:%x,\n\t new number is %x:%x:%x", *setting.givenBy,
                                  old.release, old.major, old.minor, version.release, version.major, version.minor));
    }
    setting = {version, link.messages.current.module};
}

void traceHeader(const ObjectModuleHeader& header) {
    const auto print = [](std::string_view format, const Extent& part) {
        toolMsg_printErr(format, part.offset, part.size);
    };
    toolMsg_printErr("File header:\n");
    print("\tcode segment: offset = %ld, size = %ld\n", header.code);
    print("\tinitialized data segment: offset = %ld, size = %ld\n", header.data);
    print("\tcommand table: offset = %ld, size = %ld\n", header.commands);
    print("\trelocatables table: offset = %ld, size = %ld\n", header.symbols);
    print("\tname space: offset = %ld, size = %ld\n", header.names);
    toolMsg_printErr("\tsize of total data space is %ld\n", header.totalDataSize);
}

void takeSettings(Link& link, const ObjectModuleHeader& header) {
    Application& application = link.application;
    application.hasFormat7Module |= header.moduleFormat == kModuleFormat;
    qrxld_progress(link.messages, kShowSteps, "object file format %d.%d\n", header.formatLevel, header.moduleFormat);
    application.builtinLevel = std::max<i32>(application.builtinLevel, header.builtinLevel);
    takeResourceId(link, header.resourceId);
    takeVersion(link, header.version);
    if (link.messages.verbosity >= kShowTables) traceHeader(header);
}

void takeEntryPoints(Link& link, const LinkModule& module) {
    Application& application = link.application;
    for (const CommandTableEntry& command : module.object.commands) {
        application.commands.push_back({command.number, command.codeOffset + module.start.code});
    }
    if (const i32 main = module.object.header.mainOffset; main != kNoOffset) {
        if (application.mainOffset != 0) qrxld_error(link.messages, "Multiple entry points defined.");
        application.mainOffset = module.start.code + static_cast<u32>(main);
    }
}

SegmentOffsets endOf(const LinkModule& module) {
    const u64 code = u64{module.start.code} + module.object.code.size();
    const u64 initialised = roundUp(u64{module.start.initialised} + module.object.data.size(), kDataAlignment);
    const u64 rest = roundUp(u64{module.start.uninitialised} + module.object.uninitialisedSize(), kDataAlignment);
    if (code + initialised + rest > kMaxObjectFileSize) tool_fatal(kApplicationTooLarge);
    return {static_cast<u32>(code), static_cast<u32>(initialised), static_cast<u32>(rest)};
}

}  // namespace

void qrxld_firstPass(Link& link) {
    qrxld_progress(link.messages, kShowSteps, "Starting first pass.\n");
    for (const std::string& name : link.options.inputs) {
        link.messages.current = Location::ofFile(name);
        qrxld_progress(link.messages, kShowSteps, "Processing %s\n", name);
        const std::optional<ByteView> file = link.files.load(name);
        if (!file) tool_fatal("Could not open input file.");

        switch (magicOf(*file)) {
        case kModuleMagic: qrxld_readModule(link, *file); break;
        case kArchiveMagic: qrxld_searchLibrary(link, *file); break;
        case kInterfaceMagic: qrxld_readInterface(link, *file); break;
        default: qrxld_error(link.messages, "Not a valid object file or library file");
        }
    }
}

void qrxld_readModule(Link& link, ByteView file) {
    checkVersion(file);
    LinkModule& module = link.modules.emplace_back(LinkModule{
        .location = link.messages.current,
        .object = reading_requireSound(module_read(file), "object file"),
        .start = link.application.end,
    });
    link.application.end = endOf(module);

    takeSettings(link, module.object.header);
    takeEntryPoints(link, module);
    qrxld_trace(link.messages, kShowTables, "Processing symbol table.\n");
    qrxld_processSymbols(link, module);
}

}  // namespace qrx::ld
