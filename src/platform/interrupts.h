// Ctrl-C and termination requests as flags, for a program that must choose the moment at which it stops.
#pragma once

namespace qrx {

// From now on Ctrl-C sets the interrupt flag, and a request to terminate, quit or hang up is only noted. Clears both.
void interrupt_catch();

bool interrupt_isSet();
void interrupt_set();
void interrupt_clear();

// The signal that has asked the process to end; 0 while none has.
int interrupt_terminationSignal();

// The status by which shells tell that a signal ended a process.
constexpr int interrupt_exitStatus(int signal) { return 128 + signal; }

}  // namespace qrx
