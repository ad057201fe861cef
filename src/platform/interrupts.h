// Ctrl-C and termination requests as flags, for a program that must choose the moment at which it stops.
#pragma once

#include <csignal>

namespace qrx {

namespace interrupt_flags {
// Set by the handlers; read through the calls below.
extern volatile std::sig_atomic_t interrupt;
extern volatile std::sig_atomic_t termination;
}  // namespace interrupt_flags

// From now on Ctrl-C sets the interrupt flag, and a request to terminate, quit or hang up is only noted. Clears both.
void interrupt_catch();

inline bool interrupt_isSet() { return interrupt_flags::interrupt != 0; }
void interrupt_set();
void interrupt_clear();

// The signal that has asked the process to end; 0 while none has.
inline int interrupt_terminationSignal() { return interrupt_flags::termination; }

// The status by which shells tell that a signal ended a process.
constexpr int interrupt_exitStatus(int signal) { return 128 + signal; }

}  // namespace qrx
