/*
 * Starts the front end, prints its fatal errors and guards against an output path that is also
 * read: opening the output checks the inputs noted so far, and each later input is checked against
 * the open output.
 */
#include "frontend/front_end.h"

#include "tools/tool_msg.h"

namespace qrx {

void FrontEnd::reportFatal(std::string_view text) {
    if (diag.progressColumn != 0) toolMsg_printErr("\n");
    toolMsg_printErr("%s(%d): %s\n", pp.fileName, pp_messageLine(pp), text);
}

void frontEnd_start(FrontEnd& fe) {
    dataProps_restore(fe, dataFmt_nativeProps());
    lex_initSymbols(fe);
    pp_init(fe);
}

void frontEnd_noteInput(FrontEnd& fe, std::string_view path) {
    fe.inputs.emplace_back(path);
    if (!fe.output.isOpen() || !path_isRegularFile(path) || !path_sameFile(fe.outputPath, path)) return;
    // The output is discarded before the refusal, sparing its target, which is the input itself.
    fe.output.discardSparingTarget();
    tool_refuseOverwrite(fe.outputPath, path);
}

void frontEnd_refuseInput(const FrontEnd& fe, std::string_view path) {
    for (const std::string& input : fe.inputs) tool_refuseOverwrite(path, input);
}

void frontEnd_failWithoutSource(const FrontEnd& fe, std::string_view source, std::string_view output) {
    // If both paths name one file, removing the stale output would delete the source.
    if (!path_sameFile(output, source)) {
        frontEnd_refuseInput(fe, output);
        output_removeStale(output);
    }
    tool_exit(kExitFailure);
}

SystemError frontEnd_openOutput(FrontEnd& fe, std::string_view path) {
    frontEnd_refuseInput(fe, path);
    fe.outputPath = path;
    return fe.output.open(path, OutputKind::Product);
}

}  // namespace qrx
