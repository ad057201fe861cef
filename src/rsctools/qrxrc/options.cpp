/*
 * Turns the words of the command line into the compiler's options in one walk from left to right.
 * Words without a dash name the source, the compiler's own switches are tested by prefix, and what
 * remains goes to the option code shared with the front end, which keeps its results in the front
 * end's own options. The output and header paths are settled after the walk, because their
 * defaults are built from the input name and that may follow the switches. A complaint about the
 * command line prints the usage and does not return, except that an unknown format is just
 * reported.
 */
#include "rsctools/qrxrc/options.h"

#include "frontend/front_end.h"
#include "rsc/format.h"
#include "tools/file_spec.h"
#include "tools/tool_msg.h"

namespace qrx::rc {

namespace {

constexpr std::string_view kUsage = "\n"
                                    "usage: qrxrc [-flags] file\n"
                                    "\n"
                                    "-c                Suppress generation of \"root\" level CMD_ macros when\n"
                                    "\t    \t   subcommands are required (REQ in command tables).\n"
                                    "\t    \t   This only applies when the \"-h\" option is specified.\n"
                                    "-d<name>=<value>  Define a flag for the preprocessor.\n"
                                    "-f                Specify resource file format:\n"
                                    "                  Examples: -ftarskel, -fhp700, -fmac, -fpc, -fsparc\n"
                                    "                            -f4x specifies V4 compatibility\n"
                                    "-h                Directs the compiler to generate a header\n"
                                    "                  file from the first command table in the\n"
                                    "                  resource file.\n"
                                    "-ho<filename>     Same as \"-h\" except \"-ho\" generates\n"
                                    "                  a header file called <filename>.\n"
                                    "-idir             Search this directory for included files.\n"
                                    "-ofile            Set name of output file.\n"
                                    "-p                Display preprocessed output.\n"
                                    "-pi               Trace #include statements.\n"
                                    "-r                Generate a data definition resource for each\n"
                                    "                  resourceclass. Normally, data definitions are\n"
                                    "                  only generated when resources are declared.\n"
                                    "-t                Search this directory for #pragma Translate resource.\n"
                                    "-v                Verbose: show progress of compiler.\n";

// The comparison is exact, so "USER" is passed over while "USER.r" is taken as an input name.
constexpr std::string_view kIgnoredWord = "USER";

// Without a complaint the usage is printed alone. Callers rely on this not returning: code after a
// call may assume that the tested condition holds.
[[noreturn]] void qrxrc_usage(std::string_view complaint = {}) { toolMsg_giveUp("%s%s", complaint, kUsage); }

// A letter outside ASCII is a letter too.
bool canBeginPath(char c) {
    // The cast makes bytes from 0x80 up negative: 0xE9 becomes -23 and is accepted, whatever the
    // signedness of char.
    return strUtil_isLetterOrDigit(c) || path_isSeparator(c) || c == ':' || c == '.' || static_cast<i8>(c) < 0;
}

// The test for an empty word must come first, since front() needs at least one character. A
// non-empty inputPath doubles as the mark that a source has been named, so a second name ends the
// program.
void qrxrc_setInputName(Options& options, std::string_view word) {
    if (word.empty() || !canBeginPath(word.front())) qrxrc_usage(text_format("%s not recognized.\n", word));
    if (!options.inputPath.empty()) {
        qrxrc_usage(text_format("%s\n1st file -> (%s)\nextraneous file -> (%s)\n",
                                "more than one input file not supported.", options.inputPath, word));
    }
    options.inputPath = fileSpec_withDefaultExtension(word, ".r");
}

// The first format whose name begins with `prefix`.
void selectFormat(FrontEnd& fe, Options& options, std::string_view prefix) {
    // Table order decides between names that share a prefix, and an empty prefix, from a bare
    // "-f", matches the first row. The front end gets the whole platform while the options keep
    // its id. If no row matches, the id set before stays in force and parsing goes on.
    for (const DataFormatRow& row : dataFmt_table()) {
        if (!row.name.starts_with(prefix)) continue;
        dataProps_loadPlatform(fe, row.format);
        options.format = row.format.id;
        return;
    }
    toolMsg_printErr("Unknown platform %s\n", prefix);
}

void applySharedOption(FrontEnd& fe, std::string_view option, OptionWalk& walk) {
    // No case runs into the next: one returns and the others end in a call that does not return.
    switch (options_apply(fe, option, walk, EchoSyntax::Exclusive)) {
    case OptionResult::Taken: return;
    case OptionResult::NotShared: qrxrc_usage(text_format("Unknown switch %c\n", options_letter(option)));
    case OptionResult::NoMacroName: qrxrc_usage();
    case OptionResult::NoOutputName: qrxrc_usage("Expected name of output resource file after -o.\n");
    }
}

}  // namespace

Options qrxrc_parseOptions(FrontEnd& fe, std::span<const std::string> words) {
    Options options;
    bool wantsHeader = false;
    for (OptionWalk walk(words); !walk.atEnd();) {
        const std::string_view word = walk.takeWord();
        // A second view of the word, because strUtil_consume cuts the prefix off the view it is
        // given: "-fmac" leaves "mac" for selectFormat. The tests on the uncut word are
        // unaffected.
        std::string_view rest = word;
        if (!word.starts_with('-')) {
            if (word != kIgnoredWord) qrxrc_setInputName(options, word);
        } else if (word.starts_with("-c")) {
            options.suppressRequiredCommands = true;
        } else if (strUtil_consume(rest, "-f")) {
            selectFormat(fe, options, rest);
        } else if (word.starts_with("-h")) {
            wantsHeader = true;
            // A missing name leaves headerPath empty, and the default below then applies just as
            // for a plain "-h". A plain "-h" after "-ho" does not clear the name already given.
            if (strUtil_consume(rest, "-ho")) options.headerPath = walk.takeValue(rest).value_or("");
        } else if (word.starts_with("-r")) {
            options.defineEveryClass = true;
        } else if (word.starts_with("-zs")) {
            // Must be tested before the last branch, which would hand the word to the shared
            // options. Words that begin with "-s" or "-w" are accepted there without effect.
            options.definitionsAsText = true;
        } else if (!word.starts_with("-s") && !word.starts_with("-w")) {
            applySharedOption(fe, word, walk);
        }
    }
    if (options.inputPath.empty()) qrxrc_usage("An input file name must be specified.\n");

    // An output name given on the command line was stored in the front end's options by
    // applySharedOption, so it is fetched from there once the walk is over.
    options.outputPath = fe.options.outputPath;
    if (options.outputPath.empty()) options.outputPath = fileSpec_withExtension(options.inputPath, kRscExtension);
    // headerPath is set under "-h" alone, so later code can take an empty path to mean that no
    // header is wanted.
    if (wantsHeader && options.headerPath.empty()) options.headerPath = fileSpec_withExtension(options.inputPath, ".h");
    return options;
}

}  // namespace qrx::rc
