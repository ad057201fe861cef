// The words in which a grammar for tparse.h is written.
//
// A rule is a function that answers a table. Its rows store straight into the fields that they are given, so a grammar
// is built once for the record that it fills, and must not outlive it. A store that does not fit its field does not
// compile.
//
//     Row<u32> number() { return decimal(kParse<"BADVALUE">); }
//
//     // levels = "=" n {"," n}
//     TParseTable levels(BitVec<64>& set) {
//         return {
//             {character('=').clear(set)},
//             labelled("item", {number().check(isLevel).store([&set](u32 n) { bitVec_set(set, n); })}),
//             maybe(character(',').goTo("item")),
//         };
//     }
//
//     // command = "type" [n] | "dump" ["=" radix] | "find" levels
//     TParseTable command(Block& b) {
//         return {{
//             keyword("type").set(b.command, Command::Type).then({maybe(number().set(b.number))}),
//             keyword("find").set(b.command, Command::Find).then(levels(b.levels)),
//             keywords<Radix>({{"hex", Radix::Hex}, {"octal", Radix::Octal}}).set(b.radix),
//             keyword("dump").fail(kDgn<"NOTIMP">),
//         }};
//     }
#pragma once

#include <type_traits>
#include <utility>

#include "kez/support/tparse.h"

namespace qrx::kez::tparse {

// A transition under construction, whose token has a value of the given type.
template <typename Value>
class Row {
public:
    using Reader = std::function<Value(const TParseContext&)>;

    Row(TParseEntry entry, Reader reader) : transition_{std::move(entry)}, read_(std::move(reader)) {}
    operator TParseTransition() && { return std::move(transition_); }

    // ---- Actions: they run before the stores and may refuse the match (see TParseAction) ----

    Row&& action(TParseAction routine) && {
        transition_.actions.push_back(std::move(routine));
        return std::move(*this);
    }

    // CondValue test(Value)
    template <typename Test>
    Row&& check(Test test) && {
        return std::move(*this).action([test, read = read_](TParseContext& context) { return test(read(context)); });
    }

    // ---- Stores, made in the order given. Without an operand they use the token's value ----

    // void routine(Value), or void routine()
    template <typename Routine>
    Row&& store(Routine routine) && {
        if constexpr (std::is_invocable_v<Routine>) {
            transition_.stores.push_back([routine](const TParseContext&) { routine(); });
        } else {
            transition_.stores.push_back([routine, read = read_](const TParseContext& at) { routine(read(at)); });
        }
        return std::move(*this);
    }

    // A number of 32 bits may go into an integer field of either sign.
    template <typename Field>
    Row&& set(Field& field) && {
        return std::move(*this).store([&field](const Value& value) {
            if constexpr (std::is_integral_v<Value> && std::is_integral_v<Field> && sizeof(Field) >= sizeof(Value)) {
                field = static_cast<Field>(value);
            } else {
                field = value;
            }
        });
    }
    template <typename Field>
    Row&& set(Field& field, std::type_identity_t<Field> operand) && {
        return std::move(*this).store([&field, operand] { field = operand; });
    }

    template <typename Field>
    Row&& clear(Field& field) && {
        return std::move(*this).store([&field] { field = Field{}; });
    }

    // field = operation(field, operand), for instance with std::plus.
    template <typename Field, typename Operation>
    Row&& update(Field& field, Operation operation, std::type_identity_t<Field> operand) && {
        return std::move(*this).store([&field, operation, operand] { field = Field(operation(field, operand)); });
    }

    template <typename Field>
    Row&& setBits(Field& field) && {
        return std::move(*this).store([&field](const Value& bits) { field = Field(field | Field(bits)); });
    }
    template <typename Field>
    Row&& setBits(Field& field, std::type_identity_t<Field> bits) && {
        return std::move(*this).update(field, std::bit_or(), bits);
    }

    template <typename Field>
    Row&& clearBits(Field& field) && {
        return std::move(*this).store([&field](const Value& bits) { field = Field(field & ~Field(bits)); });
    }
    template <typename Field>
    Row&& clearBits(Field& field, std::type_identity_t<Field> bits) && {
        return std::move(*this).update(field, std::bit_and(), Field(~bits));
    }

    // ---- Where the row leads, when not to the following state ----

    TParseTransition again() && { return leadTo(TParseSameState{}); }
    TParseTransition goTo(std::string_view label) && { return leadTo(TParseLabelledState{label}); }
    TParseTransition exit() && { return leadTo(TParseExitState{}); }

    // Goes on in another table and does not come back: its result is this table's, and no other row is tried.
    TParseTransition then(TParseTable table) && { return leadTo(std::move(table)); }

    // Gives the token back, stores nothing and leaves the table with the status.
    TParseTransition fail(CondValue status = kTParse<"NOTRANS">) && { return leadTo(TParseFailState{status}); }

private:
    TParseTransition leadTo(TParseNext next) {
        transition_.next = std::move(next);
        return std::move(transition_);
    }

    TParseTransition transition_;
    Reader read_;
};

// The value of a text token lasts only while its action or store runs.
using TextRow = Row<std::string_view>;

// ---- Rows ----

TextRow keyword(std::string_view text);
Row<char> character(char lowerCase);

// Another table as one token. When it does not match, the next row is tried from the same place.
TextRow rule(TParseTable table);

template <typename Value>
Row<Value> keywords(std::initializer_list<std::pair<std::string_view, Value>> list) {
    TParseKeywordList words;
    std::vector<Value> values;
    for (const auto& [text, value] : list) {
        words.push_back({text});
        values.push_back(value);
    }
    return {std::move(words), [values](const TParseContext& context) { return values[context.token.value]; }};
}

// Any token class, by the kind of its value.
TextRow textToken(TParseTokenClass tokenClass);
Row<char> characterToken(TParseTokenClass tokenClass);

// A number that does not fit 32 bits is never stored: it ends the parse with the status `tooLarge`.
Row<u32> numberToken(TParseTokenClass tokenClass, CondValue tooLarge);

inline TextRow nothing() { return textToken(TParseTokenClass::Nothing); }
inline TextRow endOfLine() { return textToken(TParseTokenClass::EndOfLine); }
inline TextRow restOfLine() { return textToken(TParseTokenClass::RestOfLine); }
inline TextRow identifier() { return textToken(TParseTokenClass::Identifier); }
inline TextRow fileSpec() { return textToken(TParseTokenClass::FileSpec); }
inline TextRow quoted() { return textToken(TParseTokenClass::DoubleQuotedContent); }
inline Row<u32> decimal(CondValue tooLarge) { return numberToken(TParseTokenClass::Decimal, tooLarge); }
inline Row<u32> signedDecimal(CondValue tooLarge) { return numberToken(TParseTokenClass::SignedDecimal, tooLarge); }
inline Row<u32> octal(CondValue tooLarge) { return numberToken(TParseTokenClass::Octal, tooLarge); }
inline Row<u32> hex(CondValue tooLarge) { return numberToken(TParseTokenClass::Hex, tooLarge); }
inline Row<u32> cNumber(CondValue tooLarge) { return numberToken(TParseTokenClass::Number, tooLarge); }
Row<double> floating();

// ---- States. A plain state is its rows in braces ----

// The row, or nothing.
TParseState maybe(TParseTransition row);

// The row any number of times. It must consume something.
TParseState repeated(TParseTransition row);

TParseState labelled(std::string_view label, TParseState state);

}  // namespace qrx::kez::tparse
