/*
 * Prints the linker's complaints on standard error, with the location of the input in front.
 * Errors, warnings and fatal errors share printMessage and differ in prefix and effect: an error
 * sets messages.failed, a warning changes nothing, and reportFatal adds a closing line.
 */
#include "linker/qrxld/messages.h"

namespace qrx::ld {

namespace {

void printMessage(std::string_view prefix, const Location& location, std::string_view text) {
    qrxld_printLocated(prefix, location, ": ");
    toolMsg_printErr("%s\n", text);
}

}  // namespace

void Messages::reportFatal(std::string_view text) {
    printMessage("### ", current, text);
    toolMsg_printErr("Fatal error: aborting\n");
}

void qrxld_error(Messages& messages, std::string_view text) {
    printMessage("### ", messages.current, text);
    messages.failed = true;
}

void qrxld_warning(const Messages& messages, std::string_view text) {
    printMessage("###Warning ", messages.current, text);
}

void qrxld_printLocated(std::string_view before, const Location& location, std::string_view after) {
    text_formatTo(stream_err(), "%s%.*s", before, kMaxLocationLength, location.module);
    // The file is added only for a member of an archive: a.qo in b.lib gives "a.qo (b.lib)".
    if (!location.file.empty() && location.file != location.module) {
        text_formatTo(stream_err(), " (%.*s)", kMaxLocationLength, location.file);
    }
    toolMsg_printErr("%s", after);
}

}  // namespace qrx::ld
