#include "frontend/pragmas.h"

#include <algorithm>
#include <numeric>

#include "frontend/directives.h"
#include "frontend/front_end.h"
#include "rsc/files.h"
#include "rsc/load.h"
#include "tools/file_spec.h"
#include "tools/str_util.h"
#include "tools/tool_msg.h"

namespace qrx {

namespace {

// A push beyond this depth is refused with a warning.
constexpr size_t kMaxPushedLevels = 10;

constexpr u32 kTranslationType = fourCC("CXlt");
constexpr i32 kTranslationId = -1;

// Takes the first word off a text, with the white space around it.
std::string_view takeWord(std::string_view& text) {
    text = strUtil_skipSpace(text);
    const std::string_view word = strUtil_takeWhile(text, [](char c) { return !strUtil_isSpace(c); });
    text = strUtil_skipSpace(text);
    return word;
}

// Warnings.

std::optional<WarningControl> levelNamed(std::string_view word) {
    if (strUtil_equalNoCase(word, "ignore")) return WarningControl::Ignore;
    if (strUtil_equalNoCase(word, "warn")) return WarningControl::Warn;
    if (strUtil_equalNoCase(word, "error")) return WarningControl::Error;
    return std::nullopt;
}

// Saves the current level and leaves it in force; the caller sets the new one.
void pushLevel(FrontEnd& fe, WarningSetting& setting) {
    if (setting.pushed.size() == kMaxPushedLevels) return diag_warning(fe, "Cannot push, too many pushed already");
    setting.pushed.push_back(setting.level);
}

// With nothing pushed, the level stays as it is.
void popLevel(FrontEnd& fe, WarningSetting& setting) {
    if (setting.pushed.empty()) return diag_warning(fe, "cannot pop, nothing is pushed");
    setting.level = setting.pushed.back();
    setting.pushed.pop_back();
}

template <WarningSetting PragmaSettings::*setting>
void controlWarning(FrontEnd& fe, std::string_view argument) {
    pragma_warningLevel(fe, argument, fe.pragmas.*setting);
}

// Sets the level directly and leaves the pushed levels alone, so a later pop still restores what
// was saved.
template <WarningSetting PragmaSettings::*setting, WarningControl level>
void switchWarning(FrontEnd& fe, std::string_view /*argument*/) {
    (fe.pragmas.*setting).level = level;
}

// One warning name is accepted, and its case matters, unlike that of the level words.
template <WarningControl level>
void switchNamedWarning(FrontEnd& fe, std::string_view argument) {
    if (takeWord(argument) != "pointerCompatibility") return diag_warning(fe, "Unknown warning name");
    fe.pragmas.incompatiblePointers.level = level;
}

// The module.

void resourceId(FrontEnd& fe, std::string_view argument) {
    if (fe.pragmas.resourceId != kUnsetResourceId) return diag_error(fe, "Resource ID previously assigned.");
    if (argument.empty()) return diag_error(fe, "Integer resource ID expected.");
    fe.pragmas.resourceId = pp_evalCondition(fe, argument);
}

// argument: expression [ ':' expression [ ':' expression ] ]
void version(FrontEnd& fe, std::string_view argument) {
    // A second version is reported as an error but still replaces the first.
    if (const std::optional<PragmaVersion> old = fe.pragmas.version) {
        diag_error(fe, text_format("Version previously defined as %x:%x:%x:%x", old->first, old->second,
                                   static_cast<u8>(old->third), old->third >> 8));
    }
    // Makes the argument the input that evaluate and accept read from, so it has to live until the
    // last part is parsed.
    ConditionScope numbers(fe, argument);
    // Parts are cut to their field's width: 300 is stored here as 44, while the third part keeps
    // 16 bits.
    PragmaVersion parsed{static_cast<u8>(numbers.evaluate())};
    if (fe.accept(TokenCode::Colon)) parsed.second = static_cast<u8>(numbers.evaluate());
    if (fe.accept(TokenCode::Colon)) parsed.third = static_cast<u16>(numbers.evaluate());
    fe.pragmas.version = parsed;
}

void unsignedDivide(FrontEnd& fe, std::string_view argument) {
    const std::string_view word = takeWord(argument);
    // No argument turns the setting off again; a word other than this one brings a warning.
    if (word == "enabled") {
        fe.pragmas.unsignedDivide = true;
    } else {
        diag_warning(fe, text_format("pragma unsignedDivide: expected \"enabled\", got \"%s\"", word));
    }
}

// Names.

// argument: [ '(' ] name { [ ',' ] name }
void pointerToNative(FrontEnd& fe, std::string_view argument) {
    // The parenthesis is optional. For "(A, B)" the loop marks A, skips the comma and the blank,
    // marks B, and stops at ")" because that is no letter.
    strUtil_consume(argument, "(");
    for (;;) {
        strUtil_takeWhile(argument, [](char c) { return strUtil_isBlank(c) || c == ','; });
        if (argument.empty() || !strUtil_isLetter(argument.front())) return;
        pragma_markNativeFunctionPointer(fe, strUtil_takeWhile(argument, strUtil_isIdentChar));
    }
}

void removeBuiltin(FrontEnd& fe, std::string_view name) {
    SymbolEntry* const symbol = nameHash_find(fe.symbols, name);
    // The builtin must be the symbol's current declaration. If another one shadows it, the answer
    // is "not found".
    if (!symbol || !symbol->declaration || symbol->declaration->storage != Storage::Builtin) {
        return diag_warning(fe, text_format("builtin (%s) not found", name));
    }
    // Takes the builtin off the chain, so whatever it shadowed, or nothing, becomes the current
    // declaration. Success is announced as a warning too.
    symbol->declaration = symbol->declaration->shadowed;
    diag_warning(fe, text_format("builtin (%s) was removed", name));
}

// Files.

// False if there is no resource file of that name.
bool loadTranslation(FrontEnd& fe, std::string_view name) {
    // False makes translate try its next directory.
    const Result<std::string> path = rsc_findFile(name);
    if (!path) return false;
    frontEnd_noteInput(fe, *path);
    const OpenRscFile file(rsc_openPath(*path, kRscRead));
    if (!file.isOpen()) return false;

    // Once the file is open the search is over. A file without the resource brings warnings and
    // returns true, and no table is set.
    if (const Result<RscData> bytes = rsc_load(file.handle(), kTranslationType, kTranslationId)) {
        // The characters that a short table does not reach stay as they are.
        TranslationTable& table = fe.pragmas.translation.emplace();
        // Starts from the identity, then overlays what was loaded. If the resource holds 128
        // bytes, entries 0 to 127 come from it and entry 128 stays 128. A longer resource is cut
        // to the table's size.
        std::iota(table.begin(), table.end(), u8{0});
        std::copy_n(bytes->begin(), std::min(bytes->size(), table.size()), table.begin());
    } else {
        pragma_warnIgnored(fe, "Cannot load character translate table.");
    }
    return true;
}

// argument: '"' file '"'
void translate(FrontEnd& fe, std::string_view argument) {
    fe.pragmas.translation.reset();
    if (!strUtil_consume(argument, "\"")) return pragma_warnIgnored(fe, "Translation file name expected.");
    // The last quote closes the name, so the name may hold quotes itself; text after that quote is
    // ignored.
    const size_t closer = argument.rfind('"');
    if (closer == std::string_view::npos) return pragma_warnIgnored(fe, "Translation file name expected in quotes.");

    const std::string_view name = argument.substr(0, closer);
    // The name is tried as written, then in each -t directory in the order given. `path` keeps the
    // latest attempt, which is the one the fatal message shows.
    std::string path(name);
    if (loadTranslation(fe, path)) return;
    for (const std::string& directory : fe.options.translateDirectories) {
        path = path_join(directory, name);
        if (loadTranslation(fe, path)) return;
    }
    tool_fatalAtLine(text_format("Cannot load translation resource file:\n%s.", path));
}

void reportUnwritable(FrontEnd& fe, std::string_view path, SystemError error) {
    toolMsg_printErr("Error opening interface file.: %s\n", error.text());
    diag_error(fe, text_format("Could not open %s\n", path));
}

// The header lies beside the file being read. Neither its name nor a #line can lead it to another directory.
std::string headerPath(const Preprocessor& pp, std::string_view baseName) {
    // The directory comes from the innermost open file, and the base name is stripped of its own
    // directory. While src/a.c is read, a base name of "../x" gives src/x.h.
    const std::string_view source = pp.files.empty() ? pp.fileName : pp.files.back().path;
    const std::string name = fileSpec_withExtension(path_fileName(baseName.empty() ? pp.fileName : baseName), ".h");
    return path_join(path_directory(source), name);
}

// argument: class [ base-name ]
void dumpInterface(FrontEnd& fe, std::string_view argument) {
    const std::string_view className = takeWord(argument);
    if (className.empty()) return diag_error(fe, "Class name expected.");

    const std::string path = headerPath(fe.pp, takeWord(argument));
    OutputFile header;
    if (const SystemError error = header.open(path, OutputKind::Copy)) return reportUnwritable(fe, path, error);

    // After an error a header that exists stays as it is.
    const std::optional<std::string> text = fe.backEnd.dumpInterface(className);
    // Leaves before the commit. If there is no header yet, the code goes on and commits an empty
    // one.
    if (!text && path_exists(path)) return;
    frontEnd_refuseInput(fe, path);
    SystemError error = text ? header.file().write(bytesOfText(*text)).error : SystemError();
    // A failed write must not be committed; either error is reported below.
    if (!error) error = header.commit();
    if (error) reportUnwritable(fe, path, error);
}

void ignore(FrontEnd& /*fe*/, std::string_view /*argument*/) {}

struct PragmaRow {
    std::string_view name;
    Pragma pragma;
    void (*run)(FrontEnd& fe, std::string_view argument);
};

using Settings = PragmaSettings;
using enum Pragma;
using enum WarningControl;

// Several names share one setting: noDeclOn, noDeclOff and undeclaredFunction all act on
// `undeclaredFunction`, and the last of them can also push and pop.
constexpr PragmaRow kPragmas[] = {
    {"qrxWarningsOn", QrxWarningsOn, switchNamedWarning<Warn>},
    {"qrxWarningsOff", QrxWarningsOff, switchNamedWarning<Ignore>},
    {"noAnsiDeclOn", NoAnsiDeclOn, switchWarning<&Settings::noAnsiDeclaration, Warn>},
    {"noAnsiDeclOff", NoAnsiDeclOff, switchWarning<&Settings::noAnsiDeclaration, Ignore>},
    {"noDeclOn", NoDeclOn, switchWarning<&Settings::undeclaredFunction, Warn>},
    {"noDeclOff", NoDeclOff, switchWarning<&Settings::undeclaredFunction, Ignore>},
    {"resourceID", ResourceId, resourceId},
    {"Version", Version, version},
    {"Ident", Ident, ignore},
    {"translate", Translate, translate},
    {"alias", Alias, ignore},
    {"pointerToNative", PointerToNative, pointerToNative},
    {"wxtOnlyOn", WxtOnlyOn, ignore},
    {"wxtOnlyOff", WxtOnlyOff, ignore},
    {"removeBlt", RemoveBlt, removeBuiltin},
    {"unsignedDivide", UnsignedDivide, unsignedDivide},
    {"options", Options, ignore},
    {"suppressREQCmds", SuppressReqCmds, ignore},
    {"dumpOqrxInterface", DumpOqrxInterface, dumpInterface},
    {"incompatiblePointerParameters", IncompatiblePointerParameters,
     controlWarning<&Settings::incompatiblePointerParameters>},
    {"incompatiblePointers", IncompatiblePointers, controlWarning<&Settings::incompatiblePointers>},
    {"incompatibleReturn", IncompatibleReturn, controlWarning<&Settings::incompatibleReturn>},
    {"undeclaredFunction", UndeclaredFunction, controlWarning<&Settings::undeclaredFunction>},
    {"noAnsiDeclaration", NoAnsiDeclaration, controlWarning<&Settings::noAnsiDeclaration>},
    {"noReturnStatement", NoReturnStatement, controlWarning<&Settings::noReturnStatement>},
};

}  // namespace

void pragma_dispatch(FrontEnd& fe, std::string_view text) {
    std::string_view argument = strUtil_trim(text);
    const std::string_view word = takeWord(argument);
    if (word.empty()) return;

    if (const PragmaRow* row = pragma_searchTable<PragmaRow>(kPragmas, word)) {
        // The dialect is asked first, and its true answer keeps the row's handler from running.
        if (!fe.dialect.takePragma(fe, row->pragma, argument)) row->run(fe, argument);
    } else if (dataProps_runPragma(fe, word, argument)) {
        return;
    } else if (const DataFormatRow* format = pragma_searchTable(dataFmt_table(), word)) {
        fe.dialect.selectDataFormat(fe, format->format);
    } else {
        diag_warning(fe, "pragma not recognized.");
    }
}

// "warn" sets the level, "push warn" saves the old level first, and "pop" restores the saved one.
// "push" by itself is refused, since it is neither a level nor "pop".
void pragma_warningLevel(FrontEnd& fe, std::string_view text, WarningSetting& setting) {
    strUtil_consume(text, "=");
    std::string_view word = takeWord(text);
    const bool pushes = !text.empty();
    if (pushes) {
        if (!strUtil_equalNoCase(word, "push")) return diag_warning(fe, "Expected \"push\".");
        // The whole remainder has to be one word, so "push warn x" is refused.
        word = text;
    }
    const std::optional<WarningControl> level = levelNamed(word);
    if (!level && !strUtil_equalNoCase(word, "pop")) {
        return diag_warning(fe, "Expected \"pop\", \"ignore\", \"warn\", or \"error\"");
    }
    // Comes after the words are checked, so a misspelt level pushes nothing. "push pop" saves a
    // level and then restores it.
    if (pushes) pushLevel(fe, setting);
    if (!level) return popLevel(fe, setting);
    setting.level = *level;
}

void pragma_markNativeFunctionPointer(FrontEnd& fe, std::string_view typedefName) {
    const Declaration* const declaration = lex_symLookup(fe, typedefName).declaration;
    if (!declaration || declaration->kind != DeclKind::Typedef) {
        return diag_reportLevel2(fe, text_format("'%s': expected a typedef", typedefName));
    }
    const TypeRecord& type = *declaration->type;
    if (!type_isPointer(type.code) || type.target->code != TypeCode::Function) {
        return diag_reportLevel2(fe, text_format("'%s': expected a function-pointer typedef", typedefName));
    }
    // The mark is put on the function type that the typedef points to, not on the typedef, so it
    // shows wherever that same type record is used.
    type.target->native = true;
}

void pragma_warnIgnored(FrontEnd& fe, std::string_view reason) {
    diag_warning(fe, reason);
    diag_warning(fe, "#pragma directive ignored.");
}

}  // namespace qrx
