/*
 * Gives commands shared output: a tally that logs elements as they come and totals them at the
 * end, and reports of paths and failures.
 */
#include "kez/commands/reports.h"

#include "kez/commands/editor_messages.h"
#include "kez/support/terminal.h"

namespace qrx::kez {

void Tally::add(u32 number) {
    // Counts even with logging off, so the total does not depend on that option.
    ++count_;
    log(number);
}

void Tally::log(u32 number) const {
    if (term_options().has(Option::Logging)) msgFac_signal(each_, number);
}

bool Tally::printTotal() const {
    if (count_ == 0 || !term_options().has(Option::Summary)) return false;
    term_outputLine("");
    // A count of 1 gets an empty ending, 3 gets "s".
    term_output(total_, count_, kez_pluralEnding(count_));
    return true;
}

void Tally::printTotalApart() const {
    if (printTotal()) term_outputLine("");
}

void kez_printPath(size_t indent, std::string_view line) { term_printWrapped(indent, ":/\\[]", line); }

void kez_reportOpenError(std::string_view name, CondValue status) {
    msgFac_signal(kKez<"OPENERROR">, name);
    msgFac_signal(status);
}

void kez_reportWriteFailure(CondValue status) {
    // Both resets must precede the signal, or a stopped output could swallow it.
    term_clearInterrupt();
    term_resetOutput();
    msgFac_signal(status);
}

}  // namespace qrx::kez
