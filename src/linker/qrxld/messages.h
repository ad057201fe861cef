// What the linker says, and about which input.
#pragma once

#include "objfmt/reading.h"
#include "tools/tool.h"
#include "tools/tool_msg.h"

namespace qrx::ld {

constexpr size_t kMaxLocationLength = 256;  // a name is cut to this in a message
constexpr std::string_view kApplicationTooLarge = "The application is too large.";

// The two names are the same unless the module is a member of an archive.
struct Location {
    std::string_view module;
    std::string_view file;

    static Location ofFile(std::string_view name) { return {name, name}; }
};

struct Messages final : Tool {
    void reportFatal(std::string_view text) override;

    Location current;
    size_t verbosity = 0;
    bool failed = false;
};

// The link goes on after an error, to find more, but leaves no application.
void qrxld_error(Messages& messages, std::string_view text);
void qrxld_warning(const Messages& messages, std::string_view text);

// A line on standard error that has a location between its two texts.
void qrxld_printLocated(std::string_view before, const Location& location, std::string_view after);

[[noreturn]] inline void qrxld_damagedModule(std::string_view damage) { reading_reportDamage("object file", damage); }

// How many times -v must be given for a line to be printed.
enum Verbosity : size_t { kShowSteps = 1, kShowTables = 2, kShowRecords = 3 };

template <typename... Values>
void qrxld_progress(const Messages& messages, Verbosity needed, std::string_view format, const Values&... values) {
    if (messages.verbosity >= needed) toolMsg_printOut(format, values...);
}

template <typename... Values>
void qrxld_trace(const Messages& messages, Verbosity needed, std::string_view format, const Values&... values) {
    if (messages.verbosity >= needed) toolMsg_printErr(format, values...);
}

}  // namespace qrx::ld
