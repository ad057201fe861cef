// Message facilities: the tables that hold the editor's texts, and the names by which code refers to their rows.
//
// A facility is one table and one line that names it. Status codes are written out; display texts number themselves:
//
//     inline constexpr auto kDgnFacility = msgFac_table("DGN", 0x864, {
//         {0x864000B, "SEQNUM", "Element sequence number = %ld"},
//         {0x8640012, "NOTDGN", "File is not a design file or cell library"},
//     });
//     template <FixedText Keyword> inline constexpr auto kDgn = kMessageOf<kDgnFacility, Keyword>;
//
//     inline constexpr auto kLineFacility = msgFac_texts("Line", 0x92F, {
//         {"NAME", "LINE"},
//         {"LENGTH", "    Length = %.11G %s"},
//     });
//     template <FixedText Keyword> inline constexpr auto kLine = kMessageOf<kLineFacility, Keyword>;
//
// Code then says:
//
//     return kDgn<"NOTDGN">;                          // a CondValue
//     msgFac_queue(kDgn<"SEQNUM">, number);           // messages.h
//     term_output(kLine<"LENGTH">, length, "mm");     // terminal.h
//     std::string_view name = msgFac_text(kLine<"NAME">);
//
// An unknown or repeated keyword, a row out of order or of another facility, and arguments that do not fit the text's
// conversions all fail to compile.
#pragma once

#include <algorithm>
#include <array>
#include <concepts>
#include <optional>
#include <span>
#include <string_view>

#include "kez/support/cond_value.h"
#include "tools/text_format.h"

namespace qrx::kez {

struct MsgEntry {
    u32 code = 0;
    std::string_view keyword;
    std::string_view text;  // as built in; msgFac_text answers the text in force
};

// A row of display texts, whose code follows from its place in the table.
struct MsgText {
    std::string_view keyword;
    std::string_view text;
};

struct MsgFacility {
    std::string_view name;
    u32 number = 0;
    std::span<const MsgEntry> rows;  // by ascending message number
};

// A facility that owns its rows. A list of facilities is written as an array of MsgFacility made from these.
template <size_t RowCount>
struct MsgTable {
    std::string_view name;
    u32 number = 0;
    std::array<MsgEntry, RowCount> rows;

    constexpr operator MsgFacility() const { return {name, number, rows}; }
};

// Declared only, so that a table which breaks its rules cannot be a constant.
void msgFac_rowIsOutOfOrderOrOfAnotherFacility();
void msgFac_keywordIsUnknownOrRepeated();

template <size_t RowCount>
constexpr MsgTable<RowCount> msgFac_table(std::string_view name, u32 number, const MsgEntry (&rows)[RowCount]) {
    for (size_t i = 0; i < RowCount; ++i) {
        const CondValue code(rows[i].code);
        if (code.facility() != number || (i > 0 && code.number() <= CondValue(rows[i - 1].code).number())) {
            msgFac_rowIsOutOfOrderOrOfAnotherFacility();
        }
    }
    return {name, number, std::to_array(rows)};
}

template <size_t RowCount>
constexpr MsgTable<RowCount> msgFac_texts(std::string_view name, u32 number, const MsgText (&texts)[RowCount]) {
    MsgTable<RowCount> table{name, number, {}};
    for (u32 i = 0; i < RowCount; ++i) {
        table.rows[i] = {CondValue::displayText(number, i).code(), texts[i].keyword, texts[i].text};
    }
    return table;
}

// A string literal as a template argument.
template <size_t Size>
struct FixedText {
    char chars[Size]{};

    constexpr FixedText() = default;
    constexpr FixedText(const char (&text)[Size]) { std::copy_n(text, Size, chars); }
    constexpr std::string_view view() const { return {chars, Size - 1}; }
};

// The code of a message that takes arguments, with one letter for each: d an integer or character, f a floating
// number, s a text. Messages of one signature share a type, so they can stand together in a table or a conditional.
template <FixedText Signature>
struct Message : CondValue {
    using CondValue::CondValue;
    static constexpr std::string_view kSignature = Signature.view();
};

namespace detail {

constexpr MsgEntry rowNamed(const MsgFacility& facility, std::string_view keyword) {
    const auto isNamed = [keyword](const MsgEntry& row) { return row.keyword == keyword; };
    if (std::count_if(facility.rows.begin(), facility.rows.end(), isNamed) != 1) {
        msgFac_keywordIsUnknownOrRepeated();
    }
    return *std::find_if(facility.rows.begin(), facility.rows.end(), isNamed);
}

// Counts the arguments that a text takes, and notes their letters as far as there is room.
constexpr size_t signatureOf(std::string_view text, std::span<char> letters) {
    size_t count = 0;
    const auto note = [&](char letter) {
        if (count < letters.size()) letters[count] = letter;
        ++count;
    };
    for (size_t at = text.find('%'); at != std::string_view::npos; at = text.find('%', at)) {
        const Conversion conversion = text_scanConversion(text.substr(at));
        at += conversion.length;
        if (conversion.width == Conversion::kFromArgument) note('d');
        if (conversion.precision == Conversion::kFromArgument) note('d');
        if (conversion.letter == '%' || conversion.letter == 't') continue;
        const bool real = std::string_view("eEfgG").find(conversion.letter) != std::string_view::npos;
        note(real ? 'f' : conversion.letter == 's' ? 's' : 'd');
    }
    return count;
}

template <const auto& Table, FixedText Keyword>
constexpr auto messageOf() {
    constexpr MsgEntry row = rowNamed(Table, Keyword.view());
    constexpr size_t count = signatureOf(row.text, {});
    if constexpr (count == 0) {
        return CondValue(row.code);
    } else {
        constexpr auto signature = [text = row.text] {
            FixedText<count + 1> letters;
            signatureOf(text, letters.chars);
            return letters;
        }();
        return Message<signature>(row.code);
    }
}

template <typename T>
constexpr char letterOf() {
    return std::is_floating_point_v<T> ? 'f' : std::is_convertible_v<T, std::string_view> ? 's' : 'd';
}

template <typename M, typename... Args>
constexpr bool takes() {
    if constexpr (std::is_same_v<M, CondValue>) {
        return sizeof...(Args) == 0;
    } else {
        constexpr char letters[] = {letterOf<Args>()..., '\0'};
        return M::kSignature == std::string_view(letters, sizeof...(Args));
    }
}

}  // namespace detail

// The row of a table by its keyword: a CondValue, or a Message when its text takes arguments.
template <const auto& Table, FixedText Keyword>
inline constexpr auto kMessageOf = detail::messageOf<Table, Keyword>();

// Of the display texts from `first` to `last`, the one at an index; none when there are not so many.
constexpr std::optional<CondValue> msgFac_rowOfSeries(CondValue first, CondValue last, u32 index) {
    if (index > last.number() - first.number()) return std::nullopt;
    return CondValue::displayText(first.facility(), first.number() + index);
}

// M is a message whose text takes exactly these arguments.
template <typename M, typename... Args>
concept MessageTaking = std::derived_from<M, CondValue> && detail::takes<M, Args...>();

}  // namespace qrx::kez
