#include "qrxcc/driver.h"

#include "qrxcc/builtins.h"
#include "qrxcc/compiler.h"
#include "qrxcc/module_writer.h"
#include "qrxcc/unit_code.h"
#include "tools/args.h"
#include "tools/file_spec.h"
#include "tools/tool_msg.h"

namespace qrx::cc {

namespace {

constexpr std::string_view kTitle = "Quorvantelis Development Language Compiler";
constexpr std::string_view kOptionsVariable = "QRX_COMP";
constexpr std::string_view kSourceExtension = ".qc";
constexpr std::string_view kModuleExtension = ".qo";

constexpr std::string_view kUsage = "\nusage: qrxcc [-flags] file\n\n"
                                    "-b                Warn if using a builtin function that \n"
                                    "                  has not been declared\n"
                                    "-c                Compile only.  Do not invoke the linker\n"
                                    "-d<name>=<value>  Define a flag for the preprocessor\n"
                                    "-g                Provide information for debugger\n"
                                    "-p                Display preprocessed output\n"
                                    "-pi               Trace file includes\n"
                                    "-v                Verbose: show progress of compiler\n"
                                    "-ofile            Set name of output file\n"
                                    "-idir             Search this directory for included files\n\n"
                                    "-tdir             Search this directory for #pragma Translate resource\n\n";

[[noreturn]] void usage() {
    toolMsg_printErr(kUsage);
    tool_exit(kExitFailure);
}

void applyOwnOption(Compiler& compiler, std::string_view option) {
    const char letter = options_letter(option);
    const std::string_view rest = options_rest(option);
    switch (letter) {
    case 'b': compiler.fe.options.warnOfDefaultBuiltins = true; return;
    case 'c': return;  // the linker is never started, so there is nothing to leave out
    case 'g':
        compiler.debug.describesData = true;
        compiler.emitsLines |= rest.starts_with('l');
        return;
    case 'r': return pragma_dispatch(compiler.fe, rest);
    case 'z':
        if (!rest.starts_with('b')) break;
        builtin_printTable();
        tool_exit(kExitSuccess);
    }
    toolMsg_printErr("unknown switch '%c'\n", letter);
    usage();
}

// Applies the options, and answers the word behind them.
std::string_view parseOptions(Compiler& compiler, OptionWalk walk) {
    while (walk.atOption()) {
        const std::string_view option = walk.takeWord();
        switch (options_apply(compiler.fe, option, walk, EchoSyntax::Letters)) {
        case OptionResult::Taken: break;
        case OptionResult::NotShared: applyOwnOption(compiler, option); break;
        case OptionResult::NoOutputName: toolMsg_printErr("-o requires a file name\n"); usage();
        case OptionResult::NoMacroName: usage();
        }
    }
    if (walk.atEnd()) usage();
    return walk.takeWord();
}

void openSource(FrontEnd& fe, std::string_view source, std::string_view output) {
    const SystemError error = pp_openSource(fe, source);
    if (!error) return;
    toolMsg_printErr("%s: can't open\n%s\n", source, error.text());
    frontEnd_failWithoutSource(fe, source, output);
}

int compile(Compiler& compiler, const std::string& source) {
    FrontEnd& fe = compiler.fe;
    const std::string output =
        fe.options.outputPath.empty() ? fileSpec_withExtension(source, kModuleExtension) : fe.options.outputPath;
    openSource(fe, source, output);
    qrxcc_installSignalHandlers();
    objWrite_openOutput(fe, output);

    debugInfo_init(compiler.debug, source);
    pp_defineFlag(fe, "qrx");
    pp_resetUnit(fe);
    codegen_compileUnit(compiler);

    const ByteBuffer file = objWrite_buildModule(fe, compiler.module, compiler.debug);
    if (fe.diag.failed) return kExitFailure;
    toolMsg_flush();
    if (stream_out().error()) return kExitFailure;  // a run whose listing was lost has failed, and leaves no module
    objWrite_commit(fe, file.view());
    return kExitSuccess;
}

}  // namespace

int qrxcc_main(Arguments arguments) {
    Compiler compiler;
    FrontEnd& fe = compiler.fe;
    return tool_run(fe, [&] {
        toolMsg_setErrorHook(tool_fatal);
        toolMsg_banner(kToolVersion, kTitle);
        const ArgVector args = args_build(kOptionsVariable, arguments);
        frontEnd_start(fe);
        for (const std::string& responseFile : args.responseFiles) frontEnd_noteInput(fe, responseFile);
        builtin_loadTable(fe);

        const std::string_view source = parseOptions(compiler, OptionWalk(args.operands()));
        if (fe.options.verbose) toolMsg_printOut("%s\n", kToolVersion);
        return compile(compiler, fileSpec_withDefaultExtension(source, kSourceExtension));
    });
}

}  // namespace qrx::cc
