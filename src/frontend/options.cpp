/*
 * Applies one shared option word to fe.options, except that a macro definition goes straight to
 * the preprocessor. Values that may stand in the next word are pulled from the walk, which moves
 * it on.
 */
#include "frontend/options.h"

#include "frontend/front_end.h"
#include "tools/str_util.h"

namespace qrx {

namespace {

// definition: name [ '=' body ]
OptionResult defineMacro(FrontEnd& fe, std::string_view definition) {
    // "-dSIZE=3" arrives as "SIZE=3": the name is SIZE, and `definition` is left holding the body,
    // 3.
    const std::string_view name = strUtil_splitAt(definition, '=');
    if (name.empty()) return OptionResult::NoMacroName;
    pp_define(fe, name, definition);
    return OptionResult::Taken;
}

// A later -o replaces an earlier one.
OptionResult nameOutput(SourceOptions& options, std::optional<std::string_view> name) {
    if (!name || name->empty()) return OptionResult::NoOutputName;
    options.outputPath = *name;
    return OptionResult::Taken;
}

// Without a value nothing is added, and the option still counts as taken.
void addDirectory(std::vector<std::string>& directories, std::optional<std::string_view> directory) {
    if (directory) directories.emplace_back(*directory);
}

// With Letters, flags are only ever switched on: "-p" echoes, "-pi" traces and "-pip" does both.
// With Exclusive, "-pi" after "-p" ends the echo.
void chooseEcho(SourceOptions& options, std::string_view letters, EchoSyntax syntax) {
    if (syntax == EchoSyntax::Exclusive) {
        options.traceIncludes |= letters.starts_with('i');
        options.echo = !letters.starts_with('i');
    } else {
        options.traceIncludes |= letters.find('i') != std::string_view::npos;
        options.echo |= letters.empty() || letters.find('p') != std::string_view::npos;
    }
}

}  // namespace

OptionResult options_apply(FrontEnd& fe, std::string_view option, OptionWalk& walk, EchoSyntax echoSyntax) {
    SourceOptions& options = fe.options;
    const std::string_view rest = options_rest(option);
    switch (options_letter(option)) {
    case 'd': return defineMacro(fe, rest);
    case 'o': return nameOutput(options, walk.takeValue(rest));
    case 'i': addDirectory(options.includeDirectories, walk.takeValue(rest)); break;
    case 't': addDirectory(options.translateDirectories, walk.takeValue(rest)); break;
    case 'p': chooseEcho(options, rest, echoSyntax); break;
    case 'v': options.verbose = true; break;
    case 'z':
        // Tested before anything is changed, so the program can still interpret another -z itself.
        if (!rest.starts_with('i')) return OptionResult::NotShared;
        options.includeAgain = true;
        break;
    default: return OptionResult::NotShared;
    }
    return OptionResult::Taken;
}

}  // namespace qrx
