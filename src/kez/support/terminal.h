// The editor's dialogue with its user: output with paging and journal, input, and the interrupt flag. The process has
// one terminal. Its text travels by a route, which is the console unless the text window was asked for.
//
// term_output* is ordinary output and obeys the screen option; term_print* is shown regardless. Both are journalled,
// paged when the route is a dialogue, and both fall silent after an interrupt. term_puts and term_rawPrintf go straight
// to the route.
//
// Only someone at a terminal is asked anything: the next line of a script is no answer. Where nobody types, a question
// has no answer and the asker goes on without one; the patch dialogue alone reads its commands from any input.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "kez/support/fs_spec.h"
#include "kez/support/messages.h"
#include "kez/support/options.h"

namespace qrx::kez {

class TermRoute;

// ---- Start and end ----

enum class TermRequest { Console, Window };

// Starts the terminal afresh, with the default options. The window needs a real terminal, else the console serves.
void term_init(TermRequest request);

// The same on a route of the caller's.
void term_init(std::unique_ptr<TermRoute> route);

// Gives the terminal back and lifts paging and all silence, so that a failure to close a file is seen.
void term_beginCloseDown();

// Begins the close-down if need be, and closes the journal. False when some output or journal text could not be
// written.
bool term_close();

struct TermSize {
    int rows;
    int columns;
};

// The page of paging and word wrap, whatever the real size of the screen.
constexpr TermSize term_getSize() { return {.rows = 24, .columns = 80}; }

// The options of the command that is running.
OptionFlags& term_options();

// ---- Interrupts ----

// Catches Ctrl-C and the termination signals from now on, and clears the interrupt flag.
void term_catchInterrupt();
void term_clearInterrupt();
void term_setInterrupt();

// True when the running command should stop: after Ctrl-C, and for good once the editor has been told to end.
bool term_interrupted();

// The exit status, once a termination signal or Ctrl-C in the window has told the editor to end. From then on nothing
// is shown and all input is at its end, so that every loop unwinds and the files are closed in the usual way.
std::optional<int> term_exitRequest();

// ---- Input. None means end of input, or an interrupt when term_interrupted says so ----

// Whether a question may be put: someone types the input, at a terminal or in the text window.
bool term_mayAsk();

// Whether output may wait for Enter: someone also reads it as it comes.
bool term_mayPage();

inline constexpr size_t kMaxCommandLength = 255;

// Reads one line, without its end. One of more than 4095 characters is refused with a notice and reads as empty.
std::optional<std::string> term_gets();

// Prompts for a command, with history recall in the window. A line that is too long is refused and asked for again.
std::optional<std::string> term_getCommand(std::string_view prompt);

// False, after a notice, when the line is longer than a command may be. For lines that come from a file.
bool term_checkCommandLength(std::string_view line);

// Lifts the interrupt and the suppression of output, prompts and reads; the end of input sets both.
std::optional<std::string> term_promptMore(std::string_view prompt);

inline constexpr std::string_view kMorePrompt = ".......................Press ENTER for More:";

// ---- Output ----

// Begins a fresh page and lifts the suppression of output.
void term_resetOutput();

void term_rawWrite(std::string_view text);
void term_puts(std::string_view line);
void term_pagedLine(std::string_view line);
void term_printLine(std::string_view line);
void term_outputLine(std::string_view line);

// Beside the dialogue, for the progress indicators: never paged or journalled.
void term_writeProgress(std::string_view text);

template <typename... Args>
void term_rawPrintf(std::string_view format, const Args&... arguments) {
    term_rawWrite(text_format(format, arguments...));
}

template <typename... Args>
void term_print(std::string_view format, const Args&... arguments) {
    term_printLine(text_format(format, arguments...));
}

template <typename... Args>
void term_output(std::string_view format, const Args&... arguments) {
    term_outputLine(text_format(format, arguments...));
}

// A message as ordinary output: the usual way to print a display text.
template <typename... Args>
void term_output(MessageTaking<Args...> auto message, const Args&... arguments) {
    msgFac_signalTo(term_outputLine, message, arguments...);
}

// Cuts a text into lines of less than the terminal's width, each ending after a break character where there is one.
// All lines but the first are indented.
void term_wrapText(LineRoutine routine, size_t indent, std::string_view breaks, std::string_view text);

inline void term_printWrapped(size_t indent, std::string_view breaks, std::string_view text) {
    term_wrapText(term_printLine, indent, breaks, text);
}

inline void term_outputWrapped(size_t indent, std::string_view breaks, std::string_view text) {
    term_wrapText(term_outputLine, indent, breaks, text);
}

// ---- The journal. Output lines are written as comments, so that a journal can be run as a command file ----

// Closes the open journal, creates the new one and sets the journal_file option.
CondValue term_openJournal(const FsSpec& spec);
void term_closeJournal();

// The full path of the open journal.
std::optional<std::string> term_journalName();

// Both write only while the journal_file option is set. The first failure is reported and closes the journal.
void term_journalCommand(std::string_view line);
void term_journalOutput(std::string_view line);

}  // namespace qrx::kez
