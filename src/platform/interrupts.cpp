#include "platform/interrupts.h"

#include <initializer_list>

#include "platform/signals.h"

namespace qrx {

namespace {

volatile std::sig_atomic_t interruptFlag = 0;
volatile std::sig_atomic_t terminationSignal = 0;

}  // namespace

void interrupt_catch() {
    interruptFlag = 0;
    terminationSignal = 0;
    signal_install(SIGINT, [](int) { interruptFlag = 1; });
    for (const int request : {SIGTERM, SIGHUP, SIGQUIT})
        signal_install(request, [](int signal) { terminationSignal = signal; });
    signal_reportFailedWrites();
}

bool interrupt_isSet() { return interruptFlag != 0; }
void interrupt_set() { interruptFlag = 1; }
void interrupt_clear() { interruptFlag = 0; }

int interrupt_terminationSignal() { return terminationSignal; }

}  // namespace qrx
