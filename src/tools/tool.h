// One run of a program, and the fatal route out of it.
//
//     int qrxld_main(Arguments arguments) {
//         Link link;  // a Tool
//         return tool_run(link, [&] { ...; return 0; });
//     }
//
// Leaving unwinds the stack, so open outputs discard themselves and nothing needs to be cleaned up by hand.
#pragma once

#include <string_view>

#include "platform/process.h"

namespace qrx {

constexpr int kExitSuccess = 0;
constexpr int kExitFailure = 1;

constexpr std::string_view kInsufficientMemory = "Insufficient memory";

// How a program words its fatal errors. A signal handler calls these too, so they print and allocate nothing.
class Tool {
public:
    virtual void reportFatal(std::string_view text) = 0;

    // For an error in a source. A program that reads none has no line to add.
    virtual void reportFatalAtLine(std::string_view text) { reportFatal(text); }

protected:
    ~Tool() = default;
};

// One that adds nothing to a fatal error's text.
class PlainTool final : public Tool {
public:
    void reportFatal(std::string_view text) override;
};

namespace detail {
int runTool(Tool& tool, int (*call)(void* body), void* body);
}

// Runs `body` as the program and answers the exit status: what it returns or leaves with, or a failure when memory ran
// out or standard output could not be written.
template <typename Body>
int tool_run(Tool& tool, Body body) {
    return detail::runTool(
        tool, [](void* erased) -> int { return (*static_cast<Body*>(erased))(); }, &body);
}

// The one exception. Only tool_run stops it.
struct ToolExit {
    int status;
};

// Leaves the program, which has said why.
[[noreturn]] void tool_exit(int status);

// Report through the running Tool and leave with status 1.
[[noreturn]] void tool_fatal(std::string_view text);
[[noreturn]] void tool_fatalAtLine(std::string_view text);

// Reports the signal as a fatal error, discards the open outputs and ends the process with status 1.
[[noreturn]] void tool_signalHandler(int signal);

void toolSys_signal(int signal, void (*handler)(int signal));

// Has tool_signalHandler take interrupts, termination requests and the program's own faults.
void qrxcc_installSignalHandlers();

// Says so and leaves with status 1 when writing `output` would destroy `input`.
void tool_refuseOverwrite(std::string_view output, std::string_view input);
void tool_refuseOverwrite(std::string_view output, std::span<const std::string> inputs);

// The same when two outputs are one file.
void tool_refuseSameOutput(std::string_view first, std::string_view second);

}  // namespace qrx
