#include "rsctools/qrxra/options.h"

#include "platform/path.h"
#include "tools/file_spec.h"
#include "tools/str_util.h"
#include "tools/tool_msg.h"

namespace qrx::ra {

namespace {

constexpr std::string_view kUsage = "\nUsage:  qrxra [-flags] files\n\n"
                                    "-f<format>  Set format of output resource file\n"
                                    "            Examples: -ftarskel, -fhp700, -fmac, -fpc, -fsparc\n"
                                    "                      -f4x specifies V4 compatibility\n"
                                    "-o<file>    Set name of output resource file\n"
                                    "-r<rscId>   Restrict input resource Id to \"rscId\"\n"
                                    "-s\"string\"  Set the output file's ident string to \"string\"\n"
                                    "-t<class>   Restrict input resourceclass to \"class\"\n"
                                    "-v          Verbose: show progress of librarian\n\n";

using Words = std::span<const std::string>;

// A name begins with a letter, a dot or a separator; a word that begins with a digit or any other byte is no name.
bool isInputName(std::string_view word) {
    if (word.empty()) return false;
    const char first = word.front();
    return strUtil_isLetter(first) || first == '.' || path_isSeparator(first);
}

[[noreturn]] void refuse(std::string_view message) { toolMsg_giveUp("%s%s", message, kUsage); }

std::string_view takeWord(Words& words) {
    const std::string_view word = words.front();
    words = words.subspan(1);
    return word;
}

// `word` is the option without its dash, and `rest` the words after it.
void takeOption(Options& options, std::string_view word, Words& rest) {
    if (strUtil_consume(word, "f")) {
        options.format = dataFmt_idOf(word);
    } else if (strUtil_consume(word, "o")) {
        options.output = word.empty() && !rest.empty() ? takeWord(rest) : word;
        if (options.output.empty()) refuse("Expected name of output resource file after -o.\n");
    } else if (strUtil_consume(word, "s")) {
        options.ident = strUtil_splitAt(word, '"');
    } else if (word.starts_with('v')) {
        options.verbose = true;
    } else {
        refuse(text_format("Unknown switch %c\n", word.empty() ? '-' : word.front()));
    }
}

}  // namespace

Options qrxra_parseOptions(const ArgVector& arguments) {
    Options options;
    for (Words words = arguments.operands(); !words.empty();) {
        const std::string_view word = takeWord(words);
        if (word == "+" || options.selection.takeOption(word)) continue;
        if (word.starts_with('-')) {
            takeOption(options, word.substr(1), words);
        } else if (isInputName(word)) {
            options.inputs.push_back(fileSpec_withDefaultExtension(word, kRscExtension));
        } else {
            toolMsg_printErr("Warning: flag \"%s\" not recognized.\n", word);
        }
    }
    if (options.inputs.empty()) refuse("At least one input file name must be specified.\n");
    if (options.output.empty()) options.output = fileSpec_withExtension(options.inputs.front(), kRscExtension);
    return options;
}

}  // namespace qrx::ra
