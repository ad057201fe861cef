#include "kez/support/format.h"

#include <algorithm>

#include "tools/str_util.h"

namespace qrx::kez {
namespace {

constexpr int kPointerDigits = 8;
constexpr int kRadixPrefixLength = 2;

std::string fieldOf(const Conversion& conversion, const FormatArg& argument) {
    StringSink field;
    text_formatField(field, conversion, argument);
    return std::move(field.text);
}

void writePadded(FormatLine& line, const Conversion& directive, std::string_view text) {
    const Conversion padding{.leftJustify = directive.leftJustify, .width = directive.width, .letter = 's'};
    format_lineWrite(line, fieldOf(padding, text));
}

void writeStandard(FormatLine& line, const Conversion& directive, const FormatArg& argument) {
    format_lineWrite(line, fieldOf(directive, argument));
}

// Unlike printf, this fills the field with zeros even when it is left-justified.
void writeInteger(FormatLine& line, const Conversion& directive, const FormatArg& argument) {
    Conversion field = directive;
    if (field.zeroPad && field.precision == Conversion::kAbsent) field.leftJustify = false;
    writeStandard(line, field, argument);
}

// Unlike printf, this gives zero its prefix too.
void writeWithRadixPrefix(FormatLine& line, const Conversion& directive, const FormatArg& argument) {
    if (!directive.alternate) return writeInteger(line, directive, argument);
    Conversion digits{.precision = directive.precision, .size = directive.size, .letter = directive.letter};
    if (digits.precision < 0 && directive.zeroPad) digits.precision = directive.width - kRadixPrefixLength;
    digits.precision = std::max(digits.precision, 1);
    writePadded(line, directive, std::string{'0', directive.letter} + fieldOf(digits, argument));
}

void writePointer(FormatLine& line, const Conversion& directive, const FormatArg& argument) {
    const std::string prefix = directive.alternate ? "0p" : "";
    writePadded(line, directive, prefix + fieldOf({.precision = kPointerDigits, .letter = 'X'}, argument));
}

void writeCharacter(FormatLine& line, const Conversion& directive, const FormatArg& argument) {
    const auto code = static_cast<u8>(argument.integer());
    if (!directive.alternate || strUtil_isPrintable(static_cast<char>(code))) {
        return writeStandard(line, directive, argument);
    }
    format_lineWrite(line, text_format("\\x%02X", code));
}

void writeString(FormatLine& line, const Conversion& directive, const FormatArg& argument) {
    const std::string_view text = argument.text();
    const bool counted = directive.alternate && !text.empty();
    writeStandard(line, directive, counted ? text.substr(1, static_cast<u8>(text.front())) : argument);
}

void writePercent(FormatLine& line, const Conversion&, const FormatArg&) { format_lineWrite(line, "%"); }

void moveToColumn(FormatLine& line, const Conversion& directive, const FormatArg&) {
    if (directive.width < 0) return;
    const auto column = static_cast<size_t>(directive.width);
    if (line.pendingColumn >= column && directive.alternate) format_lineFlush(line);
    line.pendingColumn = std::max(line.pendingColumn, column);
}

struct FormatConversion {
    std::string_view letters;
    bool takesArgument;
    void (*write)(FormatLine&, const Conversion&, const FormatArg&);
};

// clang-format off
constexpr FormatConversion kConversions[] = {
    {"dou",   true,  writeInteger},
    {"xXbB",  true,  writeWithRadixPrefix},
    {"eEfgG", true,  writeStandard},
    {"p",     true,  writePointer},
    {"c",     true,  writeCharacter},
    {"s",     true,  writeString},
    {"%",     false, writePercent},
    {"t",     false, moveToColumn},
};
// clang-format on

const FormatConversion* conversionFor(char letter) {
    for (const FormatConversion& conversion : kConversions) {
        if (conversion.letters.find(letter) != std::string_view::npos) return &conversion;
    }
    return nullptr;
}

}  // namespace

std::optional<FormatDirective> format_parseDirective(std::string_view text) {
    if (!text.starts_with('%')) return std::nullopt;
    const FormatDirective directive = text_scanConversion(text);
    if (directive.bareDot || conversionFor(directive.letter) == nullptr) return std::nullopt;
    return directive;
}

int format_compareNoCase(std::string_view first, std::string_view second, size_t length) {
    return strUtil_compareNoCase(first.substr(0, length), second.substr(0, length));
}

void format_vprintLines(const FormatLineRoutine& routine, std::string_view format, FormatArgs arguments) {
    FormatLine line{.routine = routine};
    for (;;) {
        format_lineWrite(line, strUtil_takeWhile(format, [](char c) { return c != '%'; }));
        std::optional<FormatDirective> directive = format_parseDirective(format);
        if (!directive) break;

        format.remove_prefix(directive->length);
        text_takeStarArguments(*directive, arguments);
        const FormatConversion& conversion = *conversionFor(directive->letter);
        const bool given = conversion.takesArgument && !arguments.empty();
        conversion.write(line, *directive, given ? arguments.front() : FormatArg(""));
        if (given) arguments = arguments.subspan(1);
    }
    if (line.pendingColumn > 0) format_lineFlush(line);
}

std::string format_vsprintLines(std::string_view format, FormatArgs arguments) {
    std::string text;
    format_vprintLines([&text](std::string_view line) { text.append(line).push_back('\n'); }, format, arguments);
    if (!text.empty()) text.pop_back();
    return text;
}

}  // namespace qrx::kez
