/*
 * Sends formatted texts to the standard streams and keeps the one error hook that the program may
 * set.
 */
#include "tools/tool_msg.h"

namespace qrx {

namespace {
ErrorHook errorHook = nullptr;
}

void toolMsg_vprintOut(std::string_view format, FormatArgs arguments) {
    text_vformatTo(stream_out(), format, arguments);
}

void toolMsg_vprintErr(std::string_view format, FormatArgs arguments) {
    text_vformatTo(stream_err(), format, arguments);
    // Errors show at once, while standard output waits for toolMsg_flush.
    stream_err().flush();
}

void toolMsg_flush() { stream_out().flush(); }

void toolMsg_banner(std::string_view version, std::string_view title) {
    version = version.substr(0, version.find('('));
    toolMsg_printOut("%s %s\n", title, version.substr(0, version.rfind('.')));
    toolMsg_flush();
    if (stream_out().error()) tool_exit(kExitFailure);
}

void toolMsg_setErrorHook(ErrorHook hook) { errorHook = hook; }

void toolMsg_callErrorHook(std::string_view text) {
    if (errorHook) errorHook(text);
}

}  // namespace qrx
