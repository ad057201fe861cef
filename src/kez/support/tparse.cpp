/*
 * Runs a line through tables of states by trying the rows of each state in order, and turns the
 * outcome into a status and a marker for the failing word. tparse_runState drives the loop:
 * chooseRow finds a row that matches and whose actions accept it, the stores run, and follow picks
 * the states left to run. A nested table recurses from confirmRow into tparse_runState. The steps
 * share one TParseContext, whose token must be set before actions and stores read it, and whose
 * positions are offsets because actions may rewrite the line.
 */
#include "kez/support/tparse.h"

#include <algorithm>

#include "kez/support/messages.h"
#include "tools/str_util.h"

namespace qrx::kez {
namespace {

constexpr CondValue kMatched = kTParse<"SUCCESS">;
constexpr CondValue kNoTransition = kTParse<"NOTRANS">;
constexpr size_t kLongestMarker = 39;
constexpr MsgFacility kParserFacilities[] = {kSeverityFacility, kTParseFacility};

using Rows = std::span<const TParseTransition>;
using Match = Outcome<ScannedNumber>;  // NOTRANS when the row does not fit

// An action may have shortened the line, and substr throws for a position behind the end, so the
// position is cut to the size. The view points into context.text and must not be used after the
// line is rewritten.
std::string_view textFrom(const TParseContext& context, size_t position) {
    return std::string_view(context.text).substr(std::min(position, context.text.size()));
}

// Keeps the furthest start; at equal starts the span noted first stays.
void noteFailure(TParseContext& context, TParseSpan span) {
    if (!context.failure || context.failure->start < span.start) context.failure = span;
}

// ---- Matching one row ----

bool abbreviates(std::string_view word, TParseKeyword keyword) {
    // A word longer than the keyword fails, because substr then yields the whole, shorter keyword.
    // An empty word would equal the empty prefix of any keyword, hence the first test.
    return !word.empty() && strUtil_equalNoCase(word, keyword.text.substr(0, word.size()));
}

// Only the row directly behind can be a rival. With rows "type" and "tyre", the word "ty" gives
// ABVERB, while "type" in full is taken without looking further.
Match matchKeyword(std::string_view word, TParseKeyword keyword, Rows following) {
    if (!abbreviates(word, keyword)) return {kNoTransition};
    const auto* rival = following.empty() ? nullptr : std::get_if<TParseKeyword>(&following.front().entry);
    const bool ambiguous = word.size() < keyword.text.size() && rival != nullptr && abbreviates(word, *rival);
    return {ambiguous ? kTParse<"ABVERB"> : kMatched, {word.size()}};
}

Match matchKeywordList(std::string_view word, const TParseKeywordList& list) {
    const auto fits = [word](TParseKeyword keyword) { return abbreviates(word, keyword); };
    const auto isExact = [word](TParseKeyword keyword) { return keyword.text.size() == word.size(); };
    auto taken = std::ranges::find_if(list, fits);
    if (taken == list.end()) return {kNoTransition};
    // With "format" listed before "for", the word "for" fits "format" first, but its exact
    // neighbour wins and the value is 1. With "format" and "forward" the same word gives ABVERB.
    if (const auto rival = taken + 1; !isExact(*taken) && rival != list.end() && fits(*rival)) {
        if (!isExact(*rival)) return {kTParse<"ABVERB">};
        taken = rival;
    }
    return {kMatched, {word.size(), static_cast<u32>(taken - list.begin())}};
}

Match matchClass(const TParseContext& context, TParseTokenClass tokenClass, std::string_view text) {
    if (tokenClass == TParseTokenClass::RestOfLine && !context.blanksSignificant) text = strUtil_trim(text);
    const std::optional<ScannedNumber> token = tparse_measure(tokenClass, text);
    return token ? Match{kMatched, *token} : Match{kNoTransition};
}

// Tries the first of the rows on the word. A nested table always fits at this stage.
Match matchRow(const TParseContext& context, Rows rows, TParseSpan wordSpan) {
    const std::string_view text = textFrom(context, wordSpan.start);
    const std::string_view word = text.substr(0, wordSpan.length);
    const TParseEntry& entry = rows.front().entry;
    if (const auto* tokenClass = std::get_if<TParseTokenClass>(&entry)) return matchClass(context, *tokenClass, text);
    if (const auto* keyword = std::get_if<TParseKeyword>(&entry)) return matchKeyword(word, *keyword, rows.subspan(1));
    if (const auto* list = std::get_if<TParseKeywordList>(&entry)) return matchKeywordList(word, *list);
    if (const auto* character = std::get_if<char>(&entry)) {
        if (text.empty() || strUtil_toLower(text.front()) != *character) return {kNoTransition};
        // The value keeps the case as typed. The cast to u8 stops a negative char from becoming a
        // huge number.
        return {kMatched, {1, static_cast<u8>(text.front())}};
    }
    return {kMatched};
}

// ---- Running states ----

// Answers the position behind what the table has accepted.
Outcome<size_t> tparse_runState(TParseContext& context, const TParseTable& root, size_t position);

// Runs the nested table and the actions of a row that fits, and leaves its token in the context.
CondValue confirmRow(TParseContext& context, const TParseTransition& row, TParseToken token) {
    CondValue status = kMatched;
    if (const auto* nested = std::get_if<TParseTable>(&row.entry)) {
        const Outcome<size_t> end = tparse_runState(context, *nested, token.span.start);
        status = end.status;
        // The nested table counts as one token: from position 4 to 9 its length is 5. The value is
        // that of the last token matched inside.
        if (end.ok()) token = {{token.span.start, end.value - token.span.start}, context.token.value};
    }
    // Actions find the token in the context, so it is set before they run. They may change it
    // there, while the local copy still holds the original span for noteFailure.
    context.token = token;
    for (auto action = row.actions.begin(); status.ok() && action != row.actions.end(); ++action) {
        status = (*action)(context);
    }
    if (!status.ok()) noteFailure(context, token.span);
    // A default CondValue from an action counts as a refusal, so the next row is tried.
    return status == CondValue() ? kNoTransition : status;
}

// The first row of a state that accepts the text at the position.
Outcome<const TParseTransition*> chooseRow(TParseContext& context, const TParseState& state, size_t position) {
    for (Rows rows = state.rows;; rows = rows.subspan(1)) {
        // Measured afresh for each row, because an action that refuses may have rewritten the line.
        if (!context.blanksSignificant) position += scan_blanks(textFrom(context, position));
        const TParseSpan word{position, scan_word(textFrom(context, position))};
        // Tested only after the word is measured, because the failure needs its span.
        if (rows.empty()) {
            noteFailure(context, word);
            return {kNoTransition};
        }
        const Match match = matchRow(context, rows, word);
        // Set outright instead of through noteFailure: this status ends the parse, so the marker
        // has to show the ambiguous word even if a rejected path got further.
        if (match.status == kTParse<"ABVERB">) context.failure = word;
        const TParseToken token{{position, match.value.length}, match.value.value, match.value.tooLarge};
        const CondValue status = match.ok() ? confirmRow(context, rows.front(), token) : match.status;
        if (status != kNoTransition) return {status, &rows.front()};
    }
}

void tparse_store(const TParseContext& context, const TParseTransition& row) {
    for (const TParseStore& store : row.stores) store(context);
}

// The states that are left to run, the next one first; none when a label is not in the table.
std::optional<std::span<const TParseState>> follow(const TParseNext& next, const TParseTable& table,
                                                   std::span<const TParseState> states) {
    if (std::holds_alternative<TParseSameState>(next)) return states;
    if (std::holds_alternative<TParseExitState>(next)) return states.last(0);
    if (std::holds_alternative<TParseTable>(next)) return table.states();
    // The label is sought from the first state of the current table, so a jump may lead backwards.
    // In a table of three states, the label of the second leaves two to run.
    if (const auto* target = std::get_if<TParseLabelledState>(&next)) {
        const auto found = std::ranges::find(table.states(), target->label, &TParseState::label);
        if (found == table.states().end()) return std::nullopt;
        return std::span(found, table.states().end());
    }
    return states.subspan(1);
}

Outcome<size_t> tparse_runState(TParseContext& context, const TParseTable& root, size_t position) {
    const TParseTable* table = &root;
    for (std::span<const TParseState> states = root.states(); !states.empty();) {
        const auto [status, row] = chooseRow(context, states.front(), position);
        if (!status.ok()) return {status};

        // Read back from the context, because an action may have changed the span: after
        // tparse_replaceToken the length is 0 and the parse goes on at the token's start.
        const TParseSpan token = context.token.span;
        if (const auto* fail = std::get_if<TParseFailState>(&row->next)) {
            if (!context.failure) context.failure = token;
            // A fail row must not end in success, so such a status becomes NOTRANS, which lets an
            // enclosing table try its next row.
            return {fail->status.ok() || fail->status == CondValue() ? kNoTransition : fail->status};
        }
        // Consumed text makes the failures noted so far obsolete. A row that matches nothing keeps
        // them, so the word that stopped an optional part can still be reported.
        if (token.length > 0) context.failure.reset();
        tparse_store(context, *row);
        position = token.start + token.length;

        // Switched before follow is called, since follow answers the states of the table it is
        // given and later labels are sought there too.
        if (const auto* other = std::get_if<TParseTable>(&row->next)) table = other;
        const auto following = follow(row->next, *table, states);
        if (!following) return {kTParse<"BADSTATE">};
        states = *following;
    }
    return {kMatched, position};
}

}  // namespace

TParseTable::TParseTable(std::initializer_list<TParseState> states)
    : states_(std::make_shared<const std::vector<TParseState>>(states)) {}

CondValue tparse_parse(TParseContext& context, const TParseTable& root, std::string_view text) {
    // Only blanksSignificant survives from the previous parse. The text is copied before the
    // context is overwritten, so it may be a view of the old line.
    context = {.text = std::string(text), .blanksSignificant = context.blanksSignificant};
    // The end position is dropped, so text left over is no error unless the grammar itself asks
    // for the end of the line.
    context.result = tparse_runState(context, root, 0).status;
    if (context.result == kNoTransition) {
        // If a number must follow "type", the line "type " fails at 5, its end, and gives
        // NEEDMORE; "type x" also fails at 5, but the x remains and gives IVVERB.
        const bool textRemains = !textFrom(context, context.failure.value_or(TParseSpan{}).start).empty();
        context.result = textRemains ? kTParse<"IVVERB"> : kTParse<"NEEDMORE">;
    }
    return context.result;
}

void tparse_report(const TParseContext& context) {
    if (!msgFac_isRegistered()) msgFac_register(kParserFacilities);
    if (context.result.ok()) return;

    const TParseSpan word = context.failure.value_or(TParseSpan{});
    msgFac_signal(context.result);
    msgFac_signal(kTParse<"STRING">, context.text);
    // The start is the width of an empty string and so becomes that many blanks. A failure at the
    // end of the line has length 0 and still gets one caret.
    msgFac_signal(kTParse<"TOKEN">, word.start, "",
                  std::string(std::clamp<size_t>(word.length, 1, kLongestMarker), '^'));
}

std::string_view tparse_tokenText(const TParseContext& context) {
    return textFrom(context, context.token.span.start).substr(0, context.token.span.length);
}

void tparse_replaceToken(TParseContext& context, std::string_view replacement) {
    TParseSpan& token = context.token.span;
    context.text.replace(token.start, token.length, replacement);
    token.length = 0;
}

void tparse_extendLine(TParseContext& context, std::string_view text) {
    context.text.append(" ").append(text);
    context.failure.reset();
}

}  // namespace qrx::kez
