#include "linker/qrxld/qrxld.h"

#include "linker/qrxld/link.h"
#include "linker/qrxld/symbols.h"
#include "platform/output_file.h"
#include "rsc/change.h"
#include "rsc/files.h"
#include "tools/file_spec.h"

namespace qrx::ld {

namespace {

constexpr std::string_view kWriteFailed = "Error writing output file.";

struct OutputNames {
    std::string application;
    std::string map;  // empty when none is wanted
};

OutputNames nameOutputs(const LinkOptions& options, const ArgVector& arguments) {
    OutputNames names{fileSpec_makeOutputName(options.outputName, options.inputs.front(), ".qa")};
    if (options.map.wanted) names.map = fileSpec_withExtension(names.application, ".qm");

    tool_refuseSameOutput(names.application, names.map);
    for (const std::string& output : {names.application, names.map}) {
        tool_refuseOverwrite(output, options.inputs);
        tool_refuseOverwrite(output, options.exportSpec);
        tool_refuseOverwrite(output, arguments.responseFiles);
    }
    return names;
}

RscFileHandle qrxld_createOutput(const OutputFile& output) {
    if (!output.isOpen() || rsc_createFile(output.workPath()) != QRX_SUCCESS) {
        tool_fatal("Unable to create output file.");
    }
    const Result<RscFileHandle> handle = rsc_openPath(output.workPath(), kRscWrite);
    if (!handle) tool_fatal("Unable to open output file.");
    return *handle;
}

void qrxld_finishOutput(Link& link, OpenRscFile& file, std::string_view name) {
    qrxld_progress(link.messages, kShowSteps, "Finishing output file %s.\n", name);
    qrxld_writeTables(link);

    const auto id = static_cast<i32>(link.application.resourceId.value);
    const Result<RscRawAdd> add = rsc_beginRawAdd(file.handle(), kApplicationResourceType, id, link.options.taskId);
    if (!add) tool_fatal("Error adding resource");
    const QrxStatus appended = add->stream->append(link.image.bytes.view());
    if (rsc_endRawAdd() != QRX_SUCCESS || appended != QRX_SUCCESS || file.close() != QRX_SUCCESS) {
        tool_fatal(kWriteFailed);
    }
}

// Each step needs the ones before it to have found no error.
void linkInto(Link& link, const OutputFile& output, std::string_view name) {
    const bool& failed = link.messages.failed;
    qrxld_firstPass(link);
    if (failed) return;
    OpenRscFile file(qrxld_createOutput(output));
    qrxld_secondPass(link);
    if (!failed) qrxld_reportUnresolved(link);
    if (!failed && !link.options.exportSpec.empty()) qrxld_readExportSpec(link, link.options.exportSpec);
    if (!failed) qrxld_finishOutput(link, file, name);
}

void qrxld_writeMap(const Link& link, const OutputNames& names) {
    if (names.map.empty()) return;
    qrxld_progress(link.messages, kShowTables, "Creating map file.\n");
    OutputFile map;
    if (map.open(names.map, OutputKind::Product)) return toolMsg_printErr("Unable to open map file %s\n", names.map);
    if (map.file().write(bytesOfText(qrxld_mapText(link, names.application))).error || map.commit()) {
        tool_fatal(text_format("Error writing map file %s.", names.map));
    }
}

int run(Link& link, Arguments commandLine) {
    toolMsg_setErrorHook(tool_fatal);
    toolMsg_banner(kToolVersion, "Quorvantelis Development Language Linker ");
    const ArgVector arguments = args_build(kNoOptionsVariable, commandLine);
    link.options = qrxld_parseOptions(arguments.operands());
    link.messages.verbosity = link.options.verbosity;
    link.application.stackSize = link.options.stackSize.value_or(kMinimumStackSize);
    qrxld_progress(link.messages, kShowSteps, "%s\n", kToolVersion);
    qrxld_addStdLibs(link.options);
    qrxcc_installSignalHandlers();

    const OutputNames names = nameOutputs(link.options, arguments);

    // Opened now, so that any failure takes an old application away. That it did not open is said after the first pass.
    OutputFile output;
    static_cast<void>(output.open(names.application, OutputKind::Product));

    linkInto(link, output, names.application);
    if (link.messages.failed) toolMsg_printErr("Unrecoverable errors detected.  Output file not created.\n");
    qrxld_writeMap(link, names);
    if (link.messages.failed) return kExitFailure;
    if (output.commit()) tool_fatal(kWriteFailed);
    return kExitSuccess;
}

}  // namespace

int qrxld_main(Arguments arguments) {
    Link link;
    return tool_run(link.messages, [&] { return run(link, arguments); });
}

}  // namespace qrx::ld
