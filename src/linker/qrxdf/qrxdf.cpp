#include "linker/qrxdf/qrxdf.h"

#include "linker/qrxdf/specification.h"
#include "platform/output_file.h"
#include "tools/args.h"
#include "tools/file_spec.h"
#include "tools/str_util.h"
#include "tools/tool_msg.h"

namespace qrx::df {

namespace {

constexpr std::string_view kUsage = "\nusage: qrxdf [-flags] file\n\n"
                                    "-idir             Search this directory for included files\n"
                                    "-d<name>=<value>  Define a flag for the preprocessor\n"
                                    "-ofile            Set name of output file\n"
                                    "-wfilename        Create Windows module definition file\n"
                                    "\n";

struct Names {
    std::optional<std::string> input;
    std::string output;
    std::string definitionFile;  // empty when none is wanted
};

[[noreturn]] void refuse(std::string_view format, std::string_view word = {}) {
    toolMsg_printErr(format, word);
    toolMsg_giveUp(kUsage);
}

// name [ ( "=" | blank ) value ]
void defineFromOption(Preprocessor& pp, std::string_view text, std::string_view word) {
    if (text.empty() || !strUtil_isIdentChar(text.front())) toolMsg_giveUp("qrxdf: macro name expected: %s.\n", word);
    const std::string_view name = strUtil_takeWhile(text, [](char c) { return c != '=' && !strUtil_isBlank(c); });
    text = strUtil_skipBlanks(text.substr(text.empty() ? 0 : 1));
    qrxdfPp_defineMacro(pp, name, strUtil_splitAt(text, ' '));
}

void parseWord(Preprocessor& pp, Names& names, std::string_view word) {
    std::string_view value = word;
    if (strUtil_consume(value, "-d")) {
        defineFromOption(pp, value, word);
    } else if (strUtil_consume(value, "-i")) {
        if (pp.includeDirectory) refuse("qrxdf: include directory previously specified.\n");
        pp.includeDirectory = value;
    } else if (strUtil_consume(value, "-o")) {
        if (value.empty()) refuse("qrxdf: expected the output file name after '-o'\n");
        names.output = value;
    } else if (strUtil_consume(value, "-w")) {
        if (!value.empty()) names.definitionFile = value;
    } else if (word.starts_with('-')) {
        refuse("qrxdf: unknown command line option: %s.\n", word);
    } else {
        if (names.input) refuse("qrxdf: input file '%s' previously specified.\n", *names.input);
        names.input = word;
    }
}

Names parseOptions(Preprocessor& pp, const ArgVector& arguments) {
    Names names;
    for (const std::string& word : arguments.operands()) parseWord(pp, names, word);
    if (!names.input) refuse("qrxdf: input file name is required.\n");
    names.output = fileSpec_makeOutputName(names.output, *names.input, ".dlo");
    return names;
}

void requireOpen(const OutputFile& output, std::string_view name) {
    if (output.isOpen()) return;
    toolMsg_printErr("ERROR: cannot open %s\n", name);
    tool_exit(kExitCannotOpen);
}

void complete(OutputFile& output, ByteView contents) {
    SystemError error = output.file().write(contents).error;
    if (!error) error = output.commit();
    if (error) toolMsg_giveUp("qrxdf: fatal %s error, errno = %d\n", "fwrite", error.number);
}

// Which files are inputs shows only while they are read, when the interface file is already open.
void refuseAsOutput(std::string_view input, const Names& names, OutputFile& output) {
    for (const std::string& name : {names.output, names.definitionFile}) {
        if (!path_isRegularFile(name) || !path_sameFile(name, input)) continue;
        output.discardSparingTarget();
        tool_refuseOverwrite(name, input);
    }
}

std::string_view baseNameOf(std::string_view path) {
    path.remove_suffix(fileSpec_extensionOf(path).size());
    return path.substr(path.find_last_of("/\\:") + 1);
}

void writeDefinitionFile(const Specification& specification, std::string_view name) {
    OutputFile output;
    static_cast<void>(output.open(name, OutputKind::Product));
    requireOpen(output, name);
    complete(output, bytesOfText(qrxdf_writeDef(specification)));
}

int run(Preprocessor& pp, Arguments commandLine) {
    toolMsg_banner(kToolVersion, "Quorvantelis Dynamic Load Specification Compiler");
    const ArgVector arguments = args_build("QRXDF_OPT", commandLine);
    const Names names = parseOptions(pp, arguments);
    tool_refuseSameOutput(names.output, names.definitionFile);

    OutputFile output;
    pp.onOpen = [&](std::string_view input) { refuseAsOutput(input, names, output); };
    for (const std::string& responseFile : arguments.responseFiles) pp.onOpen(responseFile);
    pp.onOpen(*names.input);  // even one that cannot be read

    // Opened first, so that any failure takes an old interface file away; but a missing input is reported first.
    static_cast<void>(output.open(names.output, OutputKind::Product));
    qrxdfPp_open(pp, *names.input);
    requireOpen(output, names.output);

    Specification specification = qrxdf_parse(pp);
    if (!specification.moduleName) specification.moduleName = qrxdf_addName(specification, baseNameOf(*names.input));
    if (!names.definitionFile.empty()) writeDefinitionFile(specification, names.definitionFile);
    if (pp.failed) return kExitFailure;
    complete(output, qrxdf_writeInterface(specification).view());
    return kExitSuccess;
}

}  // namespace

int qrxdf_main(Arguments arguments) {
    Preprocessor pp;
    return tool_run(pp, [&] { return run(pp, arguments); });
}

}  // namespace qrx::df
