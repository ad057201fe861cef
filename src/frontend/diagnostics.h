// Errors and warnings with the current file and line, the error limit, the rule that keeps one mistake from drawing
// a string of messages, and the progress marks that messages must not run into.
#pragma once

#include <string>
#include <string_view>

#include "platform/integers.h"
#include "tools/tool.h"

namespace qrx {

struct FrontEnd;

enum class WarningControl : u8 { Ignore = 0, Warn = 1, Error = 2 };

// The worst error of the current full expression, statement or declaration. It hides lesser ones, and all warnings.
enum class SuppressionLevel : u8 { None = 0, Consequential = 1, Semantic = 2, Syntax = 3 };

struct Diagnostics {
    i32 errorCount = 0;
    bool failed = false;  // decides the exit status; a program may set it for an error that it prints itself
    SuppressionLevel level = SuppressionLevel::None;
    bool lastSuppressed = false;
    i32 nesting = 0;  // see NestingGuard

    i32 progressColumn = 0;         // marks on the current line of output
    std::string_view progressFile;  // the file last named before a mark
};

// Both name the current line, or the line of the directive that is running.
void diag_error(FrontEnd& fe, std::string_view text);
void diag_warning(FrontEnd& fe, std::string_view text);

void diag_reportLevel1(FrontEnd& fe, std::string_view text);  // an error that may only follow from another
void diag_reportLevel2(FrontEnd& fe, std::string_view text);  // a semantic error
void diag_reportLevel3(FrontEnd& fe, std::string_view text);  // a syntax error

// Nothing, a warning at the current line or a semantic error, as a pragma has chosen.
void diag_reportByControl(FrontEnd& fe, std::string_view text, WarningControl control);

// Prints an explanation as it stands, unless the message that it explains was suppressed.
void diag_followUp(FrontEnd& fe, std::string_view text);

// Reports the current token as not supported.
void diag_notSupported(FrontEnd& fe);

// Begins a new statement, declaration or full expression: earlier errors hide nothing from here on.
inline void diag_resetLevel(Diagnostics& diag) { diag.level = SuppressionLevel::None; }

// With -v: prints the name of the current file if it has changed, then "#".
void diag_progressMark(FrontEnd& fe);

constexpr std::string_view kNestedTooDeeply = "source is nested too deeply";

// Held by every parsing function that can come to call itself. Source that nests deeper than the stack could bear is
// a fatal error.
class NestingGuard {
public:
    static constexpr i32 kLimit = 1000;

    explicit NestingGuard(Diagnostics& diag) : nesting_(diag.nesting) {
        if (nesting_ == kLimit) tool_fatalAtLine(kNestedTooDeeply);
        ++nesting_;
    }
    ~NestingGuard() { --nesting_; }
    NestingGuard(const NestingGuard&) = delete;
    NestingGuard& operator=(const NestingGuard&) = delete;

private:
    i32& nesting_;
};

}  // namespace qrx
