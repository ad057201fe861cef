#include "platform/terminal_screen.h"

#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <array>
#include <cerrno>

#include "platform/interrupts.h"
#include "platform/process.h"
#include "platform/signals.h"
#include "platform/standard_input.h"
#include "platform/streams.h"

namespace qrx {

namespace {

// Alternate screen; no wrapping at the margin; report mouse drags, in decimal.
constexpr std::string_view kEnter = "\x1B[?1049h\x1B[?7l\x1B[?1002h\x1B[?1006h";
// The same undone, with plain text and a visible cursor.
constexpr std::string_view kLeave = "\x1B[?1006l\x1B[?1002l\x1B[?7h\x1B[0m\x1B[?25h\x1B[?1049l";

constexpr std::string_view kKeepTitle = "\x1B[22;0t";
constexpr std::string_view kRestoreTitle = "\x1B[23;0t";

constexpr ScreenSize kUsualSize{.rows = 24, .columns = 80};

constexpr std::array kEndingSignals{SIGHUP,  SIGINT,  SIGQUIT, SIGILL,  SIGTRAP, SIGABRT, SIGBUS,    SIGFPE,  SIGUSR1,
                                    SIGSEGV, SIGUSR2, SIGPIPE, SIGALRM, SIGTERM, SIGXCPU, SIGVTALRM, SIGPROF, SIGSYS};

// Shared with the signal handlers.
termios settingsBefore{};
volatile std::sig_atomic_t taken = 0;    // a TerminalScreen lives
volatile std::sig_atomic_t entered = 0;  // and the terminal is set up for it
volatile std::sig_atomic_t damaged = 0;

// Not through the buffered stream, which a signal may have found half way through a write.
void sendNow(std::string_view bytes) {
    while (::write(STDOUT_FILENO, bytes.data(), bytes.size()) < 0 && errno == EINTR) {
    }
}

void enter() {
    termios raw = settingsBefore;
    raw.c_iflag &= ~tcflag_t{ICRNL | INLCR | IGNCR | ISTRIP | IXON};
    raw.c_lflag &= ~tcflag_t{ICANON | ECHO | ISIG | IEXTEN};
    raw.c_cc[VMIN] = 1;
    raw.c_cc[VTIME] = 0;
    ::tcsetattr(STDIN_FILENO, TCSANOW, &raw);
    sendNow(kEnter);
    entered = 1;
    damaged = 1;
}

void leave() {
    if (!entered) return;
    entered = 0;
    sendNow(kLeave);
    ::tcsetattr(STDIN_FILENO, TCSANOW, &settingsBefore);
}

void giveBack() {
    if (!taken) return;
    taken = 0;
    leave();
    sendNow(kRestoreTitle);
}

bool isInBackground() {
    const pid_t foreground = ::tcgetpgrp(STDIN_FILENO);
    return foreground > 0 && foreground != ::getpgrp();
}

// The request may still be held back, as it is between two waits for input.
bool isAskedToEnd() {
    sigset_t held{};
    ::sigpending(&held);
    return interrupt_terminationSignal() != 0 || sigismember(&held, SIGTERM) == 1 || sigismember(&held, SIGHUP) == 1;
}

void leaveAndEnd(int signal) {
    giveBack();
    std::signal(signal, SIG_DFL);
    std::raise(signal);
}

void leaveAndStop(int) {
    const int error = errno;
    leave();
    std::raise(SIGSTOP);
    errno = error;
}

// After any stop, also one that could not be caught, the shell has set the terminal its own way. A job in the
// background must not take it from the shell, and stops again unless it was woken to end.
void enterAgain(int) {
    if (!taken) return;
    const int error = errno;
    if (!isInBackground()) {
        enter();
    } else if (!isAskedToEnd()) {
        std::raise(SIGSTOP);
    }
    errno = error;
}

}  // namespace

bool TerminalScreen::isAvailable() { return stream_isDialogue() && process_variable("TERM") != "dumb"; }

TerminalScreen::TerminalScreen(std::string_view title) {
    stream_out().flush();
    ::tcgetattr(STDIN_FILENO, &settingsBefore);
    taken = 1;
    for (const int signal : kEndingSignals) signal_installUnlessHandled(signal, leaveAndEnd);
    signal_install(SIGTSTP, leaveAndStop);
    signal_install(SIGCONT, enterAgain);
    signal_install(SIGWINCH, [](int) { damaged = 1; });
    sendNow(kKeepTitle);
    enter();
    send("\x1B]2;" + std::string(title) + "\a");
}

TerminalScreen::~TerminalScreen() { giveBack(); }

ScreenSize TerminalScreen::size() const {
    winsize size{};
    if (::ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) != 0 || size.ws_row == 0 || size.ws_col == 0) return kUsualSize;
    return {.rows = size.ws_row, .columns = size.ws_col};
}

bool TerminalScreen::showsStandardError() const {
    // Only the process's own terminal tells its foreground group, under whichever name it was opened.
    return stream_err().isTerminal() && ::tcgetpgrp(STDERR_FILENO) == ::tcgetpgrp(STDOUT_FILENO);
}

bool TerminalScreen::takeDamage() {
    if (!damaged) return false;
    damaged = 0;
    return true;
}

void TerminalScreen::send(std::string_view bytes) {
    stream_out().write(bytes);
    stream_out().flush();
}

}  // namespace qrx
