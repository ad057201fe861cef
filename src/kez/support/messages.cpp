/*
 * Finds the row for a message code, formats its text and either hands the line to a routine at
 * once or queues it for a later flush. The registry holds the tables, the replaced texts and the
 * output routine; the queue holds texts that are already formatted. Registry and queue both keep
 * pointers into the registered tables, so these must outlive their registration. The state is
 * shared by the whole program and has no lock.
 */
#include "kez/support/messages.h"

#include <unordered_map>
#include <utility>

#include "kez/support/terminal.h"

namespace qrx::kez {
namespace {

constexpr MsgFacility kDefaultFacilities[] = {kSeverityFacility};

// The editor's own facility may word the banner.
constexpr CondValue kVersionMessage(0x1896000B);
constexpr std::string_view kVersionFormat = "Kezmorant  --  version %s";
constexpr std::string_view kVersion = "05.05.01.57 Windows x86";

constexpr size_t kQueueEntries = 15;
constexpr size_t kQueuePoolSize = 696;

void printPlainLine(std::string_view line) {
    stream_out().write(line);
    stream_out().write("\n");
}

// The texts lie one after another in the pool, each followed by one spare byte. A text is formatted straight into the
// free part and only then, when it fits, made an entry.
class MsgQueue final : public TextSink {
public:
    struct Entry {
        CondValue code;
        MsgLocation location;
        std::string_view text;
    };

    bool isFull() const { return count_ == entries_.size(); }
    std::span<const Entry> entries() const { return {entries_.data(), count_}; }
    void clear() { count_ = used_ = 0; }

    void add(CondValue code, MsgLocation location, std::string_view format, FormatArgs arguments) {
        const size_t start = used_;
        text_vformatTo(*this, format, arguments);
        // write cuts a text at the end of the pool without a word, so a nearly full pool is the
        // sign that it did not fit. In an empty pool of 696, a text of 694 characters is kept and
        // one of 695 is dropped. Resetting used_ gives the room back, so a shorter message may
        // still fit later.
        if (used_ + 1 >= pool_.size()) {
            used_ = start;
            return;
        }
        entries_[count_++] = {code, location, {pool_.data() + start, used_ - start}};
        ++used_;
    }

private:
    void write(std::string_view piece) override { used_ += piece.copy(pool_.data() + used_, pool_.size() - used_); }

    std::array<Entry, kQueueEntries> entries_{};
    std::array<char, kQueuePoolSize> pool_{};
    size_t count_ = 0;
    size_t used_ = 0;
};

struct Registry {
    std::span<const MsgFacility> facilities;
    // Keyed by the address of the row in its table, so a copy of a row finds nothing.
    std::unordered_map<const MsgEntry*, std::string> replacedTexts;
    LineRoutine output = printPlainLine;
    // The row found last, with its code: a command that mends many elements queues the same message for each.
    CondValue lastCode;
    // While this is empty, lastCode means nothing.
    MsgLocation lastFound;
};

constinit MsgQueue queue;

Registry& registry() {
    static Registry instance;
    return instance;
}

std::string_view textOf(const MsgEntry& row) {
    const auto& replaced = registry().replacedTexts;
    const auto found = replaced.find(&row);
    return found == replaced.end() ? row.text : found->second;
}

std::string prefixOf(CondValue code, MsgLocation location) {
    // The location must be a found one, as both of its pointers are followed below. The severity
    // letter comes from the code that was passed, not from the row.
    if (code.textOnly()) return {};
    return text_format("%s-%c-%s: ", location.facility->name, code.severityLetter(), location.row->keyword);
}

}  // namespace

void msgFac_register(std::span<const MsgFacility> facilities) {
    registry().facilities = facilities;
    // Replaced texts, the remembered row and queued entries all point into the old tables, so they
    // go together with them.
    registry().replacedTexts.clear();
    registry().lastFound = {};
    queue.clear();
}

bool msgFac_isRegistered() { return !registry().facilities.empty(); }

std::span<const MsgFacility> msgFac_facilities() {
    return msgFac_isRegistered() ? registry().facilities : kDefaultFacilities;
}

MsgLocation msgFac_find(CondValue code) {
    Registry& known = registry();
    // The severity is left out of the comparison, so codes that differ only in it share one row.
    if (known.lastFound && known.lastCode.facility() == code.facility() && known.lastCode.number() == code.number()) {
        return known.lastFound;
    }
    const auto numberOf = [](const MsgEntry& row) { return CondValue(row.code).number(); };
    for (const MsgFacility& facility : msgFac_facilities()) {
        if (facility.number != code.facility()) continue;
        // The binary search needs the rows in ascending order of number. If the row is missing,
        // the loop goes on to a further facility with the same number.
        const auto row = std::ranges::lower_bound(facility.rows, code.number(), {}, numberOf);
        if (row != facility.rows.end() && numberOf(*row) == code.number()) {
            known.lastCode = code;
            known.lastFound = {&facility, &*row};
            return known.lastFound;
        }
    }
    return {};
}

std::string_view msgFac_text(CondValue code) {
    const MsgEntry* row = msgFac_lookup(code);
    return row != nullptr ? textOf(*row) : std::string_view();
}

std::string msgFac_getText(CondValue code) {
    const MsgLocation location = msgFac_find(code);
    return location ? prefixOf(code, location).append(textOf(*location.row)) : std::string();
}

bool msgFac_replaceText(const MsgEntry& row, std::string_view text) {
    // Callers pass arguments to suit the table's text, so a replacement with other conversions
    // would read them wrongly. The comparison is with that text, not with an earlier replacement.
    if (!text_sameConversions(row.text, text)) return false;
    registry().replacedTexts[&row] = text;
    return true;
}

// An empty routine brings back the plain output, so there is always one to call.
void msgFac_setOutput(LineRoutine routine) { registry().output = routine ? routine : printPlainLine; }

LineRoutine msgFac_output() { return registry().output; }

void msgFac_vsignalTo(LineRoutine routine, CondValue code, FormatArgs arguments) {
    StringSink line;
    if (const MsgLocation location = msgFac_find(code)) {
        line.text = prefixOf(code, location);
        text_vformatTo(line, textOf(*location.row), arguments);
    } else {
        // An unknown code still produces a line here, whereas msgFac_vqueue drops it silently.
        text_formatTo(line, "?%d-%c-UNKNOWN: unknown message %lx", code.facility(), code.severityLetter(), code.code());
    }
    routine(line.text);
}

void msgFac_vqueue(CondValue code, FormatArgs arguments) {
    if (queue.isFull()) return;
    // The text is formatted now, so the arguments need not outlive the call, and a later
    // msgFac_replaceText does not change what is queued.
    if (const MsgLocation location = msgFac_find(code)) queue.add(code, location, textOf(*location.row), arguments);
}

void msgFac_clearQueue() { queue.clear(); }

void msgFac_flushQueueTo(LineRoutine routine) {
    // The span is taken once, before the first call. A message that the routine itself queues is
    // not delivered and is lost in the clear below.
    for (const MsgQueue::Entry& entry : queue.entries()) {
        routine(prefixOf(entry.code, entry.location).append(entry.text));
    }
    queue.clear();
}

void msgFac_flushQueue() { msgFac_flushQueueTo(msgFac_output()); }

std::string msgFac_versionText() {
    // Both formats are given the version as their one argument, so a table's own banner has to
    // take a single string.
    return text_format(msgFac_lookup(kVersionMessage) ? msgFac_text(kVersionMessage) : kVersionFormat, kVersion);
}

void msgFac_showVersion() { term_outputLine(msgFac_versionText()); }

}  // namespace qrx::kez
