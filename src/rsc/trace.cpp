#include "rsc/trace.h"

#include <array>

#include "rsc/library.h"
#include "tools/str_util.h"

namespace qrx {

namespace {

constexpr size_t kLongestLine = 1023;

// By RscFileState.
constexpr std::array kStateTexts{"FH_NOT_IN_USE - ", "FH_ACTIVE     - ", "FH_DORMANT    - ", "FH_LOCKED     - "};

void printHandleTable() {
    const std::deque<RscHandleSlot>& slots = rsc_library().slots;
    for (size_t index = 1; index < slots.size(); ++index) {
        const RscHandleSlot& slot = slots[index];
        rsc_logDebugMsg("%2d - ", index);
        if (!slot.file) {
            rsc_logDebugMsg("FH_NOT_IN_USE\n");
            continue;
        }
        const RscStream& stream = slot.file->stream;
        rsc_logDebugMsg("%s(%s) - #=%02d - (%s)%s\n", kStateTexts[stream.state()], stream.mayWrite() ? "r+b" : "rb",
                        slot.openCount, stream.path(), slot.has(kRscStub) ? "(stub)" : "");
    }
}

}  // namespace

void rsc_setDebugFlag(std::string_view text) {
    const std::optional<i32> number = strUtil_leadingInteger(text);
    if (!number || static_cast<u32>(*number) >= kRscTraceFlagCount) return;
    if (*number == 0) return printHandleTable();
    rsc_library().traceFlags.flip(static_cast<size_t>(*number));
}

bool rsc_isTracing(RscTrace flag) { return rsc_library().traceFlags[static_cast<size_t>(flag)]; }

void rsc_vlogDebugMsg(std::string_view format, FormatArgs arguments) {
    stream_out().write(text_vformat(format, arguments).substr(0, kLongestLine));
}

}  // namespace qrx
