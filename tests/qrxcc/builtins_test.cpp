// Rows of the kinds that the table will hold once it is filled in, and that no source can reach until then.
#include "qrxcc/builtins.h"

#include <gtest/gtest.h>

#include "qrxcc/compiler.h"
#include "support/scratch.h"

namespace qrx::cc {
namespace {

// A type in a row is a base plus 8 for each level of pointer: 1 + 2 * 8 is char **, and 4 + 8
// points to a structure.
constexpr u16 kLong = 3;
constexpr u16 kStructurePointer = 4 + 8;
constexpr u16 kCharPointerPointer = 1 + 2 * 8;

class Builtins : public testing::Test {
protected:
    Builtins() { frontEnd_start(fe); }

    Compiler compiler;
    FrontEnd& fe = compiler.fe;
};

TEST_F(Builtins, ADoubleIsOneParameterThoughItTakesTwoWords) {
    // Two bits describe each of the 6 parameter words, lowest first: 11, 00, 01, 11, 00, 10. A
    // double (11) also takes up the pair after it, which leaves four parameters: double, short,
    // double, long.
    const BuiltinRow row{300, "mixed", 0x80000000 | 0b10'00'11'01'00'11, 6, kCharPointerPointer};

    const TypeRecord& type = *builtin_defaultType(fe, row);
    std::vector<TypeCode> parameters;
    for (const ParamEntry* entry = type.params->first; entry != nullptr; entry = entry->next) {
        parameters.push_back(entry->type->code);
    }
    EXPECT_EQ(parameters, (std::vector{TypeCode::Double, TypeCode::Short, TypeCode::Double, TypeCode::Long}));
    EXPECT_EQ(type.target->target->target, &fe.types.charType);
    EXPECT_EQ(builtin_functionText(row), "char **mixed (dbl, lng, dbl, lng)");
}

TEST_F(Builtins, AStructureGetsItsDefinitionFromTheProgram) {
    SymbolEntry& name = lex_symLookup(fe, "View");
    type_declareTypedef(fe, name, type_new(fe, TypeCode::Named));
    const BuiltinRow row{7, "views", 0, 8, kStructurePointer, "View"};

    const TypeRecord& array = *builtin_rowType(fe, row, DeclKind::BuiltinVariable);
    EXPECT_EQ(array.count, 8);
    // The name has no definition yet, so the array refers to its placeholder record. Declaring the
    // typedef afterwards must show through the array that already exists, without building it
    // again.
    EXPECT_EQ(array.target->target->code, TypeCode::Named);
    type_declareTypedef(fe, name, &fe.types.doubleType);
    EXPECT_EQ(array.target->target->code, TypeCode::Double);
    EXPECT_EQ(builtin_variableText(row), "View *views [8]");
}

TEST_F(Builtins, TheLaterOfTwoRowsWithOneNameHolds) {
    const BuiltinRow rows[] = {{1, "twice", 0, 0, kLong}, {2, "twice", 0, 0, kLong}};
    test::CapturedOutput output;

    builtin_declareRows(fe, rows, DeclKind::UntypedBuiltin);
    EXPECT_EQ(output.take(), "warning:duplicate builtin definition for 'twice'\n");
    EXPECT_EQ(lex_symLookup(fe, "twice").declaration->address, 2);
    // The second row replaces the first declaration instead of hiding it, so nothing is left
    // underneath that could come back into view.
    EXPECT_EQ(lex_symLookup(fe, "twice").declaration->shadowed, nullptr);
}

}  // namespace
}  // namespace qrx::cc
