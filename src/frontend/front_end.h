// The state of one run of the front end, which the compiler, the resource compiler and the type generator share.
//
//     FrontEnd fe(dialect, backEnd);
//     return tool_run(fe, [&] {
//         frontEnd_start(fe);
//         ...  // options_apply for each option
//         if (SystemError error = pp_openSource(fe, source)) ...
//         if (SystemError error = frontEnd_openOutput(fe, target)) ...
//         pp_resetUnit(fe);
//         lex_next(fe);
//         while (!fe.at(TokenCode::EndOfInput)) ...
//         ...  // fe.output.commit(), unless fe.diag.failed
//     });
#pragma once

#include <string>
#include <vector>

#include "frontend/back_end.h"
#include "frontend/data_props.h"
#include "frontend/diagnostics.h"
#include "frontend/dialect.h"
#include "frontend/lexer.h"
#include "frontend/options.h"
#include "frontend/pragmas.h"
#include "frontend/preprocessor.h"
#include "frontend/structures.h"
#include "frontend/symbols.h"
#include "frontend/tree.h"
#include "platform/output_file.h"
#include "tools/mem.h"
#include "tools/name_hash.h"

namespace qrx {

struct FrontEnd final : Tool {
    // Neither is asked anything before frontEnd_start, so both may refer to the front end.
    FrontEnd(Dialect& language, BackEnd& program) : dialect(language), backEnd(program) {}

    // The fatal route: "file(line): text" on standard error.
    void reportFatal(std::string_view text) override;

    bool at(TokenCode code) const { return token.code == code; }

    // Passes over the current token if it is `code`.
    bool accept(TokenCode code) {
        if (!at(code)) return false;
        lex_next(*this);
        return true;
    }

    Dialect& dialect;
    BackEnd& backEnd;
    SourceOptions options;

    Token token;  // the current one
    Lexer lexer;
    Preprocessor pp;
    Diagnostics diag;
    PragmaSettings pragmas;
    DataPropsState dataProps;

    Arena arena;  // names, macros, types and declarations: none is freed before the end
    NameHashTable<SymbolEntry> symbols;
    BuiltinTypes types;
    MemberIndex members;
    AggregatePairs alikeAggregates;
    ExprPool nodes;
    Scopes scopes;

    std::vector<std::string> inputs;  // every file that the run has read
    std::string outputPath;
    OutputFile output;  // removed, with any older file of its name, unless the program commits it
};

// Enters the keywords and the special macros, and sets the data properties of the kit's own platform.
void frontEnd_start(FrontEnd& fe);

// Records a file as read. The front end does so for all that it reads; the program adds its response files. If the
// file is the output too, says so and leaves the program with the file untouched.
void frontEnd_noteInput(FrontEnd& fe, std::string_view path);

// Says so and leaves the program if writing to `path` would destroy a file that has been read.
void frontEnd_refuseInput(const FrontEnd& fe, std::string_view path);

// Leaves the program, which has said that its source cannot be read. An output of an earlier run is removed.
[[noreturn]] void frontEnd_failWithoutSource(const FrontEnd& fe, std::string_view source, std::string_view output);

// Opens FrontEnd::output, which must be none of the inputs.
SystemError frontEnd_openOutput(FrontEnd& fe, std::string_view path);

}  // namespace qrx
