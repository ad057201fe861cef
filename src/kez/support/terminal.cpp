/*
 * Carries the dialogue between the commands and the user, over a replaceable route, and copies it
 * to an optional journal. One process-wide Terminal holds the route, options, paging state and
 * journal. Printed lines first pass the interrupt test, then go to the route, paged or not, and to
 * the journal. Once a signal or key has told the editor to end, reads answer nothing and ordinary
 * writes are dropped, until term_beginCloseDown opens a console route for the last messages. Call
 * term_init first, as it replaces the whole state, and term_close last.
 */
#include "kez/support/terminal.h"

#include <csignal>
#include <utility>

#include "kez/support/fs_status.h"
#include "kez/support/term_route.h"
#include "kez/support/text_stream.h"
#include "kez/support/text_window.h"
#include "platform/interrupts.h"
#include "platform/standard_input.h"

namespace qrx::kez {
namespace {

struct PagingState {
    int lines = 0;  // on the current page
    // Once set, the command's lines are dropped until term_resetOutput or an answered
    // term_promptMore clears it.
    bool suppressed = false;
};

struct Terminal {
    std::unique_ptr<TermRoute> route = term_consoleRoute();
    OptionFlags options = kDefaultOptions;
    PagingState paging;
    std::optional<TextStream> journal;
    // Outlives the journal itself, so that term_close can still report the failure.
    bool journalFailed = false;
    // Keeps the old route's answer when close-down replaces that route.
    bool endedByKey = false;
    // Makes isEnding answer false, so that closing messages get through although the ending signal
    // remains.
    bool closingDown = false;
    bool routeCanEnd = false;  // as the route says, asked once
};

Terminal& terminal() {
    static Terminal instance;
    return instance;
}

// The signal by which the editor has been told to end, Ctrl-C in the window counting as one; 0 while there is none.
int endingSignal(const Terminal& term) {
    if (const int signal = interrupt_terminationSignal(); signal != 0) return signal;
    return term.endedByKey || term.route->hasEnded() ? SIGINT : 0;
}

bool isEnding() {
    const Terminal& term = terminal();
    return !term.closingDown && endingSignal(term) != 0;
}

// Gives the journal up at its first failure, before the report would be written to it.
void checkJournal(CondValue status) {
    if (status.ok()) return;
    terminal().journal.reset();
    terminal().journalFailed = true;
    msgFac_signal(status);
}

void writeJournalLine(std::string_view line) {
    // The journal is tested for each line, since a failure at one piece of a split text removes it
    // before the next.
    if (terminal().journal) checkJournal(fs_streamPutLine(*terminal().journal, line));
}

// The journal can be open and yet paused, when the option has been cleared.
bool isJournalling() { return terminal().journal && term_options().has(Option::JournalFile); }

// The ending is tested on both sides of the wait, because a signal or key may come during it; a
// line read by then is discarded.
std::optional<std::string> readWith(std::optional<std::string> (TermRoute::*read)()) {
    if (isEnding()) return std::nullopt;
    std::optional<std::string> line = (*terminal().route.*read)();
    return isEnding() ? std::nullopt : line;
}

void refuseLongLine(size_t limit) {
    term_puts(text_format("Line is longer than %d characters and was ignored", limit));
}

// False once an interrupt has silenced the running command.
bool mayPrint() {
    PagingState& paging = terminal().paging;
    paging.suppressed = paging.suppressed || term_interrupted();
    return !paging.suppressed;
}

void showLine(std::string_view line) {
    if (term_options().has(Option::Page) && term_mayPage()) {
        term_pagedLine(line);
    } else {
        term_puts(line);
    }
}

void setRoute(Terminal& term, std::unique_ptr<TermRoute> route) {
    // The route must be asked before the move, which leaves the pointer null.
    term.routeCanEnd = route->canEnd();
    term.route = std::move(route);
}

}  // namespace

// ---- Start and end ----

void term_init(TermRequest request) {
    terminal() = {};
    // When no window can be made, the console route of the fresh Terminal stays in use.
    std::optional<TextWindow> window = request == TermRequest::Window ? textWin_create() : std::nullopt;
    if (window) setRoute(terminal(), term_windowRoute(std::move(*window)));
}

void term_init(std::unique_ptr<TermRoute> route) {
    terminal() = {};
    setRoute(terminal(), std::move(route));
}

// The key's ending is saved before the route goes. The interrupt and the paging state are cleared
// too, as either would silence what is still to be printed. A second call, as from term_close,
// keeps the saved ending.
void term_beginCloseDown() {
    Terminal& term = terminal();
    term.endedByKey = term.endedByKey || term.route->hasEnded();
    setRoute(term, term_consoleRoute());
    term.closingDown = true;
    term.options.clear(Option::Page);
    term_clearInterrupt();
    term_resetOutput();
}

// The journal is closed after output has been reopened, so that a failure can still be shown. The
// streams are flushed before the error test, because buffered text may fail only then.
bool term_close() {
    term_beginCloseDown();
    term_closeJournal();
    stream_out().flush();
    stream_err().flush();
    return !terminal().journalFailed && !stream_out().error();
}

OptionFlags& term_options() { return terminal().options; }

// ---- Interrupts ----

void term_catchInterrupt() { interrupt_catch(); }
void term_clearInterrupt() { interrupt_clear(); }
void term_setInterrupt() { interrupt_set(); }

bool term_interrupted() {
    // Called at each element of a walk: with no signal come and a route that cannot end, the answer is a few loads.
    if (!interrupt_isSet() && interrupt_terminationSignal() == 0 && !terminal().routeCanEnd) return false;
    return interrupt_isSet() || isEnding();
}

// Asks endingSignal and not isEnding, so the exit status remains available during close-down.
std::optional<int> term_exitRequest() {
    const int signal = endingSignal(terminal());
    return signal != 0 ? std::optional(interrupt_exitStatus(signal)) : std::nullopt;
}

// ---- Input ----

bool term_mayAsk() { return terminal().route->hasTypist(); }

bool term_mayPage() { return terminal().route->isDialogue(); }

CondValue term_inputFailure() {
    const SystemError failure = stream_in().failure();
    return failure ? fs_statusFromErrno(failure.number) : kFs<"SUCCESS">;
}

std::optional<std::string> term_gets() {
    std::optional<std::string> line = readWith(&TermRoute::readLine);
    if (line && line->size() > kMaxInputLength) {
        refuseLongLine(kMaxInputLength);
        // An overlong line becomes an empty one, because no value would mean the end of input.
        line->clear();
    }
    return line;
}

std::optional<std::string> term_getCommand(std::string_view prompt) {
    // What has been journalled so far is flushed before the wait for the user, which may be long.
    if (terminal().journal) checkJournal(fs_blockFlush(terminal().journal->block));
    for (;;) {
        term_rawWrite(prompt);
        std::optional<std::string> line = readWith(&TermRoute::readCommand);
        // Unlike term_gets, an overlong command is asked for again; only the end of input or an
        // accepted line leaves the loop.
        if (!line || term_checkCommandLength(*line)) return line;
    }
}

bool term_checkCommandLength(std::string_view line) {
    if (line.size() > kMaxCommandLength) refuseLongLine(kMaxCommandLength);
    return line.size() <= kMaxCommandLength;
}

// Drops an earlier interrupt, so that only one raised from here on counts. Without an answer the
// output is silenced and an interrupt is set, which also stops a command that polls
// term_interrupted.
std::optional<std::string> term_promptMore(std::string_view prompt) {
    term_clearInterrupt();
    term_rawWrite(prompt);
    std::optional<std::string> answer = term_gets();
    terminal().paging.suppressed = !answer;
    if (!answer) term_setInterrupt();
    return answer;
}

// ---- Output ----

void term_resetOutput() { terminal().paging = {}; }

void term_rawWrite(std::string_view text) {
    if (!isEnding()) terminal().route->write(text);
}

void term_puts(std::string_view line) {
    if (!isEnding()) terminal().route->writeLine(line);
}

void term_pagedLine(std::string_view line) {
    PagingState& paging = terminal().paging;
    if (paging.suppressed) return;
    // One row is kept for the prompt: with 24 rows, 23 lines are shown and the 24th waits for the
    // answer. It then counts as the first line of the new page.
    if (++paging.lines >= term_getSize().rows) {
        if (!term_promptMore(kMorePrompt)) return;
        paging.lines = 1;
    }
    term_puts(line);
    // An interrupt that came while the line was written silences the lines after it.
    paging.suppressed = term_interrupted();
}

void term_printLine(std::string_view line) {
    if (!mayPrint()) return;
    showLine(line);
    term_journalOutput(line);
}

// Differs from term_printLine in that the Screen option can hide the line, which is then still
// journalled.
void term_outputLine(std::string_view line) {
    if (!mayPrint()) return;
    if (term_options().has(Option::Screen)) showLine(line);
    term_journalOutput(line);
}

void term_writeProgress(std::string_view text) { terminal().route->writeProgress(text); }

// Lines break behind the last break character that fits. With width 10, indent 2 and breaks at
// blanks, "alpha beta gamma" gives "alpha ", then "  beta " and "  gamma".
void term_wrapText(LineRoutine routine, size_t indent, std::string_view breaks, std::string_view text) {
    const auto width = static_cast<size_t>(term_getSize().columns - 1);
    std::string margin;
    while (margin.size() + text.size() > width) {
        const std::string_view fitting = text.substr(0, width - margin.size());
        const size_t lastBreak = fitting.find_last_of(breaks);
        // A break at position 0 counts as none, or a line could consist of that character alone;
        // the text is then cut at the full width.
        const size_t length = lastBreak == 0 || lastBreak == std::string_view::npos ? fitting.size() : lastBreak + 1;
        routine(margin + std::string(text.substr(0, length)));
        text.remove_prefix(length);
        // The margin leaves room for at least one character, so each turn shortens the text and
        // the loop ends.
        margin.assign(std::min(indent, width - 1), ' ');
    }
    routine(margin.append(text));
}

// ---- The journal ----

CondValue term_openJournal(const FsSpec& spec) {
    term_closeJournal();
    TextStream journal;
    const CondValue status = fs_streamCreate(journal, spec);
    if (status.ok()) {
        terminal().journal = std::move(journal);
        term_options().set(Option::JournalFile);
    }
    return status;
}

void term_closeJournal() {
    if (!terminal().journal) return;
    // The close can fail too, and checkJournal then reports it and removes the journal; the reset
    // below serves the successful case.
    checkJournal(fs_streamClose(*terminal().journal));
    terminal().journal.reset();
}

std::optional<std::string> term_journalName() {
    if (!terminal().journal) return std::nullopt;
    return fs_fileGetPath(terminal().journal->block.file);
}

// Commands are written bare, unlike output, which term_journalOutput marks with "!".
void term_journalCommand(std::string_view line) {
    if (isJournalling()) writeJournalLine(line);
}

void term_journalOutput(std::string_view line) {
    if (!isJournalling()) return;
    // A line end in a drawing's text must not start a line that a replay would run.
    std::string comment = "!";
    for (const char character : line) {
        if (character == '\r' || character == '\n') {
            // Hands over the finished piece and starts the next with its own "!", so "a\nb"
            // becomes "!a" and "!b".
            writeJournalLine(std::exchange(comment, "!"));
        } else {
            comment += character;
        }
    }
    writeJournalLine(comment);
}

}  // namespace qrx::kez
