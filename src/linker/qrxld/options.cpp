/*
 * Turns the words of the command line into a LinkOptions. qrxld_parseOptions takes them in order
 * and sends those with a dash to parseOption, which picks a parser by the first letter; the others
 * become inputs. Most faults end in refuse, which prints the complaint and then leaves through
 * qrxld_usage, so the parsers need no error result. The inputs from QRXLD_STDLIB are added by a
 * separate call to qrxld_addStdLibs, which works on options that are already parsed.
 */
#include "linker/qrxld/options.h"

#include "tools/file_spec.h"
#include "tools/str_util.h"
#include "tools/tool_msg.h"

namespace qrx::ld {

namespace {

constexpr size_t kMaxTaskIdLength = 15;

constexpr std::string_view kUsage = "\nUsage:  qrxld [-flags] files\n\n"
                                    "-afile       Set name of application file\n"
                                    "-cs[options] Control usage of common stack\n"
                                    "             Examples: -cs -cson -csoff\n"
                                    "-efileName   Specify exported symbols\n"
                                    "-g[options]  Provide information for debugger\n"
                                    "             Examples: -g -gn -go -gd\n"
                                    "-m[options]  Request load map and specify options\n"
                                    "             Examples: -ml -m -mn -mnl\n"
                                    "-r-          Turn off automatic resource conversion\n"
                                    "-snumber     Specifies run-time stack size\n"
                                    "-ttaskID     Specifies runtime task ID\n"
                                    "-v           Verbose: show progress of linker\n\n"
                                    "@file-name specifies that the named file \n"
                                    "contains command line arguments.\n\n";

// Does not return, so callers go on as if the check had passed. The format has to bring its own
// line end.
template <typename... Values>
[[noreturn]] void refuse(std::string_view format, const Values&... values) {
    toolMsg_printErr(format, values...);
    qrxld_usage();
}

std::string required(std::string_view value, std::string_view complaint) {
    if (value.empty()) refuse(complaint);
    return std::string(value);
}

// The value is what follows the c: -cs arrives as "s" and -csoff as "soff".
bool parseCommonStack(std::string_view value) {
    if (value != "s" && value != "son" && value != "soff") refuse("Expected \"cs\", \"cson\", or \"csoff\".\n");
    return value != "soff";
}

DebugLevel parseDebugLevel(std::string_view value) {
    // Only the first letter counts, in either case. A bare -g means Full, whereas leaving the
    // option out keeps the Reduced of LinkOptions.
    switch (value.empty() ? 'D' : strUtil_toUpper(value.front())) {
    case 'D': return DebugLevel::Full;
    case 'N': return DebugLevel::Reduced;
    case 'O': return DebugLevel::None;
    default: qrxld_usage();
    }
}

// Flags are only ever set here, so repeated options add up: -ml -mn asks for the same lists as
// -mnl. A bare -m sets just wanted.
void parseMap(MapOptions& map, std::string_view letters) {
    map.wanted = true;
    for (const char letter : letters) {
        if (letter != 'l' && letter != 'n') refuse("Invalid option for map: %c\n", letter);
        (letter == 'l' ? map.byLocation : map.byName) = true;
    }
}

void parseStackSize(LinkOptions& options, std::string_view value) {
    // A value without a number counts as 0 and so falls to the warning. The comparison is signed,
    // so that a negative number is refused too and not taken for a huge unsigned one. 1000 is
    // accepted; 999 leaves stackSize as it was.
    if (const i32 size = strUtil_leadingInteger(value).value_or(0); size >= i32{kMinimumStackSize}) {
        options.stackSize = size;
    } else {
        toolMsg_printErr("Warning: Stack must be at least 1000 bytes.\nStack size parameter was ignored.\n");
    }
}

std::string parseTaskId(std::string_view value) {
    if (value.size() > kMaxTaskIdLength) refuse("The task ID must be smaller than 16 characters.\n");
    return strUtil_upper(required(value, "A task ID must follow -t.\n"));
}

void parseExportSpec(LinkOptions& options, std::string_view value) {
    // A second -e is refused, unlike a second -a or -t, which replaces the first.
    if (!options.exportSpec.empty()) refuse("'%s' previously named as the export specification.\n", options.exportSpec);
    options.exportSpec = required(value, "Expected name of file after -e.\n");
}

// `option` is the word without its dash.
void parseOption(LinkOptions& options, std::string_view option) {
    // For a lone dash the word is empty, and so are letter and value; the '\0' below then leads to
    // the default case.
    const std::string_view letter = option.substr(0, 1);
    const std::string_view value = option.substr(letter.size());
    switch (letter.empty() ? '\0' : letter.front()) {
    case 'a': options.outputName = required(value, "Expected name of application after -a.\n"); break;
    case 'c': options.commonStack = parseCommonStack(value); break;
    case 'e': parseExportSpec(options, value); break;
    case 'g': options.debugLevel = parseDebugLevel(value); break;
    case 'm': parseMap(options.map, value); break;
    // Just a dash after the r turns conversion off; -r with anything else, or nothing, turns it
    // on.
    case 'r': options.convertResources = !value.starts_with('-'); break;
    case 's': parseStackSize(options, value); break;
    case 't': options.taskId = parseTaskId(value); break;
    // Adds the length of the word, letter included: -v counts 1 and -vvv counts 3, the same as -v
    // given three times.
    case 'v': options.verbosity += option.size(); break;
    default: refuse("Unknown switch %c\n", letter);
    }
}

}  // namespace

LinkOptions qrxld_parseOptions(std::span<const std::string> words) {
    LinkOptions options;
    for (std::string_view word : words) {
        if (strUtil_consume(word, "-")) {
            parseOption(options, word);
        } else if (fileSpec_beginsLikeName(word)) {
            qrxld_addInput(options, word);
        } else {
            refuse("%s not recognized.\n", word);
        }
    }
    // Checked after the last word, since options and inputs may come in any order. Names from
    // QRXLD_STDLIB do not count, as they are added to the result later.
    if (options.inputs.empty()) refuse("An input file name must be specified.\n");
    return options;
}

void qrxld_addInput(LinkOptions& options, std::string_view name) {
    options.inputs.push_back(fileSpec_withDefaultExtension(name, ".qo"));
}

void qrxld_addStdLibs(LinkOptions& options) {
    const std::string names = process_variable("QRXLD_STDLIB").value_or("");
    // rest is a view of names, which therefore has to outlive the loop. Each round skips blanks
    // and then takes one name off the front, so "x  y" adds two inputs, behind those already
    // there. A variable that is unset or blank adds none.
    for (std::string_view rest = names; !(rest = strUtil_skipBlanks(rest)).empty();) {
        const std::string_view name = strUtil_takeWhile(rest, [](char c) { return !strUtil_isBlank(c); });
        if (options.verbosity > 0) toolMsg_printOut("adding %s to the list of input files\n", name);
        qrxld_addInput(options, name);
    }
}

void qrxld_usage() { toolMsg_giveUp(kUsage); }

}  // namespace qrx::ld
