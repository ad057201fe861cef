// Numbered switches that make the resource library tell on standard output what it does. All are off at the start.
#pragma once

#include <string_view>

#include "tools/text_format.h"

namespace qrx {

constexpr size_t kRscTraceFlagCount = 320;

enum class RscTrace {
    Opens = 1,
    Closes = 2,
    StreamOpens = 3,
    StreamCloses = 4,
    Loads = 5,
    Frees = 6,
    AliasLists = 7,
    Adds = 8,
    Deletes = 9,
    Compression = 10,
};

// Toggles the switch whose number the text begins with. 0 prints the handle table; any other text does nothing.
void rsc_setDebugFlag(std::string_view text);

bool rsc_isTracing(RscTrace flag);

void rsc_vlogDebugMsg(std::string_view format, FormatArgs arguments);

template <typename... Values>
void rsc_logDebugMsg(std::string_view format, const Values&... values) {
    rsc_vlogDebugMsg(format, std::initializer_list<FormatArg>{FormatArg(values)...});
}

template <typename... Values>
void rsc_trace(RscTrace flag, std::string_view format, const Values&... values) {
    if (rsc_isTracing(flag)) rsc_logDebugMsg(format, values...);
}

// An alias as trace lines show it.
inline std::string_view rsc_traceAlias(std::string_view alias) { return alias.empty() ? "NULL" : alias; }

}  // namespace qrx
