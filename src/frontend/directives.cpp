#include "frontend/directives.h"

#include <algorithm>
#include <utility>

#include "frontend/constants.h"
#include "frontend/expressions.h"
#include "frontend/front_end.h"
#include "tools/str_util.h"
#include "tools/text_format.h"

namespace qrx {

namespace {

constexpr std::string_view kContinuation = "\\\n";

// Leaves room to count the lines of the largest file on from there.
constexpr i32 kLargestLineNumber = 999'999'999;

// How many characters at the front of `text` belong together: no quote or comment begins after the first of them.
size_t unitLength(const Lexer& lexer, std::string_view text, bool inString) {
    if (inString) {
        const bool pair = text.front() == '\\' || lex_isLeadByte(lexer, text.front());
        return pair && text.size() > 1 && text[1] != '\n' ? 2 : 1;
    }
    for (const std::string_view quoteConstant : {R"('"')", R"('\"')"}) {
        if (text.starts_with(quoteConstant)) return quoteConstant.size();
    }
    return 1;
}

// `rest` begins after the comment's opener.
void skipComment(FrontEnd& fe, std::string_view& rest) {
    const std::string_view comment = rest.substr(0, rest.find("*/"));
    fe.pp.line += static_cast<i32>(std::count(comment.begin(), comment.end(), '\n'));
    rest.remove_prefix(comment.size());
    if (!strUtil_consume(rest, "*/")) diag_error(fe, "End of file encountered in a comment");
}

// Takes the rest of a directive's line off the input, and answers it without comments and continuations. Messages
// name the line where it began from now on.
std::string readLine(FrontEnd& fe) {
    fe.pp.directiveLine = fe.pp.line;
    std::string line;
    std::string_view rest = fe.pp.input.rest();
    for (bool inString = false; !rest.empty() && rest.front() != '\n';) {
        if (strUtil_consume(rest, kContinuation)) {
            ++fe.pp.line;
        } else if (!inString && strUtil_consume(rest, "/*")) {
            skipComment(fe, rest);
            line += ' ';
        } else if (!inString && rest.starts_with("//")) {
            rest.remove_prefix(std::min(rest.find('\n'), rest.size()));
        } else {
            const std::string_view unit = rest.substr(0, unitLength(fe.lexer, rest, inString));
            if (unit == "\"") inString = !inString;
            line += unit;
            rest.remove_prefix(unit.size());
        }
    }
    lex_checkLength(line.size());
    if (strUtil_consume(rest, "\n")) ++fe.pp.line;
    fe.pp.input.next = rest.data();
    return line;
}

// Passes over a line and its continuations without looking at them.
void skipLine(Preprocessor& pp) {
    std::string_view rest = pp.input.rest();
    for (bool continued = true; continued && !rest.empty();) {
        const std::string_view line = strUtil_splitAt(rest, '\n');
        continued = line.ends_with('\\');
        if (line.data() + line.size() != pp.input.end) ++pp.line;
    }
    pp.input.next = rest.data();
}

// Takes the "#" and the name off a skipped line that is a directive. Answers the name, or nothing for other lines.
std::string_view takeSkippedDirective(TextRange& input) {
    std::string_view rest = input.rest();
    if (!strUtil_consume(rest, "#")) return {};
    rest = strUtil_skipBlanks(rest);
    const std::string_view name = strUtil_takeWhile(rest, strUtil_isIdentChar);
    input.next = rest.data();
    return name;
}

enum class SkipTo : u8 { NextBranch, Endif };

void pp_skipConditional(FrontEnd& fe, SkipTo goal) {
    for (i32 nesting = 0;;) {
        if (fe.pp.input.next == fe.pp.input.end) tool_fatalAtLine(kUnexpectedEndOfFile);
        const std::string_view name = takeSkippedDirective(fe.pp.input);
        const bool wantsBranch = goal == SkipTo::NextBranch && nesting == 0;
        if ((name == "endif" && nesting == 0) || (name == "else" && wantsBranch)) {
            readLine(fe);
            return;
        }
        if (name == "elif" && wantsBranch) {
            if (pp_evalCondition(fe, readLine(fe)) != 0) return;
            continue;
        }
        if (name.starts_with("if")) ++nesting;
        if (name == "endif") --nesting;
        skipLine(fe.pp);
    }
}

void ifDirective(FrontEnd& fe, std::string_view expression) {
    if (pp_evalCondition(fe, expression) == 0) pp_skipConditional(fe, SkipTo::NextBranch);
}

void ifdefDirective(FrontEnd& fe, std::string_view name) {
    if (!pp_isDefined(fe, name)) pp_skipConditional(fe, SkipTo::NextBranch);
}

void ifndefDirective(FrontEnd& fe, std::string_view name) {
    if (pp_isDefined(fe, name)) pp_skipConditional(fe, SkipTo::NextBranch);
}

// An #else or #elif that is not being skipped ends the branch that was taken.
void endBranch(FrontEnd& fe, std::string_view /*argument*/) { pp_skipConditional(fe, SkipTo::Endif); }

// argument: { digit } [ '"' name '"' ]
void pp_lineDirective(FrontEnd& fe, std::string_view argument) {
    i64 line = 0;
    for (const char digit : strUtil_takeWhile(argument, strUtil_isDigit)) {
        line = std::min<i64>(line * 10 + (digit - '0'), kLargestLineNumber);
    }
    fe.pp.line = static_cast<i32>(line);

    const std::string_view name = strUtil_skipBlanks(argument);
    if (name.size() >= 2 && name.front() == '"' && name.back() == '"') {
        fe.pp.fileName = lex_saveString(fe, name.substr(1, name.size() - 2));
    } else if (!name.empty()) {
        diag_error(fe, "bad #line syntax");
    }
    pp_echoPosition(fe);
}

void ignore(FrontEnd& /*fe*/, std::string_view /*argument*/) {}

struct DirectiveRow {
    std::string_view name;
    void (*run)(FrontEnd& fe, std::string_view argument);
};

constexpr DirectiveRow kDirectives[] = {
    {"include", pp_include},     {"define", pp_defineDirective},
    {"undef", pp_undef},         {"if", ifDirective},
    {"ifdef", ifdefDirective},   {"ifndef", ifndefDirective},
    {"line", pp_lineDirective},  {"else", endBranch},
    {"elif", endBranch},         {"endif", ignore},
    {"pragma", pragma_dispatch}, {"ident", ignore},
    {"error", diag_error},       {"import", pp_include},
};

// line: name [ blanks argument ]
void runDirective(FrontEnd& fe, std::string_view line) {
    std::string_view argument = strUtil_trim(line);
    const std::string_view name = strUtil_takeWhile(argument, [](char c) { return !strUtil_isBlank(c); });
    for (const DirectiveRow& row : kDirectives) {
        if (row.name == name) return row.run(fe, strUtil_skipBlanks(argument));
    }
    diag_error(fe, text_format("bad preprocessor command '%s'", name));
}

}  // namespace

// The echo keeps the lines that a directive took, and those that it skipped, or says where the text goes on, so that
// each line of the text stands where its marker puts it.
void pp_directive(FrontEnd& fe) {
    Preprocessor& pp = fe.pp;
    const i32 firstLine = pp.line;
    const i64 markers = pp.markersEchoed;
    ++pp.input.next;
    runDirective(fe, readLine(fe));
    pp.directiveLine.reset();  // a fatal error ends the run, so no other way out needs this
    if (pp.markersEchoed == markers) pp_echoLinesSince(fe, firstLine);
}

ConditionScope::ConditionScope(FrontEnd& fe, std::string_view text)
    : fe_(fe),
      text_(text),
      outerInput_(std::exchange(fe.pp.input, TextRange(text_))),
      outerBuffer_(std::move(fe.lexer.buffer)),
      outerEcho_(std::exchange(fe.options.echo, false)) {
    fe.pp.inCondition = true;
    lex_next(fe);
}

ConditionScope::~ConditionScope() {
    while (!fe_.pp.expansions.empty()) pp_leaveText(fe_);
    fe_.pp.inCondition = false;
    fe_.pp.input = outerInput_;
    fe_.lexer.buffer = std::move(outerBuffer_);
    fe_.options.echo = outerEcho_;
}

i32 ConditionScope::evaluate() {
    const ExprScope scope(fe_.nodes);
    return constExpr_intValue(fe_, expr_comma(fe_));
}

i32 pp_evalCondition(FrontEnd& fe, std::string_view text) { return ConditionScope(fe, text).evaluate(); }

}  // namespace qrx
