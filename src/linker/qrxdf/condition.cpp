// The expressions of #if and #elif. A directive's line is short, which bounds the recursion.
#include "linker/qrxdf/preprocessor.h"
#include "platform/path.h"
#include "tools/str_util.h"
#include "tools/text_format.h"

namespace qrx::df {

namespace {

class Condition {
public:
    Condition(const Preprocessor& pp, std::string_view text) : pp_(pp), rest_(text) {}

    // expression: term { "||" term }
    bool expression() {
        bool value = term();
        while (accept("||")) value |= term();
        return value;
    }

private:
    // term: primary { "&&" primary }
    bool term() {
        bool value = primary();
        while (accept("&&")) value &= primary();
        return value;
    }

    // primary: "!" primary | "(" expression ")" | "defined" "(" item ")" | "exists" "(" path ")" | item
    bool primary() {
        if (accept("!")) return !primary();
        if (accept("defined")) return parenthesised(&Condition::item);
        if (accept("exists")) return parenthesised(&Condition::path);
        return rest_.starts_with('(') ? parenthesised(&Condition::expression) : item();
    }

    bool parenthesised(bool (Condition::*rule)()) {
        expect("(");
        const bool value = (this->*rule)();
        expect(")");
        return value;
    }

    // item: digits | name
    bool item() {
        rest_ = strUtil_skipBlanks(rest_);
        if (rest_.empty()) tool_fatal("unexpected end of line");
        const std::string_view word = strUtil_takeWhile(rest_, strUtil_isIdentChar);
        if (word.empty()) tool_fatal("invalid expression");
        if (std::all_of(word.begin(), word.end(), strUtil_isDigit)) return word.find_first_not_of('0') != word.npos;
        return qrxdfPp_isDefined(pp_, word).has_value();
    }

    // path: anything up to a blank, or a ")" that closes no "(" of its own
    bool path() {
        rest_ = strUtil_skipBlanks(rest_);
        int depth = 0;
        return path_exists(strUtil_takeWhile(rest_, [&](char c) {
            depth += (c == '(') - (c == ')');
            return c != ' ' && depth >= 0;
        }));
    }

    bool accept(std::string_view text) {
        rest_ = strUtil_skipBlanks(rest_);
        return strUtil_consume(rest_, text);
    }

    void expect(std::string_view text) {
        if (!accept(text)) tool_fatal(text_format("syntax error, expected \"%s\"", text));
    }

    const Preprocessor& pp_;
    std::string_view rest_;
};

}  // namespace

bool qrxdfPp_evalCondition(const Preprocessor& pp, std::string_view text) { return Condition(pp, text).expression(); }

}  // namespace qrx::df
