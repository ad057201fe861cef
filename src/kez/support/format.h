// The column formatter: a printf that lays its output out by columns, for tables.
//
// Blanks and tabs are never copied; they move the start of the next word. Beside the usual conversions there are %b
// and %B (binary), %#c (escaped when unprintable), %#s (counted by its first byte), and %Nt, which moves to column N
// (%#Nt: on a new line when that column is already reached). An unknown conversion ends the output.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "kez/support/format_line.h"
#include "kez/support/messages.h"

namespace qrx::kez {

using FormatDirective = Conversion;

// The conversion with whose "%" the text begins; none when the formatter does not know it.
std::optional<FormatDirective> format_parseDirective(std::string_view text);

// -1, 0 or 1, by the lower-case forms of the first `length` characters.
int format_compareNoCase(std::string_view first, std::string_view second, size_t length = std::string_view::npos);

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
