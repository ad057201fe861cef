#include "linker/qrxdf/preprocessor.h"

#include <utility>

#include "platform/file.h"
#include "tools/str_util.h"
#include "tools/tool_msg.h"

namespace qrx::df {

namespace {

constexpr size_t kMaxOpenFiles = 10;
constexpr size_t kMaxLineLength = 256;
constexpr int kExitLineTooLong = -1;
constexpr char kControlZ = '\x1A';

enum class SkipTo { ElseOrEndif, Endif };

void printAtToken(const Preprocessor& pp, std::string_view format, std::string_view text) {
    const std::string_view got = pp.token.kind == Token::Kind::End ? "end-of-file" : std::string_view(pp.token.text);
    toolMsg_printErr(format, qrxdfPp_currentFile(pp), text, qrxdfPp_currentLine(pp), got);
}

void directiveError(Preprocessor& pp, std::string_view text, std::string_view line) {
    toolMsg_printErr("%s: %s on line %d.\n%s\n", qrxdfPp_currentFile(pp), text, qrxdfPp_currentLine(pp), line);
    pp.failed = true;
}

Token scan(Preprocessor& pp) {
    SourceFile& file = pp.files.back();
    Token token = qrxdfPp_getChar(file);
    if (std::exchange(file.endedInComment, false)) {
        toolMsg_printErr("Received an EOF in a comment.\n");
        pp.failed = true;
    }
    return token;
}

// The rest of a line, with each run of blanks as one. Reading stops where it is found too long.
struct Line {
    std::string text;
    bool endsFile = false;

    bool isTooLong() const { return text.size() > kMaxLineLength; }
};

Line readLine(Preprocessor& pp) {
    Line line;
    while (!line.isTooLong()) {
        const Token token = scan(pp);
        line.endsFile = token.kind == Token::Kind::End;
        if (token.endsLine()) break;
        line.text += token.text;
    }
    return line;
}

std::string_view takeWord(std::string_view& text) {
    text = strUtil_skipBlanks(text);
    return strUtil_takeWhile(text, strUtil_isIdentChar);
}

void qrxdfPp_skipLines(Preprocessor& pp, SkipTo goal) {
    constexpr std::string_view kUnexpectedEnd = "unexpected end of file";
    for (size_t depth = 0;;) {
        const Line line = readLine(pp);
        if (line.text.find(kControlZ) != std::string::npos) tool_fatal(kUnexpectedEnd);
        if (line.isTooLong()) tool_fatal("Line too long");
        if (std::string_view text = strUtil_skipBlanks(line.text); strUtil_consume(text, "#")) {
            text = strUtil_skipBlanks(text);
            if (text.starts_with("if")) ++depth;
            if (text.starts_with("endif") && depth-- == 0) return;
            if (goal == SkipTo::ElseOrEndif && depth == 0) {
                if (text.starts_with("else")) return;
                if (strUtil_consume(text, "elif") && qrxdfPp_evalCondition(pp, text)) return;
            }
        }
        if (line.endsFile) tool_fatal(kUnexpectedEnd);
    }
}

std::vector<std::string> placesToLook(const Preprocessor& pp, std::string_view name) {
    if (!pp.includeDirectory) return {std::string(name)};
    return {std::string(name), *pp.includeDirectory + std::string(name)};
}

void qrxdfPp_pushInclude(Preprocessor& pp, std::string_view name) {
    if (pp.files.size() == kMaxOpenFiles) {
        toolMsg_printErr("ERROR: includes are nested too deeply.");
        tool_exit(kExitCannotOpen);
    }
    SourceFile file{.name = std::string(name)};
    for (const std::string& path : placesToLook(pp, name)) {
        if (file_readText(path, file.text)) continue;
        pp.onOpen(path);
        pp.files.push_back(std::move(file));
        return;
    }
    toolMsg_printErr("qrxdf: cannot open %s\n", name);
    tool_exit(kExitCannotOpen);
}

void qrxdfPp_popInclude(Preprocessor& pp) { pp.files.pop_back(); }

bool isFileNameChar(char c) { return strUtil_isIdentChar(c) || c == '.' || c == ':' || path_isSeparator(c); }
bool beginsIdentifier(std::string_view text) { return !text.empty() && strUtil_isIdentStart(text.front()); }

// include: '"' name '"'
void include(Preprocessor& pp, std::string_view argument, std::string_view line) {
    if (!strUtil_consume(argument, "\"")) return directiveError(pp, "\" is missing", line);
    if (!beginsIdentifier(argument)) return directiveError(pp, "expected a file name", line);
    const std::string_view name = strUtil_takeWhile(argument, isFileNameChar);
    if (!argument.starts_with('"')) return directiveError(pp, "expected a closing \"", line);
    qrxdfPp_pushInclude(pp, name);
}

// define: name { anything }
void define(Preprocessor& pp, std::string_view argument, std::string_view line) {
    if (!beginsIdentifier(argument)) return directiveError(pp, "Expected an identifier.", line);
    qrxdfPp_defineMacro(pp, strUtil_splitAt(argument, ' '));
}

void enterGroupIf(Preprocessor& pp, bool condition) {
    if (!condition) qrxdfPp_skipLines(pp, SkipTo::ElseOrEndif);
}

void obeyDirective(Preprocessor& pp) {
    const Line line = readLine(pp);
    if (line.isTooLong()) {
        directiveError(pp, "preprocessor line too long", std::string_view(line.text).substr(0, kMaxLineLength));
        tool_exit(kExitLineTooLong);
    }
    std::string_view argument = line.text;
    const std::string_view name = takeWord(argument);
    argument = strUtil_skipBlanks(argument);

    if (name == "include") return include(pp, argument, line.text);
    if (name == "define") return define(pp, argument, line.text);
    if (name == "if") return enterGroupIf(pp, qrxdfPp_evalCondition(pp, argument));
    if (name == "ifdef") return enterGroupIf(pp, qrxdfPp_isDefined(pp, takeWord(argument)).has_value());
    if (name == "ifndef") return enterGroupIf(pp, !qrxdfPp_isDefined(pp, takeWord(argument)));
    if (name == "else" || name == "elif") return qrxdfPp_skipLines(pp, SkipTo::Endif);
    if (name != "endif") directiveError(pp, text_format("invalid preprocessor command %s", line.text), line.text);
}

}  // namespace

void Preprocessor::reportFatal(std::string_view text) {
    printAtToken(*this, "Fatal error %s: %s on line %d. got %s\n",
                 text == kInsufficientMemory ? "out of memory" : text);
}

void qrxdfPp_open(Preprocessor& pp, std::string_view name) {
    qrxdfPp_pushInclude(pp, name);
    qrxdfPp_defineMacro(pp, "winNT");
    qrxdfPp_defineMacro(pp, "win32");
}

const Token& qrxdfPp_readToken(Preprocessor& pp) {
    pp.token = scan(pp);
    if (pp.token.kind == Token::Kind::End && pp.files.size() > 1) {
        qrxdfPp_popInclude(pp);
        pp.token = {Token::Kind::LineEnd, "\n"};
    } else if (pp.token.is('#') && pp.atLineStart) {
        obeyDirective(pp);
        pp.token = {Token::Kind::LineEnd, "\n"};
    }
    pp.atLineStart = pp.token.endsLine();
    return pp.token;
}

void qrxdfPp_defineMacro(Preprocessor& pp, std::string_view name, std::string_view value) {
    pp.macros[std::string(name)] = value;
}

std::optional<std::string> qrxdfPp_isDefined(const Preprocessor& pp, std::string_view name) {
    const auto macro = pp.macros.find(name);
    return macro != pp.macros.end() ? macro->second : process_variable(name);
}

std::string_view qrxdfPp_currentFile(const Preprocessor& pp) {
    return pp.files.empty() ? std::string_view() : pp.files.back().name;
}

u32 qrxdfPp_currentLine(const Preprocessor& pp) { return pp.files.empty() ? 0 : pp.files.back().line; }

void qrxdfPp_error(Preprocessor& pp, std::string_view text) {
    printAtToken(pp, "%s: %s on line %d. got %s\n", text);
    pp.failed = true;
}

}  // namespace qrx::df
