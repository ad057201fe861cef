#include "rsctools/qrxra/qrxra.h"

#include "platform/output_file.h"
#include "rsc/cache.h"
#include "rsc/files.h"
#include "rsctools/qrxra/copy.h"
#include "tools/tool.h"
#include "tools/tool_msg.h"

namespace qrx::ra {

namespace {

constexpr std::string_view kTitle = "Quorvantelis Resource Librarian";
constexpr std::string_view kOptionsVariable = "RSC_LIB";
constexpr size_t kCacheSize = 20000;

// Never changed, but opened for writing: that keeps a second librarian out until the new file has taken its place.
Result<RscFileHandle> openOldOutput(const Options& options) {
    if (!path_isRegularFile(options.output)) return QRXERR_RSCFILENOTFOUND;
    const Result<RscFileHandle> old = rsc_openPath(options.output, kRscWrite | kRscNoFlush);
    if (!old) {
        toolMsg_printErr("### Cannot open the existing output file, status = (%d)\n", old.status());
        qrxra_failOutput(options);
    }
    return old;
}

Result<RscFileHandle> createWorkFile(OutputFile& output, const Options& options) {
    if (output.open(options.output, OutputKind::Library)) return QRXERR_OPENFAILED;
    if (QrxStatus status = rsc_createFileForPlatform(output.workPath(), options.ident, 0, options.format)) {
        return status;
    }
    return rsc_openPath(output.workPath(), kRscWrite);
}

// The old output gives way to the inputs without a word. The selection chooses what the inputs supply, so the old
// output keeps, whole, all that they did not, even when it is one of them.
void copyAll(LibrarianState& state, const OpenRscFile& old) {
    const Options& options = state.options;
    bool oldIsInput = false;
    for (const std::string& name : options.inputs) {
        const OpenRscFile input(rsc_openFile(name, kRscRead));
        if (!input.isOpen()) tool_fatal(text_format("Cannot open input file %s.\n", name));
        const bool isOld = input.handle() == old.handle();
        oldIsInput |= isOld;
        qrxra_copyFile(state,
                       {name, input.handle(), options.selection, isOld ? Superseded::PassOver : Superseded::Report});
    }

    // After a loss nothing will be written, and a second pass over a file already read would tell of its losses twice.
    if (!old.isOpen() || (oldIsInput && state.incomplete)) return;
    qrxra_copyFile(state, {options.output, old.handle(), RscSelection(), Superseded::PassOver});
}

int qrxra_finish(OutputFile& output, const Options& options) {
    std::string keptPath;
    if (!output.commitOrKeep(keptPath)) return kExitSuccess;
    if (keptPath.empty()) qrxra_failOutput(options);
    toolMsg_printErr("### Cannot write to output file: %s\n", options.output);
    toolMsg_printErr("### Data was saved to a file called: %s\n", keptPath);
    return kExitFailure;
}

int merge(const Options& options) {
    static_cast<void>(rsc_initCache(kCacheSize));  // only too small a size is refused
    const OpenRscFile old(openOldOutput(options));
    OutputFile output;
    OpenRscFile work(createWorkFile(output, options));
    if (!work.isOpen()) qrxra_failOutput(options);

    LibrarianState state{options, work.handle()};
    copyAll(state, old);
    if (state.incomplete) {
        toolMsg_printErr("### Not every resource could be copied: %s was not written.\n", options.output);
        return kExitFailure;
    }
    if (work.close() != QRX_SUCCESS) qrxra_failOutput(options);
    toolMsg_flush();
    if (stream_out().error()) return kExitFailure;  // a run that has failed leaves the old library
    return qrxra_finish(output, options);
}

}  // namespace

int qrxra_main(Arguments arguments) {
    PlainTool librarian;  // leaving it closes the files and removes the work file
    return tool_run(librarian, [&] {
        toolMsg_banner(kToolVersion, kTitle);
        const ArgVector words = args_build(kOptionsVariable, arguments);
        const Options options = qrxra_parseOptions(words);
        for (const std::string& responseFile : words.responseFiles) tool_refuseOverwrite(options.output, responseFile);
        return merge(options);
    });
}

}  // namespace qrx::ra
