/*
 * Turns a format text and typed arguments into characters on a sink. text_vformatTo copies the
 * plain stretches and hands each scanned conversion, with one argument, to text_formatField, which
 * goes by the argument's kind first and by the conversion's letter second. Every route builds a
 * Field, and writeField alone pads it to the width. The span of arguments shrinks from its front
 * as they are used, so the order is fixed: star width, star precision, value.
 */
#include "tools/text_format.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <limits>

#include "tools/str_util.h"

namespace qrx {

namespace {

constexpr std::string_view kIntegerLetters = "diuoxXbB";
constexpr std::string_view kRealLetters = "eEfgG";
constexpr int kDefaultRealPrecision = 6;
// Also sizes the buffer in writeReal, which holds the longest output only while printReal keeps to
// this limit.
constexpr int kLargestRealPrecision = 200;

bool isOneOf(char c, std::string_view set) { return set.find(c) != std::string_view::npos; }

// A letter outside these sets leaves the arguments untouched, so those that follow still meet
// their own conversions.
bool takesArgument(char letter) {
    return letter == 's' || letter == 'c' || isOneOf(letter, kIntegerLetters) || isOneOf(letter, kRealLetters);
}

// Answers 0 when the arguments have run out: a star width then pads nothing, and a star precision
// is zero.
i64 takeCount(FormatArgs& arguments) {
    if (arguments.empty()) return 0;
    // The argument keeps its bits unsigned, so 0xFFFFFFFB has to become -5 again before the sign
    // can count.
    const auto count = static_cast<i32>(arguments.front().integer());
    arguments = arguments.subspan(1);
    return std::clamp(count, -Conversion::kLargest, Conversion::kLargest);
}

// Writes from a fixed block instead of building a string: 150 characters go out as 64, 64 and 22.
void writeRun(TextSink& sink, char c, size_t count) {
    std::array<char, 64> run{};
    run.fill(c);
    while (count > 0) {
        const size_t piece = std::min(count, run.size());
        sink.write({run.data(), piece});
        count -= piece;
    }
}

size_t shortfall(int wanted, size_t length) {
    // The sign is tested before the cast, since a negative count would become a huge unsigned one.
    // Wanted 5 with length 3 gives 2, with length 7 gives 0.
    return wanted > 0 && static_cast<size_t>(wanted) > length ? static_cast<size_t>(wanted) - length : 0;
}

// A converted value before it is padded to its width.
struct Field {
    std::string_view prefix;
    // Only the zeros that the precision or the octal mark asks for. Those that fill the width are
    // added in writeField.
    size_t zeros = 0;
    // Only a view, so its characters must live until writeField returns.
    std::string_view body;
    bool padWithZeros = false;
};

void writeField(TextSink& sink, const Conversion& conversion, const Field& field) {
    // For -42 with width 8 and precision 3, the prefix takes 1, the zeros 1 and the body 2, which
    // leaves 4 spaces.
    const size_t padding = shortfall(conversion.width, field.prefix.size() + field.zeros + field.body.size());
    // Left justification wins over zero filling, since zeros after the digits would change the
    // number.
    const bool zeroFilled = field.padWithZeros && !conversion.leftJustify;
    if (!conversion.leftJustify && !zeroFilled) writeRun(sink, ' ', padding);
    if (!field.prefix.empty()) sink.write(field.prefix);
    // The zeros follow the prefix, so -42 with %06d becomes -00042.
    writeRun(sink, '0', field.zeros + (zeroFilled ? padding : 0));
    sink.write(field.body);
    if (conversion.leftJustify) writeRun(sink, ' ', padding);
}

std::string_view signOf(const Conversion& conversion, bool negative) {
    return negative ? "-" : conversion.plusSign ? "+" : conversion.blankSign ? " " : "";
}

struct Radix {
    int base;
    std::string_view prefix;
};

// Octal has no prefix here, because writeInteger adds its leading zero as a digit. Unlisted
// letters, s among them, give decimal.
Radix radixOf(char letter) {
    switch (letter) {
    case 'x': return {16, "0x"};
    case 'X': return {16, "0X"};
    case 'b': return {2, "0b"};
    case 'B': return {2, "0B"};
    case 'o': return {8, ""};
    default: return {10, ""};
    }
}

void writeInteger(TextSink& sink, const Conversion& conversion, u32 bits) {
    const bool isSigned = !isOneOf(conversion.letter, "uoxXbB");
    // 64 bits hold both the signed and the unsigned range, so the absolute value of -2147483648
    // does not overflow below.
    i64 value = isSigned ? i64{static_cast<i32>(bits)} : i64{bits};
    // Keeps the low 16 bits: 40000 becomes -25536 with %hd and stays 40000 with %hu.
    if (conversion.size == 'h') value = isSigned ? i64{static_cast<i16>(bits)} : i64{static_cast<u16>(bits)};

    const Radix radix = radixOf(conversion.letter);
    // Binary is the longest form, at most 32 digits. The sign goes into the prefix and needs no
    // room here.
    std::array<char, std::numeric_limits<u32>::digits> digits{};
    char* end = std::to_chars(digits.begin(), digits.end(), std::abs(value), radix.base).ptr;
    if (conversion.letter == 'X') std::transform(digits.begin(), end, digits.begin(), strUtil_toUpper);

    Field field;
    // As in C, zero with precision 0 has no digits at all.
    if (value != 0 || conversion.precision != 0) field.body = {digits.begin(), end};
    field.zeros = shortfall(conversion.precision, field.body.size());
    // A precision that is given turns the zero flag off, so the width is then filled with spaces.
    field.padWithZeros = conversion.zeroPad && conversion.precision < 0;
    if (isSigned) field.prefix = signOf(conversion, value < 0);
    if (conversion.alternate && !isSigned && value != 0) field.prefix = radix.prefix;
    // The octal mark is one leading zero, unless the precision or the value already supplies it: 8
    // becomes 010, and 0 stays 0. With precision 0 the body of a zero is empty, so this prints the
    // 0.
    if (conversion.alternate && conversion.letter == 'o' && field.zeros == 0 && field.body != "0") field.zeros = 1;
    writeField(sink, conversion, field);
}

// The digits of a value that is not negative.
int printReal(std::span<char> text, const Conversion& conversion, double value) {
    const int precision =
        conversion.precision < 0 ? kDefaultRealPrecision : std::min(conversion.precision, kLargestRealPrecision);
    const auto print = [&](const char* plain, const char* alternate) {
        return std::snprintf(text.data(), text.size(), conversion.alternate ? alternate : plain, precision, value);
    };
    switch (conversion.letter) {
    case 'e': return print("%.*e", "%#.*e");
    case 'E': return print("%.*E", "%#.*E");
    case 'f': return print("%.*f", "%#.*f");
    case 'G': return print("%.*G", "%#.*G");
    // Also taken by a real argument that meets another letter, such as d or s.
    default: return print("%.*g", "%#.*g");
    }
}

void writeReal(TextSink& sink, const Conversion& conversion, double value) {
    // Exactly the longest output: 309 digits before the point, the point, 200 after it and the
    // final null make 511.
    std::array<char, std::numeric_limits<double>::max_exponent10 + kLargestRealPrecision + sizeof "0."> text{};
    const int length = printReal(text, conversion, std::fabs(value));
    // The sign comes from the sign bit, so -0.0 keeps its minus. Infinity and NaN are padded with
    // spaces even under the zero flag.
    writeField(sink, conversion,
               {.prefix = signOf(conversion, std::signbit(value)),
                .body = {text.data(), static_cast<size_t>(length)},
                .padWithZeros = conversion.zeroPad && std::isfinite(value)});
}

// What a conversion takes from the arguments, in a form that compares.
std::string signatureOf(std::string_view text) {
    // "%-*.*f %i%%" gives "**fd": each star takes an argument of its own, i counts as d, and %%
    // takes nothing. Other letters compare as they are, so x cannot stand in for d.
    std::string signature;
    for (size_t at = text.find('%'); at != std::string_view::npos; at = text.find('%', at)) {
        const Conversion conversion = text_scanConversion(text.substr(at));
        at += conversion.length;
        if (conversion.width == Conversion::kFromArgument) signature += '*';
        if (conversion.precision == Conversion::kFromArgument) signature += '*';
        if (conversion.letter != '%') signature += conversion.letter == 'i' ? 'd' : conversion.letter;
    }
    return signature;
}

}  // namespace

void text_takeStarArguments(Conversion& conversion, FormatArgs& arguments) {
    if (conversion.width == Conversion::kFromArgument) {
        const i64 width = takeCount(arguments);
        // A negative width means left justification within its magnitude: -8 pads on the right up
        // to 8.
        conversion.leftJustify |= width < 0;
        conversion.width = static_cast<int>(std::abs(width));
    }
    if (conversion.precision == Conversion::kFromArgument) {
        // However negative the argument, the result is never below kAbsent.
        conversion.precision = static_cast<int>(std::max<i64>(takeCount(arguments), Conversion::kAbsent));
    }
}

void text_formatField(TextSink& sink, const Conversion& conversion, const FormatArg& argument) {
    // The kind is tested before the letter, so a text under %d is printed as text and its bits are
    // never read as a number.
    if (argument.kind() == FormatArg::Kind::Text) {
        // The precision cuts the text: "abcdef" with %.3s gives "abc".
        const size_t limit = conversion.precision < 0 ? std::string_view::npos : size_t(conversion.precision);
        writeField(sink, conversion, {.body = argument.text().substr(0, limit)});
    } else if (argument.kind() == FormatArg::Kind::Real) {
        writeReal(sink, conversion, argument.real());
    } else if (isOneOf(conversion.letter, kRealLetters)) {
        // Read as signed, so 0xFFFFFFFF prints as -1 and not as 4294967295.
        writeReal(sink, conversion, static_cast<i32>(argument.integer()));
    } else if (conversion.letter == 'c') {
        const auto c = static_cast<char>(argument.integer());
        // The length is given as 1, so a null character is written too.
        writeField(sink, conversion, {.body = {&c, 1}});
    } else {
        writeInteger(sink, conversion, argument.integer());
    }
}

bool text_sameConversions(std::string_view text, std::string_view replacement) {
    return signatureOf(text) == signatureOf(replacement);
}

void text_vformatTo(TextSink& sink, std::string_view format, FormatArgs arguments) {
    while (!format.empty()) {
        // Without a percent sign find answers npos, and substr then takes the whole rest.
        const std::string_view plain = format.substr(0, format.find('%'));
        if (!plain.empty()) sink.write(plain);
        format.remove_prefix(plain.size());
        if (format.empty()) break;

        Conversion conversion = text_scanConversion(format);
        if (takesArgument(conversion.letter)) {
            text_takeStarArguments(conversion, arguments);
            // With no argument left the conversion prints nothing, and the loop goes on to the
            // text after it.
            if (!arguments.empty()) {
                text_formatField(sink, conversion, arguments.front());
                arguments = arguments.subspan(1);
            }
        } else {
            sink.write(conversion.letter == '%' ? "%" : format.substr(0, conversion.length));
        }
        format.remove_prefix(conversion.length);
    }
}

std::string text_vformat(std::string_view format, FormatArgs arguments) {
    StringSink sink;
    text_vformatTo(sink, format, arguments);
    // A member of a local object is not moved by a plain return, so without std::move the text
    // would be copied.
    return std::move(sink.text);
}

}  // namespace qrx
