// printf texts, formatted with the types of their arguments known.
//
// Users can replace some texts, so no text may be able to do harm: a conversion without an argument prints nothing, one
// that meets another kind of argument prints that argument, and an unknown one is printed as it stands. Every integer
// is taken as 32 bits, with or without `l`, and as 16 bits with `h`. Formatting into a sink allocates nothing.
#pragma once

#include <concepts>
#include <initializer_list>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>

#include "platform/streams.h"
#include "tools/byte_order.h"
#include "tools/conversion.h"

namespace qrx {

// One argument of a text. It does not own its characters.
class FormatArg {
public:
    enum class Kind : u8 { Integer, Real, Text };

    template <typename Value>
    requires std::is_integral_v<Value> || std::is_enum_v<Value>
    constexpr FormatArg(Value value) : kind_(Kind::Integer), integer_(static_cast<u32>(value)) {}

    template <typename Value, ByteOrder order>
    constexpr FormatArg(Stored<Value, order> value) : FormatArg(value.get()) {}

    constexpr FormatArg(double value) : kind_(Kind::Real), real_(value) {}
    constexpr FormatArg(std::string_view text) : kind_(Kind::Text), text_(text) {}
    constexpr FormatArg(const char* text) : FormatArg(std::string_view(text ? text : "")) {}
    FormatArg(const std::string& text) : FormatArg(std::string_view(text)) {}

    constexpr Kind kind() const { return kind_; }

    // Each is zero or empty for an argument of another kind.
    constexpr u32 integer() const { return integer_; }
    constexpr double real() const { return real_; }
    constexpr std::string_view text() const { return text_; }

private:
    Kind kind_;
    u32 integer_ = 0;
    double real_ = 0;
    std::string_view text_;
};

using FormatArgs = std::span<const FormatArg>;

// Takes a conversion's `*` width and precision from the front of the arguments.
void text_takeStarArguments(Conversion& conversion, FormatArgs& arguments);

// Writes one argument as the conversion asks: d i u o x X c s e E f g G, and b or B for binary.
void text_formatField(TextSink& sink, const Conversion& conversion, const FormatArg& argument);

// Whether `replacement` has the conversions of `text`, in the same order. Flags, sizes and fixed widths may differ.
bool text_sameConversions(std::string_view text, std::string_view replacement);

void text_vformatTo(TextSink& sink, std::string_view format, FormatArgs arguments);
std::string text_vformat(std::string_view format, FormatArgs arguments);

template <typename... Values>
void text_formatTo(TextSink& sink, std::string_view format, const Values&... values) {
    text_vformatTo(sink, format, std::initializer_list<FormatArg>{FormatArg(values)...});
}

template <typename... Values>
std::string text_format(std::string_view format, const Values&... values) {
    return text_vformat(format, std::initializer_list<FormatArg>{FormatArg(values)...});
}

}  // namespace qrx
