/*
 * Prints errors and warnings and decides which of them to hold back. The levelled reports compare
 * the level already reached with what they tolerate, raise it, and hand what is left to
 * diag_error, which counts, marks the run as failed and prints. Warnings go straight to the
 * printer and never raise the level. Each decision is left in lastSuppressed, which diag_followUp
 * reads, so a follow-up must come directly after its message.
 */
#include "frontend/diagnostics.h"

#include <algorithm>

#include "frontend/front_end.h"
#include "tools/tool_msg.h"

namespace qrx {

namespace {

// One more than this is still printed.
constexpr i32 kErrorLimit = 50;

// The form of a message, of file, line and text, and the environment variable that can replace it.
struct Template {
    std::string_view variable;
    std::string_view standard;
};

constexpr Template kErrorTemplate{"WXTTOOLS_ERROR", "%s(%d): %s"};
constexpr Template kWarningTemplate{"WXTTOOLS_WARN", "%s(%d) : warning: %s"};

void print(FrontEnd& fe, const Template& form, i32 line, std::string_view text) {
    if (fe.diag.progressColumn != 0) toolMsg_printOut("\n");
    fe.diag.progressColumn = 0;

    const std::optional<std::string> replacement = process_variable(form.variable);
    // The arguments stay file, line and text, so a replacement is used only if its conversions
    // match those of the standard form.
    const bool replaced = replacement && text_sameConversions(form.standard, *replacement);
    toolMsg_printOut(replaced ? *replacement : form.standard, fe.pp.fileName, line, text);
    toolMsg_printOut("\n");
}

// Reports an error, unless there has already been one above `tolerated`.
void reportAtLevel(FrontEnd& fe, std::string_view text, SuppressionLevel level, SuppressionLevel tolerated) {
    Diagnostics& diag = fe.diag;
    // Decided before the level is raised, or a report would hide itself. After a semantic error,
    // another semantic one still prints (2 > 2 is false), but a level 1 report does not (2 > 0).
    diag.lastSuppressed = diag.level > tolerated;
    diag.level = std::max(diag.level, level);
    if (!diag.lastSuppressed) diag_error(fe, text);
}

}  // namespace

void diag_error(FrontEnd& fe, std::string_view text) {
    if (fe.diag.errorCount++ > kErrorLimit) tool_fatalAtLine("Exceeded limit for errors.");
    fe.diag.failed = true;
    print(fe, kErrorTemplate, pp_messageLine(fe.pp), text);
}

void diag_warning(FrontEnd& fe, std::string_view text) {
    fe.diag.lastSuppressed = fe.diag.level != SuppressionLevel::None;
    if (!fe.diag.lastSuppressed) print(fe, kWarningTemplate, pp_messageLine(fe.pp), text);
}

void diag_reportLevel1(FrontEnd& fe, std::string_view text) {
    reportAtLevel(fe, text, SuppressionLevel::Consequential, SuppressionLevel::None);
}

void diag_reportLevel2(FrontEnd& fe, std::string_view text) {
    reportAtLevel(fe, text, SuppressionLevel::Semantic, SuppressionLevel::Semantic);
}

void diag_reportLevel3(FrontEnd& fe, std::string_view text) {
    reportAtLevel(fe, text, SuppressionLevel::Syntax, SuppressionLevel::Syntax);
}

void diag_reportByControl(FrontEnd& fe, std::string_view text, WarningControl control) {
    switch (control) {
    case WarningControl::Ignore: break;
    case WarningControl::Warn: diag_warning(fe, text); break;
    case WarningControl::Error: diag_reportLevel2(fe, text); break;
    }
}

void diag_followUp(FrontEnd& fe, std::string_view text) {
    if (!fe.diag.lastSuppressed) toolMsg_printOut("%s", text);
}

void diag_notSupported(FrontEnd& fe) {
    diag_reportLevel3(fe, text_format("%s not supported", fe.dialect.spelling(fe.token.code)));
}

void diag_progressMark(FrontEnd& fe) {
    if (!fe.options.verbose) return;
    // The name is printed again only when the file changes, so later marks in the same file just
    // add "#".
    if (fe.diag.progressFile != fe.pp.fileName) toolMsg_printOut("\n%s: ", fe.pp.fileName);
    fe.diag.progressFile = fe.pp.fileName;
    ++fe.diag.progressColumn;
    toolMsg_printOut("#");
    // No newline follows a mark, so it is flushed to show at once.
    toolMsg_flush();
}

}  // namespace qrx
