// The table-driven parser: it runs one line of text through tables of transitions. tparse_rules.h is how tables are
// written; this header is the engine and what actions see of it.
//
// A table is a list of states, and a state a list of transitions that are tried in order. White space is skipped before
// each. A keyword may be abbreviated, unless the keyword in the next row starts with the same word. Nothing is ever
// undone: a path that fails leaves what it has stored.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "kez/support/facility.h"
#include "kez/support/tparse_token.h"

namespace qrx::kez {

// clang-format off
inline constexpr auto kTParseFacility = msgFac_table("TParse", 0x432, {
    {0x4320009, "SUCCESS", "Successful operation"},
    {0x4320010, "FAIL", "Sequence failure"},
    {0x4320018, "NOTRANS", "Internal: no transition"},
    {0x4320024, "BADSTATE", "Internal: state table is bad"},
    {0x4320052, "ERROR", "Bad keyword or sequence"},
    {0x432005A, "ABVERB", "Command or keyword is not unique: specify more characters"},
    {0x4320062, "IVVERB", "Unrecognized command, keyword or sequence"},
    {0x432006A, "NEEDMORE", "Command or sequence is incomplete"},
    {0x43200A3, "STRING", ">> %s"},
    {0x43200AB, "TOKEN", "at %*s/%s\\"},
});
// clang-format on
template <FixedText Keyword>
inline constexpr auto kTParse = kMessageOf<kTParseFacility, Keyword>;

// ---- The state of one parse ----

struct TParseSpan {
    size_t start = 0;
    size_t length = 0;
};

struct TParseToken {
    TParseSpan span;        // all that the row consumes, quotes included
    u32 value = 0;          // a number, a character, or the place of a keyword in its list
    bool tooLarge = false;  // a number that the value does not hold
};

struct TParseContext {
    std::string text;  // the line; actions may rewrite it from their token on
    bool blanksSignificant = false;
    TParseToken token;                  // the one matched last
    std::optional<TParseSpan> failure;  // the furthest word at which the parse could not go on
    CondValue result;
};

// ---- Tables ----

struct TParseState;

// Immutable and cheap to copy. A table can only name tables that were made before it, so nesting has a bound.
class TParseTable {
public:
    TParseTable(std::initializer_list<TParseState> states);
    const std::vector<TParseState>& states() const { return *states_; }

private:
    std::shared_ptr<const std::vector<TParseState>> states_;
};

struct TParseKeyword {
    std::string_view text;  // in lower case
};
using TParseKeywordList = std::vector<TParseKeyword>;  // keywords that share a beginning stand together

// What a transition matches. A character is written in lower case, and matches both.
using TParseEntry = std::variant<TParseTokenClass, char, TParseKeyword, TParseKeywordList, TParseTable>;

// Where a transition leads.
struct TParseFollowingState {};  // after the last state of a table, the table has matched
struct TParseSameState {};
struct TParseLabelledState {
    std::string_view label;
};
struct TParseExitState {};
struct TParseFailState {
    CondValue status;
};
using TParseNext = std::variant<TParseFollowingState, TParseSameState, TParseLabelledState, TParseExitState,
                                TParseFailState, TParseTable>;

// Success accepts the match. NOTRANS rejects it, and the next row is tried. Any other failure ends the parse.
using TParseAction = std::function<CondValue(TParseContext&)>;
using TParseStore = std::function<void(const TParseContext&)>;

struct TParseTransition {
    TParseEntry entry;
    std::vector<TParseAction> actions{};  // run first, in order, while they succeed
    std::vector<TParseStore> stores{};
    TParseNext next{};
};

struct TParseState {
    TParseState(std::initializer_list<TParseTransition> transitions) : rows(transitions) {}

    std::vector<TParseTransition> rows;
    std::string_view label;
};

// ---- The engine ----

// Parses a line. When no row matches, the result is NEEDMORE at the end of the line and IVVERB before it.
CondValue tparse_parse(TParseContext& context, const TParseTable& root, std::string_view text);

// Signals a failed parse: its status, the line, and a marker under the word.
void tparse_report(const TParseContext& context);

// ---- For actions ----

std::string_view tparse_tokenText(const TParseContext& context);

// Puts a text in the place of the token, and makes the parse go on at the start of that text.
void tparse_replaceToken(TParseContext& context, std::string_view replacement);

// Adds a blank and a text to the line, as the answer to a prompt, and forgets where the parse has failed so far.
void tparse_extendLine(TParseContext& context, std::string_view text);

}  // namespace qrx::kez
