/*
 * Builds the rows and states of a grammar by pairing each entry with a reader that takes the
 * token's value out of the context once the engine has matched it.
 */
#include "kez/support/tparse_rules.h"

#include <cstdlib>

namespace qrx::kez::tparse {
namespace {

char tokenCharacter(const TParseContext& context) { return static_cast<char>(context.token.value); }

u32 tokenNumber(const TParseContext& context) { return context.token.value; }

double tokenReal(const TParseContext& context) {
    // strtod needs a terminating null, which a view into the line does not have, hence the copy.
    return std::strtod(std::string(tparse_tokenText(context)).c_str(), nullptr);
}

}  // namespace

TextRow keyword(std::string_view text) { return {TParseKeyword{text}, tparse_tokenText}; }

Row<char> character(char lowerCase) { return {lowerCase, tokenCharacter}; }

TextRow rule(TParseTable table) { return {std::move(table), tparse_tokenText}; }

TextRow textToken(TParseTokenClass tokenClass) {
    return {tokenClass, [tokenClass](const TParseContext& context) {
                return tparse_content(tokenClass, tparse_tokenText(context));
            }};
}

Row<char> characterToken(TParseTokenClass tokenClass) { return {tokenClass, tokenCharacter}; }

Row<u32> numberToken(TParseTokenClass tokenClass, CondValue tooLarge) {
    // Being the first action of the row, this runs before any check added later, so those checks
    // do not see a value that was too large.
    return Row<u32>(tokenClass, tokenNumber).action([tooLarge](const TParseContext& context) {
        return context.token.tooLarge ? tooLarge : kTParse<"SUCCESS">;
    });
}

Row<double> floating() { return {TParseTokenClass::Float, tokenReal}; }

// The second row matches without consuming, so the state cannot fail for lack of a match.
TParseState maybe(TParseTransition row) { return {std::move(row), nothing()}; }

TParseState repeated(TParseTransition row) {
    // Replaces whatever destination the row was given.
    row.next = TParseSameState{};
    return maybe(std::move(row));
}

TParseState labelled(std::string_view label, TParseState state) {
    state.label = label;
    return state;
}

}  // namespace qrx::kez::tparse
