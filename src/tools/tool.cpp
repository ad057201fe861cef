/*
 * Runs a program's body under its Tool and turns the way it ends into an exit status. runTool
 * makes the Tool current, and statusOfBody stops the ToolExit that tool_exit and the fatal routes
 * throw. The signal handler does not unwind: it discards the outputs, reports through the current
 * Tool and ends the process itself. The overwrite checks leave through toolMsg_giveUp, and so by
 * the same exception.
 */
#include "tools/tool.h"

#include <array>
#include <new>
#include <utility>

#include "platform/output_file.h"
#include "platform/signals.h"
#include "tools/tool_msg.h"

namespace qrx {

namespace {

constexpr std::array kFatalSignals{SIGINT, SIGABRT, SIGILL, SIGSEGV, SIGTERM, SIGFPE};

// Words the errors of library code that runs outside any program.
constinit PlainTool plainTool;
// Points to a Tool from the start, so the fatal routes and the signal handler call it without a
// null test.
constinit Tool* runningTool = &plainTool;

// A short text that is built without the heap, which a signal may have found in disorder.
class ShortText final : public TextSink {
public:
    void write(std::string_view piece) override {
        // Copies only what still fits, so anything past 80 characters is dropped.
        length_ += piece.copy(characters_.data() + length_, characters_.size() - length_);
    }

    std::string_view view() const { return {characters_.data(), length_}; }

private:
    std::array<char, 80> characters_{};
    size_t length_ = 0;
};

int statusOfBody(int (*call)(void*), void* body) {
    try {
        return call(body);
    } catch (const ToolExit& exit) {
        return exit.status;
    } catch (const std::bad_alloc&) {
        // The body's Tool is still the current one here, since runTool restores the outer one only
        // after this returns.
        runningTool->reportFatal(kInsufficientMemory);
        return kExitFailure;
    }
}

// Whether all that was printed has arrived. A reader that went away has no use for being told so.
bool finishStandardOutput() {
    toolMsg_flush();
    // Asked for after the flush, because buffered text can fail as late as that.
    const SystemError error = stream_out().takeError();
    // A closed pipe gets no message, yet the answer is still false.
    if (error && error.number != EPIPE) toolMsg_printErr("Error writing to standard output: %s\n", error.text());
    stream_err().flush();
    return !error;
}

}  // namespace

void PlainTool::reportFatal(std::string_view text) { toolMsg_printErr("%s\n", text); }

int detail::runTool(Tool& tool, int (*call)(void*), void* body) {
    signal_reportFailedWrites();
    Tool* const outer = std::exchange(runningTool, &tool);
    const int status = statusOfBody(call, body);
    // Nested runs thus get their own Tool back. An exception that statusOfBody does not catch
    // would skip this.
    runningTool = outer;
    toolMsg_setErrorHook(nullptr);
    const bool printed = finishStandardOutput();
    // Lost output turns only a success into a failure. A body that ended with status 2 keeps that
    // status.
    return status == kExitSuccess && !printed ? kExitFailure : process_exitStatus(status);
}

void tool_exit(int status) { throw ToolExit{status}; }

void tool_fatal(std::string_view text) {
    runningTool->reportFatal(text);
    tool_exit(kExitFailure);
}

void tool_fatalAtLine(std::string_view text) {
    runningTool->reportFatalAtLine(text);
    tool_exit(kExitFailure);
}

void tool_signalHandler(int signal) {
    // Comes before the report, so the outputs are dealt with whatever becomes of the message.
    OutputFile::discardAllInSignal();
    ShortText text;
    // The text for SIGFPE has no conversion, so the number passed with it goes unused.
    text_formatTo(text, signal == SIGFPE ? "Floating point exception" : "Received signal %d. ", signal);
    runningTool->reportFatalAtLine(text.view());
    toolMsg_flush();
    process_exitNow(kExitFailure);
}

void toolSys_signal(int signal, SignalHandler handler) { signal_install(signal, handler); }

void qrxcc_installSignalHandlers() {
    for (const int signal : kFatalSignals) toolSys_signal(signal, tool_signalHandler);
}

void tool_refuseOverwrite(std::string_view output, std::string_view input) {
    // An output that is a device or does not exist yet passes, as there are no file contents to
    // lose.
    if (!path_isRegularFile(output) || !path_sameFile(output, input)) return;
    toolMsg_giveUp("Output file %s would overwrite input file %s.\n", output, input);
}

void tool_refuseOverwrite(std::string_view output, std::span<const std::string> inputs) {
    const std::optional<FileId> target = path_id(output);
    // An output without an identity matches no input. Past this test, an input that has none
    // cannot equal the target either.
    if (!target) return;
    for (const std::string& input : inputs) {
        if (path_id(input) == target) tool_refuseOverwrite(output, input);
    }
}

void tool_refuseSameOutput(std::string_view first, std::string_view second) {
    // Names that do not exist yet are no devices, so they still go to the comparison.
    const bool isDevice = path_exists(first) && !path_isRegularFile(first);
    if (isDevice || !path_sameFile(first, second)) return;
    toolMsg_giveUp("Output files %s and %s are the same file.\n", first, second);
}

}  // namespace qrx
