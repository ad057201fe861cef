// Finding, printing and queueing the messages of the registered facilities. All of it is process-wide.
//
// A message line reads "FACILITY-S-KEYWORD: text", or is the text alone when the code says so.
#pragma once

#include <span>
#include <string>
#include <string_view>

#include "kez/support/facility.h"

namespace qrx::kez {

// Codes that any routine may answer.
// clang-format off
inline constexpr auto kSeverityFacility = msgFac_table("Severity", 0x0, {
    {0x01, "SUCCESS", "Successful operation"},
    {0x0B, "INFO", "Unknown informational"},
    {0x10, "WARNING", "Unknown warning"},
    {0x1A, "ERROR", "Unknown error"},
    {0x24, "FATAL", "Unknown fatal"},
});
// clang-format on
template <FixedText Keyword>
inline constexpr auto kSeverity = kMessageOf<kSeverityFacility, Keyword>;

inline constexpr CondValue kSuccess = kSeverity<"SUCCESS">;

// Takes one finished line, without its line end.
using LineRoutine = void (*)(std::string_view line);

// ---- The registered facilities ----

// Makes the list, which must stay alive, the active one, and forgets all replaced texts. Until a list is registered
// (or after an empty one) only Severity is known.
void msgFac_register(std::span<const MsgFacility> facilities);
bool msgFac_isRegistered();
std::span<const MsgFacility> msgFac_facilities();

struct MsgLocation {
    const MsgFacility* facility = nullptr;
    const MsgEntry* row = nullptr;

    explicit operator bool() const { return row != nullptr; }
};

// A row is found by facility and message number; the code's severity and text-only bit play no part.
MsgLocation msgFac_find(CondValue code);

// The row alone; null when there is none.
inline const MsgEntry* msgFac_lookup(CondValue code) { return msgFac_find(code).row; }

// The text in force for a code, with its conversions; empty when the code has no row.
std::string_view msgFac_text(CondValue code);

// The same with the line's prefix.
std::string msgFac_getText(CondValue code);

// Puts another text in force for a row. Refused unless it has the same conversions in the same order.
bool msgFac_replaceText(const MsgEntry& row, std::string_view text);

// ---- Printing ----

// Sets where msgFac_signal and msgFac_flushQueue print; null restores plain standard output.
void msgFac_setOutput(LineRoutine routine);
LineRoutine msgFac_output();

// The forms with an argument list serve a code that is only known at run time. They are safe, but not checked.
void msgFac_vsignalTo(LineRoutine routine, CondValue code, FormatArgs arguments);

template <typename... Args>
void msgFac_signalTo(LineRoutine routine, MessageTaking<Args...> auto message, const Args&... arguments) {
    msgFac_vsignalTo(routine, message, std::initializer_list<FormatArg>{FormatArg(arguments)...});
}

template <typename... Args>
void msgFac_signal(MessageTaking<Args...> auto message, const Args&... arguments) {
    msgFac_signalTo(msgFac_output(), message, arguments...);
}

// The message's text with its arguments filled in, without a prefix.
template <typename... Args>
std::string msgFac_format(MessageTaking<Args...> auto message, const Args&... arguments) {
    return text_format(msgFac_text(message), arguments...);
}

// ---- The queue: checks leave their findings here, and the command decides whether to print them ----

// Dropped when the code has no row, 15 messages wait, or their texts would reach 696 bytes. Allocates nothing.
void msgFac_vqueue(CondValue code, FormatArgs arguments);

template <typename... Args>
void msgFac_queue(MessageTaking<Args...> auto message, const Args&... arguments) {
    msgFac_vqueue(message, std::initializer_list<FormatArg>{FormatArg(arguments)...});
}

void msgFac_clearQueue();

// Prints the waiting messages, oldest first, and empties the queue.
void msgFac_flushQueueTo(LineRoutine routine);
void msgFac_flushQueue();

// ---- The version banner ----

std::string msgFac_versionText();
void msgFac_showVersion();

}  // namespace qrx::kez
