/*
 * Keeps macro definitions on the symbol entries of their names, and expands a macro by making its
 * body the input. Nothing is substituted in advance: the body is read like source text, and each
 * name in it is looked up when it is met, first as a parameter and then as a macro. Each expansion
 * pushes a frame that holds the interrupted input, the scope around it and the arguments. A scope
 * is the index of the frame whose parameters are in sight.
 */
#include "frontend/macros.h"

#include <algorithm>
#include <ctime>
#include <utility>

#include "frontend/front_end.h"
#include "tools/str_util.h"
#include "tools/tool_msg.h"

namespace qrx {

namespace {

struct SpecialMacro {
    std::string_view name;
    MacroKind kind;
};

// This table both creates the names and keeps pp_undef from removing them.
constexpr SpecialMacro kSpecialMacros[] = {
    {"__LINE__", MacroKind::Line},
    {"__FILE__", MacroKind::File},
    {"__DATE__", MacroKind::Date},
    {"__TIME__", MacroKind::Time},
};

// Definition.

// parameters: [ name { ',' name } ]
void parseParameters(FrontEnd& fe, MacroDef& macro, std::string_view text) {
    std::vector<SymbolEntry*> names;
    for (text = strUtil_skipBlanks(text); !text.empty() && strUtil_isIdentStart(text.front());) {
        // `text` moves on only past a good parameter, so what is left at the end starts at the
        // first bad one. "a, b c" gives the name a and leaves "b c", which is reported when the
        // macro is used.
        std::string_view rest = text;
        const std::string_view name = strUtil_takeWhile(rest, strUtil_isIdentChar);
        rest = strUtil_skipBlanks(rest);
        if (!rest.empty() && !strUtil_consume(rest, ",")) break;
        names.push_back(&lex_symLookup(fe, name));
        text = strUtil_skipBlanks(rest);
    }
    // Set even for an empty list, so that a macro defined with "()" still takes its parentheses.
    macro.kind = MacroKind::Function;
    macro.parameters = mem_arenaCopy<SymbolEntry*>(fe.arena, names);
    macro.badParameters = lex_saveString(fe, text);
}

bool mayBeInParameterList(char c) { return strUtil_isIdentChar(c) || strUtil_isBlank(c) || c == ','; }

// The bodies that the preprocessor writes.

std::string quotedPath(std::string_view path) {
    // The lexer will read this as a string literal, so a backslash in the path has to be doubled
    // to survive.
    std::string text = "\"";
    for (const char c : path) {
        if (c == '\\' || c == '"') text += '\\';
        text += c;
    }
    return text + '"';
}

// The time zone is only loaded for a source that asks, which few do.
std::string quotedStartTime(const Preprocessor& pp, MacroKind kind) {
    constexpr std::string_view kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                            "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    constexpr int kFirstYear = 1900;
    // Based on the one start time, so the date and time do not change during a run. The result is
    // copied because localtime may reuse its storage.
    const std::tm time = *std::localtime(&pp.startTime);
    if (kind == MacroKind::Time) return text_format("\"%02d:%02d:%02d\"", time.tm_hour, time.tm_min, time.tm_sec);
    return text_format("\"%s %2d %4d\"", kMonths[time.tm_mon], time.tm_mday, kFirstYear + time.tm_year);
}

// Has to run at each expansion, before the body is entered, since the line and file differ from
// use to use.
void refreshBody(FrontEnd& fe, MacroDef& macro) {
    switch (macro.kind) {
    case MacroKind::Object:
    case MacroKind::Function: break;
    case MacroKind::Line: macro.body = lex_saveString(fe, text_format("%d", pp_messageLine(fe.pp))); break;
    case MacroKind::File: macro.body = lex_saveString(fe, quotedPath(fe.pp.fileName)); break;
    case MacroKind::Date:
    case MacroKind::Time: macro.body = lex_saveString(fe, quotedStartTime(fe.pp, macro.kind)); break;
    }
}

// Arguments.

char readArgumentChar(FrontEnd& fe, Directives directives) {
    const int c = pp_readChar(fe, directives);
    if (c == kEndOfInput) tool_fatalAtLine(kUnexpectedEndOfFile);
    return static_cast<char>(c);
}

// The opening quote has been copied. One that is not closed on its line is the lexer's to report.
void copyQuoted(FrontEnd& fe, std::string& argument, char quote) {
    for (;;) {
        const char c = readArgumentChar(fe, Directives::AreText);
        argument += c;
        if (c == quote || c == '\n') return;
        // The second character is copied unseen, so neither an escaped quote nor a trail byte with
        // a quote's value ends the literal.
        if (c == '\\' || lex_isLeadByte(fe.lexer, c)) argument += readArgumentChar(fe, Directives::AreText);
    }
}

// A "/" has been copied. If a comment begins with it, no comma, parenthesis or quote in that means anything.
void copyComment(FrontEnd& fe, std::string& argument) {
    const char second = *fe.pp.input.next;
    if (second != '*' && second != '/') return;
    argument += readArgumentChar(fe, Directives::AreText);
    const size_t start = argument.size();
    const std::string_view closer = second == '*' ? "*/" : "\n";
    while (!std::string_view(argument).substr(start).ends_with(closer)) {
        argument += readArgumentChar(fe, Directives::AreText);
    }
}

// From after the "(" to after the ")".
std::vector<std::string> readArguments(FrontEnd& fe, size_t expected) {
    std::vector<std::string> arguments;
    arguments.reserve(expected);
    // There is one argument from the start, so "()" yields a single empty text and not an empty
    // list.
    arguments.emplace_back();
    for (i32 nesting = 0;;) {
        const char c = readArgumentChar(fe, Directives::Run);
        // Only a comma or parenthesis outside nested ones counts: "(a,(b,c))" gives "a" and
        // "(b,c)". The closing one at depth 0 returns here, so the nesting never goes below zero.
        if (nesting == 0 && (c == ',' || c == ')')) {
            pp_charge(fe.pp, arguments.back().size());
            if (c == ')') return arguments;
            arguments.emplace_back();
            continue;
        }
        arguments.back() += c;
        if (c == '(') ++nesting;
        if (c == ')') --nesting;
        // Literals and comments are copied whole, so that a comma or parenthesis in them splits
        // nothing.
        if (c == '"' || c == '\'') copyQuoted(fe, arguments.back(), c);
        if (c == '/') copyComment(fe, arguments.back());
    }
}

void reportBadParameter(FrontEnd& fe, std::string_view text) {
    // The text is never empty here. For "b c" the name is passed over and the message points at
    // "c".
    if (strUtil_isIdentStart(text.front())) {
        strUtil_takeWhile(text, strUtil_isIdentChar);
        toolMsg_printOut("bad at %s: ", strUtil_skipBlanks(text));
    }
    diag_error(fe, "bad argument name");
}

void checkArguments(FrontEnd& fe, const MacroDef& macro, const std::vector<std::string>& arguments) {
    const size_t names = macro.parameters.size();
    const bool allNames = macro.badParameters.empty();
    // "()" was read as one empty argument, which is right for a macro without parameters.
    if (allNames && names == 0 && arguments.size() == 1 && strUtil_skipSpace(arguments.front()).empty()) return;

    if (arguments.size() <= names) {
        // A bad parameter counts as one more that is wanted. With the list "a, b c", one argument
        // is too few, and two bring up the bad parameter itself.
        if (arguments.size() < names || !allNames) diag_error(fe, "not enough arguments to macro");
    } else if (allNames) {
        diag_error(fe, "too many arguments to macro");
    } else {
        reportBadParameter(fe, macro.badParameters);
    }
}

bool takeOpeningParenthesis(FrontEnd& fe) {
    while (strUtil_isBlank(static_cast<char>(pp_peekChar(fe)))) pp_readChar(fe);
    // The blanks have been read even if no parenthesis follows.
    if (pp_peekChar(fe) != '(') return false;
    pp_readChar(fe);
    return true;
}

// Expansion.

// Makes `text`, which ends in a NUL, the input, with the parameters of the expansion `scope` in sight.
InputFrame& enterText(Preprocessor& pp, std::string_view text, i32 scope) {
    pp_charge(pp, text.size());
    // The frame takes over the old input and scope in the same step that installs the new ones.
    return pp.expansions.emplace_back(
        InputFrame{std::exchange(pp.input, TextRange(text)), std::exchange(pp.scope, scope)});
}

bool expandParameter(Preprocessor& pp, const SymbolEntry& name) {
    if (pp.scope == kNoScope) return false;
    const InputFrame& owner = pp.expansions[static_cast<size_t>(pp.scope)];
    const std::span<SymbolEntry* const> parameters = owner.macro->parameters;
    // Comparing addresses is enough, because lex_symLookup keeps one entry for each name.
    const auto index = static_cast<size_t>(std::find(parameters.begin(), parameters.end(), &name) - parameters.begin());
    pp_charge(pp, index);  // a list can be long enough for the search to count
    // This covers a name that is no parameter and a parameter whose argument is missing. With two
    // parameters and one argument, the second has index 1, which is not below min(2, 1), and is
    // treated as an ordinary name.
    if (index >= std::min(parameters.size(), owner.arguments.size())) return false;

    // An argument is read as it was written: in the scope around the macro's name.
    enterText(pp, owner.arguments[index], owner.outerScope);
    return true;
}

}  // namespace

void pp_define(FrontEnd& fe, std::string_view name, std::string_view body, std::optional<std::string_view> parameters) {
    SymbolEntry& symbol = lex_symLookup(fe, name);
    // A different body draws a warning, but the new definition replaces the old one either way.
    if (symbol.macro && symbol.macro->body != body) {
        diag_warning(fe, text_format("macro %.60s previously defined as %.60s.", name, symbol.macro->body));
    }
    // A new record, not the old one overwritten: the frame of a running expansion may still point
    // to that.
    symbol.macro = mem_arenaNew<MacroDef>(fe.arena);
    symbol.macro->body = lex_saveString(fe, body);
    if (parameters) parseParameters(fe, *symbol.macro, *parameters);
}

void pp_defineFlag(FrontEnd& fe, std::string_view name) { pp_define(fe, name, "(1)"); }

void pp_defineSpecialMacros(FrontEnd& fe) {
    fe.pp.startTime = std::time(nullptr);
    for (const SpecialMacro& special : kSpecialMacros) {
        lex_symLookup(fe, special.name).macro = mem_arenaNew<MacroDef>(fe.arena, special.kind);
    }
}

// argument: name [ '(' parameters ')' ] body
void pp_defineDirective(FrontEnd& fe, std::string_view argument) {
    std::string_view rest = argument;
    const std::string_view name = strUtil_takeWhile(rest, strUtil_isIdentChar);
    // The parenthesis must touch the name: "F(x) x" takes an argument, while "F (x)" is a plain
    // macro with the body "(x)".
    if (strUtil_consume(rest, "(")) {
        const std::string_view parameters = strUtil_takeWhile(rest, mayBeInParameterList);
        if (!strUtil_consume(rest, ")")) return diag_error(fe, "illegal macro argument");
        pp_define(fe, name, strUtil_skipBlanks(rest), parameters);
    } else if (rest.empty() || strUtil_isBlank(rest.front())) {
        pp_define(fe, name, strUtil_skipBlanks(rest));
    } else {
        pp_define(fe, argument, "");
    }
}

void pp_undef(FrontEnd& fe, std::string_view name) {
    for (const SpecialMacro& special : kSpecialMacros) {
        if (special.name == name) return diag_error(fe, text_format("%s cannot be undef'ed", name));
    }
    lex_symLookup(fe, name).macro = nullptr;
}

bool pp_isDefined(FrontEnd& fe, std::string_view name) { return lex_symLookup(fe, name).macro != nullptr; }

bool pp_expandMacro(FrontEnd& fe, SymbolEntry& name) {
    Preprocessor& pp = fe.pp;
    // Parameters come first, so one hides a macro of the same name. On true, the input starts at
    // the replacement; on false, the name stands as it is.
    if (expandParameter(pp, name)) return true;
    if (!name.macro) return false;

    MacroDef& macro = *name.macro;
    // Tested before any argument is read, so a recursive use leaves the text after the name
    // untouched.
    if (macro.beingExpanded) {
        diag_error(fe, "recursive macro definition");
        return false;
    }
    std::vector<std::string> arguments;
    if (macro.kind == MacroKind::Function) {
        if (!takeOpeningParenthesis(fe)) {
            // In a condition the expression parser has a better word for it.
            if (!pp.inCondition) diag_error(fe, "expected macro arguments\n");
            return false;
        }
        arguments = readArguments(fe, macro.parameters.size());
        // What this reports does not stop the expansion; expandParameter copes with missing
        // arguments.
        checkArguments(fe, macro, arguments);
    }
    refreshBody(fe, macro);

    // The size before the push is the index of the frame about to be pushed: with two frames open,
    // the new one is 2. A macro without parameters gets kNoScope, so that its body does not see
    // those of the macro around it.
    const i32 scope = macro.parameters.empty() ? kNoScope : static_cast<i32>(pp.expansions.size());
    InputFrame& frame = enterText(pp, macro.body, scope);
    frame.macro = &macro;
    frame.arguments = std::move(arguments);
    macro.beingExpanded = true;
    return true;
}

}  // namespace qrx
