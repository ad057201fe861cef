/*
 * Installs signal handlers and runs one clean-up before a termination signal ends the process.
 * Handlers go in through signal_install, which leaves ignored signals alone and sees to the
 * alternate stack first. signal_beforeTermination stores its function before it installs
 * cleanUpAndEnd, because that handler may be called at once. SignalsHeld blocks the same signals
 * and puts the earlier mask back when it goes.
 */
#include "platform/signals.h"

#include <array>
#include <cstddef>

namespace qrx {

namespace {

constexpr std::array kTerminationSignals{SIGINT, SIGTERM, SIGHUP};
constexpr size_t kHandlerStackSize = 128 * 1024;

void (*terminationCleanUp)() = nullptr;

SignalHandler handlerOf(int signal) {
    struct sigaction action {};
    ::sigaction(signal, nullptr, &action);
    return action.sa_handler;
}

void provideHandlerStack() {
    stack_t stack{};
    // An alternate stack that is already enabled is kept.
    if (::sigaltstack(nullptr, &stack) != 0 || !(stack.ss_flags & SS_DISABLE)) return;
    static std::array<std::byte, kHandlerStackSize> memory;
    stack = {.ss_sp = memory.data(), .ss_flags = 0, .ss_size = memory.size()};
    ::sigaltstack(&stack, nullptr);
}

void cleanUpAndEnd(int signal) {
    terminationCleanUp();
    // The signal is blocked while this handler runs, so the raised one waits until it returns and
    // then meets the default action.
    std::signal(signal, SIG_DFL);
    std::raise(signal);
}

}  // namespace

void signal_install(int signal, SignalHandler handler) {
    if (handlerOf(signal) == SIG_IGN) return;
    provideHandlerStack();
    struct sigaction action {};
    action.sa_handler = handler;
    action.sa_flags = SA_ONSTACK;
    sigfillset(&action.sa_mask);
    ::sigaction(signal, &action, nullptr);
}

void signal_installUnlessHandled(int signal, SignalHandler handler) {
    if (handlerOf(signal) == SIG_DFL) signal_install(signal, handler);
}

void signal_beforeTermination(void (*cleanUp)()) {
    terminationCleanUp = cleanUp;
    for (const int signal : kTerminationSignals) signal_installUnlessHandled(signal, cleanUpAndEnd);
}

void signal_reportFailedWrites() {
    std::signal(SIGPIPE, SIG_IGN);
    std::signal(SIGXFSZ, SIG_IGN);
}

SignalsHeld::SignalsHeld() {
    sigset_t held{};
    sigemptyset(&held);
    for (const int signal : kTerminationSignals) sigaddset(&held, signal);
    ::sigprocmask(SIG_BLOCK, &held, &previous_);
}

SignalsHeld::~SignalsHeld() { ::sigprocmask(SIG_SETMASK, &previous_, nullptr); }

}  // namespace qrx
