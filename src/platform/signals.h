// Signals. Their numbers are the host's.
#pragma once

#include <csignal>

namespace qrx {

using SignalHandler = void (*)(int signal);

// The handler runs on a stack of its own, so that it survives an overflow of the program's. A signal that the program
// was started ignoring, as a background job ignores interrupts, stays ignored.
void signal_install(int signal, SignalHandler handler);

// The same, unless the program already handles the signal.
void signal_installUnlessHandled(int signal, SignalHandler handler);

// Has `cleanUp` run before an interrupt, a termination request or a hang-up ends the process, unless the program
// handles that signal itself.
void signal_beforeTermination(void (*cleanUp)());

// Makes a write to a closed pipe, or past the size limit, fail like any other instead of ending the process.
void signal_reportFailedWrites();

// Keeps interrupts, termination requests and hang-ups waiting while it lives.
class SignalsHeld {
public:
    SignalsHeld();
    ~SignalsHeld();
    SignalsHeld(const SignalsHeld&) = delete;
    SignalsHeld& operator=(const SignalsHeld&) = delete;

    const sigset_t& maskBefore() const { return previous_; }

private:
    sigset_t previous_{};
};

}  // namespace qrx
