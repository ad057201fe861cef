// What the tools print. A text is formatted once: no argument is ever read as a format.
#pragma once

#include <string_view>

#include "tools/text_format.h"
#include "tools/tool.h"

namespace qrx {

constexpr std::string_view kToolVersion = "05.05.01.57 ";

void toolMsg_vprintOut(std::string_view format, FormatArgs arguments);
void toolMsg_vprintErr(std::string_view format, FormatArgs arguments);

template <typename... Values>
void toolMsg_printOut(std::string_view format, const Values&... values) {
    toolMsg_vprintOut(format, std::initializer_list<FormatArg>{FormatArg(values)...});
}

template <typename... Values>
void toolMsg_printErr(std::string_view format, const Values&... values) {
    toolMsg_vprintErr(format, std::initializer_list<FormatArg>{FormatArg(values)...});
}

// Says on standard error why the program cannot go on, and leaves it with status 1.
template <typename... Values>
[[noreturn]] void toolMsg_giveUp(std::string_view format, const Values&... values) {
    toolMsg_printErr(format, values...);
    tool_exit(kExitFailure);
}

// Shows at once what has been printed on standard output.
void toolMsg_flush();

// The title, and the version without its last number. A tool that cannot print even this fails here, before it has
// touched a file.
void toolMsg_banner(std::string_view version, std::string_view title);

// The error hook hears why a checked read or write failed. It need not return. Without one such failures are silent.
using ErrorHook = void (*)(std::string_view text);

void toolMsg_setErrorHook(ErrorHook hook);
void toolMsg_callErrorHook(std::string_view text);

}  // namespace qrx
