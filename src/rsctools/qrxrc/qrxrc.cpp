/*
 * Drives a run from the command line to the committed resource file. Space for the file header is
 * reserved first, the statements then append data and fill the directory in memory, and the
 * directory is written behind the data. Only then is the place of the type table known, so the
 * header is patched afterwards. The file is committed after that, and a command header, if wanted,
 * is generated from the finished resources.
 */
#include "rsctools/qrxrc/qrxrc.h"

#include "rsctools/qrxrc/command_header.h"
#include "rsctools/qrxrc/statements.h"
#include "tools/args.h"
#include "tools/tool_msg.h"

namespace qrx::rc {

namespace {

void openSource(FrontEnd& fe, const Options& options) {
    // pp_openSource answers true for failure.
    if (!pp_openSource(fe, options.inputPath)) return;
    toolMsg_printErr("%s: can't open\n", options.inputPath);
    frontEnd_failWithoutSource(fe, options.inputPath, options.outputPath);
}

// The header is filled in last.
void qrxrc_openOutput(Compilation& rc) {
    if (frontEnd_openOutput(rc.fe, rc.options.outputPath)) tool_fatalAtLine("unable to open output file.");
    // Reserving the header now makes the offsets recorded during parsing final, and puts its bytes
    // in one piece for the later overwrite.
    rc.output.padTo(sizeof(RscFileHeader));
    rc.directory.aliasForm = rc.options.format == DataFormatId::Version4 ? AliasForm::InRecord : AliasForm::InList;
}

void qrxrc_patchHeader(Compilation& rc, RscTablePlace typeTable) {
    const ResourcePragmas& pragmas = rc.dialect.pragmas;
    const std::string_view ident = pragmas.ident ? *pragmas.ident : kRscDefaultIdent;
    RscFileHeader header = *rsc_makeHeader(ident, pragmas.version, rc.options.format);
    header.version = kRscVersion5;  // in both generations: readers go by the magic
    header.typeTable = typeTable;
    rc.output.overwrite(0, bytesOf(header));
}

// The resource file is in place before this, and stays whatever becomes of the header.
int writeCommandHeader(const Compilation& rc, const OpenRscFile& resources) {
    toolMsg_printOut("   Generating header file (%s) ...", rc.options.headerPath);
    const HeaderOutcome outcome = cmdHeader_generate(rc, resources, rc.options.headerPath);
    toolMsg_printOut(outcome == HeaderOutcome::Written ? " done.\n" : " aborted.\n");
    return outcome == HeaderOutcome::Failed ? kExitFailure : kExitSuccess;
}

int qrxrc_finish(Compilation& rc) {
    if (rc.directory.types.empty()) {
        toolMsg_printErr("There must be at least 1 resource defined. Aborted.\n");
        return kExitFailure;
    }
    resDef_sortDirectory(rc.directory);
    // Leaving here skips the commit below.
    if (rc.fe.diag.failed) return kExitFailure;

    OutputFile& file = rc.fe.output;
    // The directory is written while the arguments are evaluated, hence before the header that
    // records its place.
    qrxrc_patchHeader(rc, resDef_writeDirectory(rc.directory, rc.output));
    // The alias lists are written through the file's path and not through rc.output, so buffered
    // bytes must have reached the file by then.
    rc.output.flush();
    resDef_writeAliasLists(rc.directory, file.workPath());
    if (rc.options.headerPath.empty()) {
        qrxrc_requireWritten(file.commit());
        return kExitSuccess;
    }

    // Opened before the commit, since the target may be a device that gives nothing back.
    const OpenRscFile resources(rsc_openPath(file.workPath(), kRscRead));
    qrxrc_requireWritten(file.commit());
    return writeCommandHeader(rc, resources);
}

int qrxrc_run(Compilation& rc, Arguments arguments) {
    FrontEnd& fe = rc.fe;
    toolMsg_banner(kToolVersion, "Quorvantelis Resource Compiler");
    const ArgVector words = args_build("RSC_COMP", arguments);
    frontEnd_start(fe);
    for (const std::string& path : words.responseFiles) frontEnd_noteInput(fe, path);
    rc.options = qrxrc_parseOptions(fe, words.operands());
    if (fe.options.verbose) toolMsg_printOut("%s\n", kToolVersion);

    openSource(fe, rc.options);
    qrxcc_installSignalHandlers();
    qrxrc_openOutput(rc);
    // The flag is defined before the first token is read, so the source can test for it from its
    // first line.
    pp_defineFlag(fe, "resource");
    pp_resetUnit(fe);
    resDef_parseStatements(rc);
    return qrxrc_finish(rc);
}

}  // namespace

int qrxrc_main(Arguments arguments) {
    // Declared outside the lambda because tool_run works with its front end as well as the run
    // itself.
    Compilation rc;
    return tool_run(rc.fe, [&] { return qrxrc_run(rc, arguments); });
}

}  // namespace qrx::rc
