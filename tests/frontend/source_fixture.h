// A front end that reads texts, for the operations that no program's command line leads to.
#pragma once

#include <gtest/gtest.h>

#include "frontend/front_end.h"
#include "support/scratch.h"

namespace qrx::test {

template <typename Program = BackEnd>
class SourceFixture : public testing::Test {
protected:
    SourceFixture() { frontEnd_start(fe); }

    // Makes the first token of `text` current.
    void read(std::string_view text) {
        writeFile("t.qc", text);
        fe.pp.files.clear();
        ASSERT_FALSE(pp_openSource(fe, "t.qc"));
        lex_next(fe);
    }

    void declareAll(std::string_view text) {
        read(text);
        decl_local(fe);
        ASSERT_TRUE(fe.at(TokenCode::EndOfInput));
    }

    SymbolEntry& symbol(std::string_view name) { return lex_symLookup(fe, name); }
    TypeRecord& typeOf(std::string_view name) { return *symbol(name).declaration->type; }

    ScratchFolder folder;
    CapturedOutput output;
    Dialect dialect;
    Program program;
    FrontEnd fe{dialect, program};
};

}  // namespace qrx::test
