/*
 * Signal handlers only store into two flags, which the program polls when it suits it.
 */
#include "platform/interrupts.h"

#include <initializer_list>

#include "platform/signals.h"

namespace qrx {

volatile std::sig_atomic_t interrupt_flags::interrupt = 0;
volatile std::sig_atomic_t interrupt_flags::termination = 0;

void interrupt_catch() {
    // Cleared before the handlers are installed, so that a signal arriving right after that is not
    // wiped out.
    interrupt_flags::interrupt = 0;
    interrupt_flags::termination = 0;
    signal_install(SIGINT, [](int) { interrupt_flags::interrupt = 1; });
    for (const int request : {SIGTERM, SIGHUP, SIGQUIT})
        signal_install(request, [](int signal) { interrupt_flags::termination = signal; });
    signal_reportFailedWrites();
}

void interrupt_set() { interrupt_flags::interrupt = 1; }
void interrupt_clear() { interrupt_flags::interrupt = 0; }

}  // namespace qrx
