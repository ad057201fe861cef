#include "rsctools/qrxtg/qrxtg.h"

#include "rsctools/qrxtg/statements.h"
#include "tools/args.h"
#include "tools/bytes.h"
#include "tools/file_spec.h"
#include "tools/tool_msg.h"

namespace qrx::tg {

namespace {

constexpr std::string_view kUsage = "\n"
                                    "usage: qrxtg [-flags] file\n"
                                    "\n"
                                    "-d<name>=<value>  Define a flag for the preprocessor\n"
                                    "-p                Display preprocessed output\n"
                                    "-pi               Trace #include statements.\n"
                                    "-v                Verbose: show progress of resource generator\n"
                                    "-ofile            Set name of output file\n"
                                    "-idir             Search this directory for included files\n"
                                    "\n";

[[noreturn]] void qrxtg_usage(std::string_view complaint = {}) { toolMsg_giveUp("%s%s", complaint, kUsage); }

void applyOption(FrontEnd& fe, std::string_view option, OptionWalk& walk) {
    const char letter = options_letter(option);
    if (letter == 'n') return;
    switch (letter == 't' ? OptionResult::NotShared : options_apply(fe, option, walk, EchoSyntax::Exclusive)) {
    case OptionResult::Taken: break;
    case OptionResult::NotShared: qrxtg_usage(text_format("unknown switch '%c'\n", letter));
    case OptionResult::NoMacroName: qrxtg_usage();
    case OptionResult::NoOutputName: qrxtg_usage("-o requires a file name\n");
    }
    if (letter == 'p') fe.options.traceIncludes = true;
}

// Answers the path of the input, which ends the options. The words after it are ignored.
std::string parseOptions(FrontEnd& fe, OptionWalk walk) {
    while (walk.atOption()) applyOption(fe, walk.takeWord(), walk);
    if (walk.atEnd()) qrxtg_usage();
    return fileSpec_withDefaultExtension(walk.takeWord(), ".mt");
}

std::string qrxtg_outputName(const SourceOptions& options, std::string_view inputPath) {
    return options.outputPath.empty() ? fileSpec_withExtension(inputPath, ".r") : options.outputPath;
}

void openSource(FrontEnd& fe, std::string_view path, std::string_view outputPath) {
    if (const SystemError error = pp_openSource(fe, path)) {
        toolMsg_printErr("%s: can't open\n%s\n", path, error.text());
        frontEnd_failWithoutSource(fe, path, outputPath);
    }
}

void qrxtg_createOutputFile(Generation& tg, std::string_view path) {
    if (const SystemError error = frontEnd_openOutput(tg.fe, path)) {
        toolMsg_giveUp("Unable to create output file %s outname.\n%s\n", path, error.text());
    }
    tg.output.write("#include \"datadef.h\"\n#include \"cexprrsc.h\"\n\n\n");
}

int qrxtg_finish(Generation& tg) {
    FrontEnd& fe = tg.fe;
    if (tg.published && !fe.diag.failed) cexpr_writeTables(fe, tg.tables, tg.output);
    if (fe.diag.failed) return kExitFailure;

    SystemError error = fe.output.file().write(bytesOfText(tg.output.text)).error;
    if (!error) error = fe.output.commit();
    if (error) tool_fatalAtLine(text_format("unable to write output file: %s", error.text()));
    return kExitSuccess;
}

int run(Generation& tg, Arguments arguments) {
    FrontEnd& fe = tg.fe;
    toolMsg_banner(kToolVersion, "Quorvantelis Type Resource File Generator");
    const ArgVector words = args_build("QRX_COMP", arguments);
    frontEnd_start(fe);
    for (const std::string& path : words.responseFiles) frontEnd_noteInput(fe, path);
    const std::string inputPath = parseOptions(fe, OptionWalk(words.operands()));
    const std::string outputPath = qrxtg_outputName(fe.options, inputPath);
    if (fe.options.verbose) toolMsg_printOut("%s\n", kToolVersion);

    openSource(fe, inputPath, outputPath);
    qrxcc_installSignalHandlers();
    pp_defineFlag(fe, "type_resource_generator");
    pp_defineFlag(fe, "qrx");
    qrxtg_createOutputFile(tg, outputPath);
    pp_resetUnit(fe);
    qrxtg_parseStatements(tg);
    return qrxtg_finish(tg);
}

}  // namespace

int qrxtg_main(Arguments arguments) {
    Generation tg;
    return tool_run(tg.fe, [&] { return run(tg, arguments); });
}

}  // namespace qrx::tg
