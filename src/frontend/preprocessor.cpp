/*
 * Feeds the lexer one character at a time from a stack of texts in memory. Files are stacked in
 * `files`, macro bodies and arguments in `expansions`; `input` is the innermost text, and each
 * frame keeps the place to go on in the text around it. pp_peekChar finds the next character: it
 * leaves used-up texts through pp_leaveText and runs directives, which may push a new file through
 * pp_include. pp_init has to come before pp_openSource, because it sets the budget outright, while
 * opening a file adds to it.
 */
#include "frontend/preprocessor.h"

#include <utility>

#include "frontend/directives.h"
#include "frontend/front_end.h"
#include "rsc/mbcs.h"
#include "tools/tool_msg.h"

namespace qrx {

namespace {

constexpr char kEndOfFileMark = '\x1A';
// Tested before the push, so the source file and 200 nested includes fit, and one more is fatal.
constexpr size_t kMaxIncludeDepth = 200;

// What may be read again: this much, and so many bytes for each byte of source. Starting on a text counts as reading.
constexpr i64 kBaseBudget = i64{16} << 20;
constexpr i64 kBudgetPerSourceByte = 256;
// Charged even for an empty text, so expansions that yield nothing still use up the budget.
constexpr size_t kCostOfExpansion = 8;
constexpr size_t kCostOfInclude = 1024;

constexpr std::string_view kPlatformMacros[] = {"winNT", "win32", "_VISCXX", "_X86_"};

void loadCharacterSet(Lexer& lexer) {
    const std::optional<CharSet> set = mbcs_init();
    if (!set) return;
    toolMsg_printOut("Multi-byte character processing enabled\n");
    for (size_t byte = 0; byte < lexer.isLeadByte.size(); ++byte) {
        lexer.isLeadByte[byte] = mbcs_isCharByte(*set, static_cast<u8>(byte), 0);
    }
}

// Reads a file and makes it the input, at line 1.
SystemError enterFile(FrontEnd& fe, std::string_view path) {
    // The frame owns the string through a pointer, so the characters stay where they are when
    // `files` grows; `input` points straight into them.
    auto text = std::make_unique<std::string>();
    if (const SystemError error = file_readText(path, *text)) return error;
    text->resize(std::min(text->size(), text->find(kEndOfFileMark)));

    Preprocessor& pp = fe.pp;
    if (pp.files.size() > kMaxIncludeDepth) tool_fatalAtLine(kNestedTooDeeply);
    // Files are told apart by identity, not by path. A new one of 1000 bytes raises the budget by
    // 256000; read again, it costs 1000 + 1024 + 8. Files without an identity share the default
    // FileId, so the second of them is charged.
    if (!pp.filesRead.insert(path_id(path).value_or(FileId())).second) {
        pp_charge(pp, text->size() + kCostOfInclude);
    } else {
        pp.budget += kBudgetPerSourceByte * static_cast<i64>(text->size());
        frontEnd_noteInput(fe, path);
    }
    const TextRange input(*text);
    pp.files.push_back(
        {std::move(text), lex_saveString(fe, path), std::exchange(pp.input, input), pp.fileName, pp.line});
    pp.fileName = pp.files.back().path;
    pp.line = 1;
    return {};
}

// The end of an included file reads as a line end, unless the file's own last line end stands for it: that of the
// directive, once more. The echo's marker comes at the start of a line and names the line that follows it.
void leaveFile(FrontEnd& fe) {
    Preprocessor& pp = fe.pp;
    const IncludeFrame& frame = pp.files.back();
    const bool endedLine = frame.text->ends_with('\n');
    pp.input = frame.outerInput;
    pp.fileName = frame.outerName;
    pp.line = frame.outerLine;
    // `frame` refers into `files`, so what is needed from it is copied before this.
    pp.files.pop_back();

    if (!endedLine) {
        if (fe.options.echo) toolMsg_printOut("\n");
        if (pp.input.next[-1] == '\n') {
            --pp.input.next;
            --pp.line;
        }
    }
    pp_echoPosition(fe);
}

// Where to look for a file, in order.
std::vector<std::string> includeCandidates(const FrontEnd& fe, std::string_view name, char opener) {
    const bool hasDrive = name.size() > 1 && name[1] == ':';
    if (path_isAbsolute(name) || hasDrive) return {std::string(name)};

    std::vector<std::string> paths;
    if (opener == '"') paths.push_back(path_join(path_directory(fe.pp.fileName), name));
    for (const std::string& directory : fe.options.includeDirectories) paths.push_back(path_join(directory, name));
    return paths;
}

SystemError includeFile(FrontEnd& fe, const std::string& path) {
    Preprocessor& pp = fe.pp;
    if (!fe.options.includeAgain && pp.included.contains(path)) return {};

    // Kept from before enterFile, which changes pp.fileName.
    const std::string_view includer = pp.fileName;
    if (const SystemError error = enterFile(fe, path)) return error;
    pp.included.insert(path);
    if (fe.options.echo || fe.options.traceIncludes) toolMsg_printOut("file %s included from %s\n", path, includer);
    pp_echoPosition(fe);
    return {};
}

}  // namespace

void pp_init(FrontEnd& fe) {
    fe.pp.budget = kBaseBudget;
    if (fe.dialect.grammar.doubleByteText) loadCharacterSet(fe.lexer);
    pp_defineSpecialMacros(fe);
}

SystemError pp_openSource(FrontEnd& fe, std::string_view path) { return enterFile(fe, path); }

void pp_resetUnit(FrontEnd& fe) {
    fe.pp.line = 1;
    diag_resetLevel(fe.diag);
    for (const std::string_view name : kPlatformMacros) pp_defineFlag(fe, name);
}

bool pp_leaveText(FrontEnd& fe) {
    Preprocessor& pp = fe.pp;
    if (!pp.expansions.empty()) {
        const InputFrame& frame = pp.expansions.back();
        // The macro's text is used up, so its name may be expanded again.
        if (frame.macro) frame.macro->beingExpanded = false;
        pp.input = frame.outerInput;
        pp.scope = frame.outerScope;
        pp.expansions.pop_back();
        return true;
    }
    // The source file itself stays on the stack, so a caller may ask again at the end and get the
    // same answer.
    if (pp.inCondition || !pp_inIncludedFile(pp)) return false;
    leaveFile(fe);
    return true;
}

bool pp_atDirective(const Preprocessor& pp) {
    const char* const next = pp.input.next;
    return *next == '#' && pp_inFile(pp) && (next == pp.files.back().text->data() || next[-1] == '\n');
}

int pp_peekChar(FrontEnd& fe, Directives directives) {
    const Preprocessor& pp = fe.pp;
    for (;;) {
        if (pp.input.next == pp.input.end) {
            if (!pp_leaveText(fe)) return kEndOfInput;
        } else if (directives == Directives::Run && pp_atDirective(pp)) {
            pp_directive(fe);
        } else {
            // As a u8, byte 0xFF reads as 255 and can't be taken for kEndOfInput, which is -1.
            return static_cast<u8>(*pp.input.next);
        }
    }
}

int pp_readChar(FrontEnd& fe, Directives directives) {
    const int c = pp_peekChar(fe, directives);
    if (c != kEndOfInput) ++fe.pp.input.next;
    if (c == '\n' && pp_inFile(fe.pp)) ++fe.pp.line;
    return c;
}

void pp_include(FrontEnd& fe, std::string_view argument) {
    const bool enclosed = argument.size() >= 2 && ((argument.front() == '<' && argument.back() == '>') ||
                                                   (argument.front() == '"' && argument.back() == '"'));
    if (!enclosed) return diag_error(fe, "bad #include syntax");

    const std::string_view name = argument.substr(1, argument.size() - 2);
    // This stands when there is no candidate at all, as for a name in angle brackets without
    // include directories. Otherwise the failure of the last candidate is reported.
    SystemError failure{ENOENT};
    for (const std::string& path : includeCandidates(fe, name, argument.front())) {
        failure = includeFile(fe, path);
        if (!failure) return;
    }
    diag_error(fe, text_format("can't open #include file %s", name));
    diag_error(fe, failure.text());
}

void pp_echoPosition(FrontEnd& fe) {
    if (!fe.options.echo) return;
    toolMsg_printOut("#line %d \"%s\"\n", fe.pp.line, fe.pp.fileName);
    ++fe.pp.markersEchoed;
}

void pp_echoLinesSince(FrontEnd& fe, i32 firstLine) {
    constexpr i32 kMostEmptyLines = 8;
    const i32 lines = fe.pp.line - firstLine;
    if (!fe.options.echo || lines <= 0) return;
    if (lines > kMostEmptyLines) return pp_echoPosition(fe);
    for (i32 line = 0; line < lines; ++line) toolMsg_printOut("\n");
}

void pp_charge(Preprocessor& pp, size_t bytes) {
    pp.budget -= static_cast<i64>(bytes + kCostOfExpansion);
    if (pp.budget < 0) tool_fatalAtLine("macros or included files expand to too much text");
}

}  // namespace qrx
