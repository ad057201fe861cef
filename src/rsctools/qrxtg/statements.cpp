#include "rsctools/qrxtg/statements.h"

#include "frontend/expressions.h"
#include "rsctools/data_def_text.h"

namespace qrx::tg {

namespace {

// The statement words are no keywords: anywhere else they are plain names.
bool acceptWord(FrontEnd& fe, std::string_view word) {
    return fe.at(TokenCode::Identifier) && fe.token.symbol->name == word && fe.accept(TokenCode::Identifier);
}

const TypeRecord* tagAtHand(const FrontEnd& fe) {
    return fe.at(TokenCode::Identifier) ? fe.token.symbol->tag : nullptr;
}

void skipStatement(FrontEnd& fe) {
    lex_skipTo(fe, {TokenCode::Semicolon});
    fe.accept(TokenCode::Semicolon);
}

void rejectStatement(FrontEnd& fe, std::string_view complaint) {
    diag_error(fe, complaint);
    skipStatement(fe);
}

// After anything but `code`, the rest of the statement is skipped.
bool expect(FrontEnd& fe, TokenCode code) {
    if (lex_expect(fe, code)) return true;
    skipStatement(fe);
    return false;
}

// publish: ( 'publishStructures' | 'publishUnions' ) '(' tag { ',' tag } ')' ';'
void qrxtg_publish(Generation& tg) {
    FrontEnd& fe = tg.fe;
    tg.published = true;
    if (!expect(fe, TokenCode::LeftParen)) return;
    do {
        const TypeRecord* type = tagAtHand(fe);
        if (!type) return rejectStatement(fe, "Expected a structure or union identifier.");
        cexpr_noteType(tg.tables, *type);
        lex_next(fe);
    } while (fe.accept(TokenCode::Comma));
    if (expect(fe, TokenCode::RightParen)) expect(fe, TokenCode::Semicolon);
}

// Definitions are little-endian in every resource file, whatever they describe.
void writeDefinition(Generation& tg, const TypeRecord& structure, std::string_view blockName) {
    if (tg.fe.diag.failed) return;  // the type may be in pieces, and the output is lost anyway
    if (!std::exchange(tg.wroteDefinitions, true)) {
        tg.output.write("#pragma pushDataProps\n#pragma packedLittleEndianData\n");
    }
    const GeneratedDef definition = dataDefGen_generate(tg.fe, structure, DefinedData::Memory);
    if (!definition.complete) tool_exit(kExitFailure);
    dataDefGen_writeText(tg.fe, tg.output, blockName, structure, definition);
}

// definition: 'createDataDef' '(' tag ',' ( character-constant | integer-constant ) ')' ';'
void qrxtg_createDataDef(Generation& tg) {
    FrontEnd& fe = tg.fe;
    if (!expect(fe, TokenCode::LeftParen)) return;
    const TypeRecord* type = tagAtHand(fe);
    if (!type || type->code != TypeCode::Struct) return rejectStatement(fe, "Expected a structure identifier.");
    lex_next(fe);
    if (!expect(fe, TokenCode::Comma)) return;
    if (!fe.at(TokenCode::CharConst) && !lex_isIntegerLiteral(fe.token.code)) {
        return rejectStatement(fe, "Expected constant expression.");
    }
    const std::string blockName(fe.token.literal);
    writeDefinition(tg, *type, blockName);

    // Only its text is used, but a constant without a value must not get into the output.
    const ExprScope scope(fe.nodes);
    expr_primary(fe);
    if (expect(fe, TokenCode::RightParen)) expect(fe, TokenCode::Semicolon);
}

// A prototype means nothing here. It goes with the token behind it, and ends the statement.
void dropFunction(FrontEnd& fe) {
    if (!fe.at(TokenCode::Comma) && !fe.at(TokenCode::Semicolon)) diag_warning(fe, "function definitions ignored");
    lex_next(fe);
}

// declaration: [ storage-class ] [ type ] [ declarator { ',' declarator } ] ';'
void parseDeclaration(FrontEnd& fe) {
    const bool isTypedef = decl_takeStorageClass(fe) == StorageClass::Typedef;
    TypeRecord* base = decl_isTypeStart(fe) ? decl_typeSpecifier(fe) : &fe.types.longType;
    if (fe.accept(TokenCode::Semicolon)) return;
    do {
        const Declarator declarator = decl_declarator(fe, base, ArrayMode::Open);
        if (!declarator.name) return skipStatement(fe);
        if (declarator.type->code == TypeCode::Function) {
            if (!isTypedef) return dropFunction(fe);
            diag_error(fe, "Functions not supported");
        } else {
            if (!isTypedef) diag_error(fe, "Data declarations must be typedefs.");
            type_declareTypedef(fe, *declarator.name, declarator.type);
        }
    } while (fe.accept(TokenCode::Comma));
    expect(fe, TokenCode::Semicolon);
}

}  // namespace

void qrxtg_parseStatements(Generation& tg) {
    FrontEnd& fe = tg.fe;
    for (lex_next(fe); !fe.at(TokenCode::EndOfInput);) {
        diag_resetLevel(fe.diag);
        diag_progressMark(fe);
        if (acceptWord(fe, "publishStructures") || acceptWord(fe, "publishUnions")) {
            qrxtg_publish(tg);
        } else if (acceptWord(fe, "createDataDef")) {
            qrxtg_createDataDef(tg);
        } else {
            parseDeclaration(fe);
        }
    }
    if (tg.wroteDefinitions) tg.output.write("#pragma popDataProps\n");
}

}  // namespace qrx::tg
