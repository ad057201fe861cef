/*
 * Runs one compilation from the command line to the finished module. Options are applied in order
 * to a single Compiler, whose front end, debugger data and module contents the later stages share;
 * the word behind them names the source. Then compile opens source and output, generates code for
 * the unit, builds the module in memory and commits it only if no error was reported and the
 * listing was written out.
 */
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
                                    "-gl               As -g, and put file names and line numbers in the code\n"
                                    "-p                Display preprocessed output\n"
                                    "-pi               Trace file includes\n"
                                    "-ppi              Display preprocessed output and trace file includes\n"
                                    "-r<pragma>        Apply this text as a #pragma line\n"
                                    "-v                Verbose: show progress of compiler\n"
                                    "-ofile            Set name of output file\n"
                                    "-idir             Search this directory for included files\n\n"
                                    "-tdir             Search this directory for #pragma Translate resource\n"
                                    "-zb               List the builtin functions, and stop\n"
                                    "-zi               Include a file each time that it is named\n\n";

[[noreturn]] void usage() { toolMsg_giveUp(kUsage); }

struct Paths {
    std::string source;
    std::string output;
};

// The output name is derived from the completed source path, not from the word as typed: with no
// output path set, the word demo gives demo.qc and from that demo.qo.
Paths pathsOf(const SourceOptions& options, std::string_view sourceWord) {
    Paths paths{fileSpec_withDefaultExtension(sourceWord, kSourceExtension), options.outputPath};
    if (paths.output.empty()) paths.output = fileSpec_withExtension(paths.source, kModuleExtension);
    return paths;
}

// A pragma acts at its place among the options, so it can be fatal before they have named the module. An older one
// must not outlive that failure either: the words that are left are then read just for its name.
void applyPragma(FrontEnd& fe, std::string_view pragma, OptionWalk rest) {
    try {
        pragma_dispatch(fe, pragma);
    } catch (...) {
        // The walk came by value, so reading ahead here does not move the caller's own walk.
        while (rest.atOption()) {
            const std::string_view option = rest.takeWord();
            if (options_letter(option) != 'd') options_apply(fe, option, rest, EchoSyntax::Letters);
        }
        // With no word behind the options there is no source to name, so the first failure goes on
        // unchanged.
        if (rest.atEnd()) throw;
        const Paths paths = pathsOf(fe.options, rest.takeWord());
        frontEnd_failWithoutSource(fe, paths.source, paths.output);
    }
}

void applyOwnOption(Compiler& compiler, std::string_view option, const OptionWalk& walk) {
    const char letter = options_letter(option);
    const std::string_view rest = options_rest(option);
    switch (letter) {
    case 'b': compiler.fe.options.warnOfDefaultBuiltins = true; return;
    case 'c': return;  // the linker is never started, so there is nothing to leave out
    case 'g':
        compiler.debug.describesData = true;
        // Or-ing keeps an earlier -gl in force when a plain -g follows it.
        compiler.emitsLines |= rest.starts_with('l');
        return;
    case 'r': return applyPragma(compiler.fe, rest, walk);
    case 'z':
        // Any z option other than zb that gets here leaves the switch and is reported as unknown,
        // just like a letter without a case.
        if (!rest.starts_with('b')) break;
        builtin_printTable();
        // The code relies on this call not returning; otherwise control would run on into the
        // message for unknown switches.
        tool_exit(compiler.fe.diag.failed ? kExitFailure : kExitSuccess);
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
        case OptionResult::NotShared: applyOwnOption(compiler, option, walk); break;
        // There is no break here because usage does not return.
        case OptionResult::NoOutputName: toolMsg_printErr("-o requires a file name\n"); usage();
        case OptionResult::NoMacroName: usage();
        }
    }
    // Only the first word behind the options is answered; words after it are not read.
    if (walk.atEnd()) usage();
    return walk.takeWord();
}

void openSource(FrontEnd& fe, const Paths& paths) {
    const SystemError error = pp_openSource(fe, paths.source);
    if (!error) return;
    toolMsg_printErr("%s: can't open\n%s\n", paths.source, error.text());
    frontEnd_failWithoutSource(fe, paths.source, paths.output);
}

int compile(Compiler& compiler, const Paths& paths) {
    FrontEnd& fe = compiler.fe;
    // The source comes first, so that one that can't be opened is reported before any output is
    // opened.
    openSource(fe, paths);
    qrxcc_installSignalHandlers();
    objWrite_openOutput(fe, paths.output);

    debugInfo_init(compiler.debug, paths.source);
    pp_defineFlag(fe, "qrx");
    pp_resetUnit(fe);
    codegen_compileUnit(compiler);

    // Building is handed the front end and so can still report errors. One test after it therefore
    // covers both the compilation and the building.
    const ByteBuffer file = objWrite_buildModule(fe, compiler.module, compiler.debug);
    if (fe.diag.failed) return kExitFailure;
    // Buffered text may fail only when it is really written, so the stream's error state means
    // something only after the flush.
    toolMsg_flush();
    if (stream_out().error()) return kExitFailure;  // a run whose listing was lost has failed, and leaves no module
    objWrite_commit(fe, file.view());
    return kExitSuccess;
}

}  // namespace

int qrxcc_main(Arguments arguments) {
    // This lives outside the lambda because tool_run is given its front end too, and the object
    // must outlast the body however that is left.
    Compiler compiler;
    FrontEnd& fe = compiler.fe;
    return tool_run(fe, [&] {
        toolMsg_setErrorHook(tool_fatal);
        toolMsg_banner(kToolVersion, kTitle);
        const ArgVector args = args_build(kOptionsVariable, arguments);
        frontEnd_start(fe);
        // The response files were read before the front end was started, so they can be noted only
        // now.
        for (const std::string& responseFile : args.responseFiles) frontEnd_noteInput(fe, responseFile);
        // The table must be loaded before the options are parsed, since -zb prints it in the
        // middle of the parsing.
        builtin_loadTable(fe);

        const std::string_view source = parseOptions(compiler, OptionWalk(args.operands()));
        if (fe.options.verbose) toolMsg_printOut("%s\n", kToolVersion);
        return compile(compiler, pathsOf(fe.options, source));
    });
}

}  // namespace qrx::cc
