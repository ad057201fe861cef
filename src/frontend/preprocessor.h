// The input under the lexer: the source file, the files that it includes and the macros being expanded, with the
// current file name and line. Every text is in memory and ends in a NUL, so the lexer scans it in place.
#pragma once

#include <ctime>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "frontend/macros.h"
#include "frontend/token.h"
#include "platform/path.h"

namespace qrx {

// What is left of a text. `*end` is a NUL, but not every NUL is the end.
struct TextRange {
    explicit TextRange(std::string_view text = "") : next(text.data()), end(next + text.size()) {}

    std::string_view rest() const { return {next, end}; }

    const char* next;
    const char* end;
};

// A file that is being read, and where to go on in the one that included it.
struct IncludeFrame {
    std::unique_ptr<const std::string> text;
    std::string_view path;  // as opened, whatever #line calls it
    TextRange outerInput;
    std::string_view outerName;
    i32 outerLine = 0;
};

constexpr i32 kNoScope = -1;

// The body of a macro, or one of its arguments, that is being read.
struct InputFrame {
    TextRange outerInput;
    i32 outerScope = kNoScope;
    MacroDef* macro = nullptr;  // none for an argument
    std::vector<std::string> arguments{};
};

struct Preprocessor {
    TextRange input;
    std::string_view fileName;  // every name lasts as long as the front end
    i32 line = 0;
    std::optional<i32> directiveLine;  // where the directive that is running begins
    std::time_t startTime = 0;

    std::vector<IncludeFrame> files;
    std::vector<InputFrame> expansions;
    i32 scope = kNoScope;  // the expansion whose parameters the text being read can see

    bool inCondition = false;   // the input is the expression of a directive, and ends with it
    bool expansionOff = false;  // the next name is the operand of `defined`

    std::unordered_set<std::string> included;  // by their paths as opened
    std::set<FileId> filesRead;
    i64 budget = 0;         // see pp_charge
    i64 markersEchoed = 0;  // by pp_echoPosition
};

constexpr int kEndOfInput = -1;

// Defines __LINE__, __FILE__, __DATE__ and __TIME__, and loads the character set if the dialect has one.
void pp_init(FrontEnd& fe);

// Reads the source file and makes it the input.
SystemError pp_openSource(FrontEnd& fe, std::string_view path);

// Starts the unit at line 1 and defines the macros of the platform. The program then reads the first token.
void pp_resetUnit(FrontEnd& fe);

inline std::string_view pp_currentFile(const Preprocessor& pp) { return pp.fileName; }

inline i32 pp_currentLine(const Preprocessor& pp) { return pp.line; }

// The line that a message and __LINE__ name: while a directive runs, the line of its "#", however far it has read on;
// else the current one.
inline i32 pp_messageLine(const Preprocessor& pp) { return pp.directiveLine.value_or(pp.line); }

inline bool pp_inIncludedFile(const Preprocessor& pp) { return pp.files.size() > 1; }

// Whether the input is a file, not a macro's text or a directive's.
inline bool pp_inFile(const Preprocessor& pp) { return pp.expansions.empty() && !pp.inCondition; }

// Leaves a text that is used up for the one around it. False at the end of the input.
bool pp_leaveText(FrontEnd& fe);

// Whether the next character is the "#" of a directive: one in the first column of a file.
bool pp_atDirective(const Preprocessor& pp);

enum class Directives : u8 { Run, AreText };

// The next character, or kEndOfInput. It is looked for beyond the end of a macro or file, and beyond directives.
int pp_peekChar(FrontEnd& fe, Directives directives = Directives::Run);
int pp_readChar(FrontEnd& fe, Directives directives = Directives::Run);

// `argument` is a file name in angle brackets or double quotes.
void pp_include(FrontEnd& fe, std::string_view argument);

// With -p: says where the text that follows comes from, in a line of its own.
void pp_echoPosition(FrontEnd& fe);

// With -p: ends as many lines as were read since `firstLine` and echoed nothing, or says where the text that follows
// comes from when they are many.
void pp_echoLinesSince(FrontEnd& fe, i32 firstLine);

// Counts text that is read again: an expansion, or a file included anew. It may come to many times the size of the
// source, but macros or includes that multiply without end are a fatal error.
void pp_charge(Preprocessor& pp, size_t bytes);

}  // namespace qrx
