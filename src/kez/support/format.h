// The column formatter: a printf that lays its output out by columns, for tables.
//
// Blanks and tabs are never copied; they move the start of the next word. Beside the usual conversions there are %b
// and %B (binary), %#c (escaped when unprintable), %#s (counted by its first byte), and %Nt, which moves to column N
// (%#Nt: on a new line when that column is already reached). An unknown conversion ends the output.
#pragma once

#include <string>
#include <string_view>

#include "kez/support/format_line.h"
#include "kez/support/messages.h"

namespace qrx::kez {

void format_vprintLines(const FormatLineRoutine& routine, std::string_view format, FormatArgs arguments);

// The lines joined by newlines.
std::string format_vsprintLines(std::string_view format, FormatArgs arguments);

template <typename... Args>
void format_printLines(const FormatLineRoutine& routine, std::string_view format, const Args&... arguments) {
    format_vprintLines(routine, format, std::initializer_list<FormatArg>{FormatArg(arguments)...});
}

template <typename... Args>
void format_printLines(const FormatLineRoutine& routine, MessageTaking<Args...> auto message,
                       const Args&... arguments) {
    format_printLines(routine, msgFac_text(message), arguments...);
}

template <typename... Args>
std::string format_sprintLines(std::string_view format, const Args&... arguments) {
    return format_vsprintLines(format, std::initializer_list<FormatArg>{FormatArg(arguments)...});
}

}  // namespace qrx::kez
