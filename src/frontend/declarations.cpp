/*
 * Parses declarations inside blocks and the parameter declarations between an old-style function
 * header and its body. The routines work on the current token: a storage class is taken first,
 * then a type specifier, then the declarators that share this base type. decl_isTypeStart and
 * decl_isStorageClass decide whether a declaration begins here at all. After an error, parsing
 * goes on with the error type. Functions called without a declaration also get their type here.
 */
#include "frontend/declarations.h"

#include "frontend/expressions.h"
#include "frontend/front_end.h"
#include "frontend/initializers.h"
#include "frontend/lvalues.h"
#include "frontend/structures.h"

namespace qrx {

namespace {

using enum TokenCode;

// `register` is treated as `auto`. None stands for every token that is not a storage class, which
// is what decl_isStorageClass relies on.
constexpr StorageClass storageClassOf(TokenCode code) {
    switch (code) {
    case Register:
    case Auto: return StorageClass::Auto;
    case Typedef: return StorageClass::Typedef;
    case Static: return StorageClass::Static;
    case CmdName: return StorageClass::CmdName;
    case Extern: return StorageClass::Extern;
    case NativeCode: return StorageClass::NativeCode;
    default: return StorageClass::None;
    }
}

// Depends on the order of TokenCode: the arithmetic words from Char to Double must stay together,
// with nothing else between them.
constexpr bool isArithmeticWord(TokenCode code) { return (code >= Char && code <= Double) || code == Unsigned; }

using TypeWords = std::array<TokenCode, 3>;

// Unused places in `words` are zero, so a row matches only if the number of words agrees as well.
struct SpecifierRow {
    TypeWords words;
    TypeRecord BuiltinTypes::*type;
};

// The words must come in the order given: `long int` is found, `int long` is a bad type. Plain int
// is long, and float is kept as double.
constexpr SpecifierRow kSpecifiers[] = {
    {{Int}, &BuiltinTypes::longType},
    {{Long}, &BuiltinTypes::longType},
    {{Long, Int}, &BuiltinTypes::longType},
    {{Char}, &BuiltinTypes::charType},
    {{Short}, &BuiltinTypes::shortType},
    {{Short, Int}, &BuiltinTypes::shortType},
    {{Double}, &BuiltinTypes::doubleType},
    {{Float}, &BuiltinTypes::doubleType},
    {{Unsigned}, &BuiltinTypes::unsignedLongType},
    {{Unsigned, Int}, &BuiltinTypes::unsignedLongType},
    {{Unsigned, Long}, &BuiltinTypes::unsignedLongType},
    {{Unsigned, Long, Int}, &BuiltinTypes::unsignedLongType},
    {{Unsigned, Char}, &BuiltinTypes::unsignedCharType},
    {{Unsigned, Short}, &BuiltinTypes::unsignedShortType},
    {{Unsigned, Short, Int}, &BuiltinTypes::unsignedShortType},
};

TypeRecord* parseArithmeticType(FrontEnd& fe) {
    TypeWords words{};
    size_t count = 0;
    // Words after the third are still consumed, so that the parser gets past a bad type, but they
    // are only counted.
    for (; isArithmeticWord(fe.token.code); lex_next(fe), ++count) {
        if (count < words.size()) words[count] = fe.token.code;
    }
    for (const SpecifierRow& row : kSpecifiers) {
        // Without the count, `unsigned long int int` would match the row for its first three
        // words.
        if (row.words == words && count <= words.size()) return &(fe.types.*row.type);
    }
    diag_error(fe, "bad type");
    return &fe.types.errorType;
}

bool atTypeName(const FrontEnd& fe) {
    // The symbol is looked at only for an identifier, and a name not yet declared has no
    // declaration.
    const Declaration* const declaration = fe.at(Identifier) ? fe.token.symbol->declaration : nullptr;
    return declaration && symtab_isTypeName(declaration->kind);
}

// '=' assignment, compiled as if it were a statement that assigns to the new local.
void compileInitializer(FrontEnd& fe, Declaration* local) {
    fe.backEnd.noteLine();
    lex_next(fe);
    const ExprScope scope(fe.nodes);
    ExprNode* const value = expr_assign(fe);
    // The value is parsed even if the local could not be declared, so its tokens are used up; only
    // the assignment is left out.
    if (local) fe.backEnd.exprEffect(type_assignNode(fe, symtab_newLeaf(fe, *local, local->type), value));
}

DeclKind kindInBlock(StorageClass storageClass, const TypeRecord& type) {
    // The order of the tests matters: a typedef of a function type is a Typedef, and an extern
    // function is a Function, not a Variable. Whatever is left and not Auto becomes a StaticLocal.
    if (storageClass == StorageClass::Typedef) return DeclKind::Typedef;
    if (type.code == TypeCode::Function) return DeclKind::Function;
    if (storageClass == StorageClass::Extern) return DeclKind::Variable;
    return storageClass == StorageClass::Auto ? DeclKind::Local : DeclKind::StaticLocal;
}

// declarator [ '=' initialiser ]
void parseBlockDeclarator(FrontEnd& fe, TypeRecord* base, StorageClass storageClass) {
    // An automatic array needs its size at once. The others may leave it open: type_requireSize
    // checks it below if no initialiser follows.
    const ArrayMode mode = storageClass == StorageClass::Auto ? ArrayMode::Sized : ArrayMode::Open;
    const Declarator declarator = decl_declarator(fe, base, mode);
    const DeclKind kind = kindInBlock(storageClass, *declarator.type);
    Declaration* const declaration = declare(fe, kind, declarator.name, declarator.type, storageClass);

    if (kind == DeclKind::Local && fe.at(Assign)) compileInitializer(fe, declaration);
    // For typedefs, functions and extern variables an "=" stays unread, so decl_local runs into it
    // when it expects the ";".
    if (kind != DeclKind::StaticLocal) return;
    if (!declaration) {
        // With no object to fill, the initialiser is skipped unparsed.
        lex_skipTo(fe, {Semicolon});
    } else if (fe.at(Assign)) {
        init_object(fe, *declaration, storageClass);
    } else if (!type_requireSize(fe, *declaration->type)) {
        declaration->type = &fe.types.errorType;
    }
}

// [ 'register' ] type-specifier declarator { ',' declarator } ';'
void parseParameterDeclaration(FrontEnd& fe, const ParamList& params) {
    const bool isPrototype = params.kind == ParamListKind::Prototype;
    // Reported only; the declaration is still parsed, so that the tokens before the body are used
    // up.
    if (isPrototype) diag_reportLevel2(fe, "ANSI style declararions do not allow declarations here");

    fe.accept(Register);
    TypeRecord* base = &fe.types.errorType;
    if (decl_isTypeStart(fe)) {
        base = decl_typeSpecifier(fe);
    } else {
        diag_error(fe, "expected argument declaration");
    }
    do {
        const Declarator declarator = decl_declarator(fe, base, ArrayMode::Parameter);
        TypeRecord* const type = decl_checkParameter(fe, declarator.type);
        declare(fe, DeclKind::OldStyleParameter, declarator.name, type, StorageClass::Auto);
    } while (fe.accept(Comma));
    // A "}" standing where the ";" should be is dropped, so the loop in decl_oldStyleParams does
    // not meet it again.
    if (!lex_expect(fe, Semicolon)) fe.accept(RightBrace);
}

}  // namespace

bool decl_isStorageClass(const FrontEnd& fe) { return storageClassOf(fe.token.code) != StorageClass::None; }

StorageClass decl_takeStorageClass(FrontEnd& fe) {
    const StorageClass storageClass = storageClassOf(fe.token.code);
    if (storageClass != StorageClass::None) lex_next(fe);
    return storageClass;
}

// More than a test: on `void` or `union` in a dialect without them it also reports, and then
// answers false.
bool decl_isTypeStart(FrontEnd& fe) {
    if (!fe.at(Void) && !fe.at(Union)) return isArithmeticWord(fe.token.code) || fe.at(Struct) || atTypeName(fe);
    if (!fe.dialect.grammar.voidAndUnions) diag_notSupported(fe);
    return fe.dialect.grammar.voidAndUnions;
}

// type-specifier: 'void' | ( 'struct' | 'union' ) aggregate | type-name | arithmetic-word { arithmetic-word }
TypeRecord* decl_typeSpecifier(FrontEnd& fe) {
    if (fe.accept(Void)) return &fe.types.voidType;
    if (fe.accept(Struct)) return decl_structUnion(fe, TypeCode::Struct);
    if (fe.accept(Union)) return decl_structUnion(fe, TypeCode::Union);
    // `void` and `union` were accepted above without regard to the dialect, so callers ask
    // decl_isTypeStart first.
    if (!atTypeName(fe)) return parseArithmeticType(fe);

    // Must be read before lex_next, which replaces the current token.
    TypeRecord* const type = fe.token.symbol->declaration->type;
    lex_next(fe);
    return type;
}

void decl_oldStyleParams(FrontEnd& fe, const ParamList& params) {
    while (!fe.at(LeftBrace)) {
        if (fe.at(EndOfInput)) tool_fatalAtLine(kUnexpectedEndOfFile);
        parseParameterDeclaration(fe, params);
    }
    // Offsets wait until the end, because the declarations may name the parameters in any order
    // and settle their types.
    symtab_assignParamOffsets(fe);
}

// { [ storage-class ] [ type-specifier ] [ declarator { ',' declarator } ] ';' }
void decl_local(FrontEnd& fe) {
    while (decl_isStorageClass(fe) || decl_isTypeStart(fe)) {
        StorageClass storageClass = decl_takeStorageClass(fe);
        // Needed by kindInBlock, which would turn a variable of class None into a StaticLocal.
        if (storageClass == StorageClass::None) storageClass = StorageClass::Auto;
        if (storageClass == StorageClass::CmdName) diag_error(fe, "bad storage class for local variable");

        // `static x;` has no type specifier and declares a long.
        TypeRecord* const base = decl_isTypeStart(fe) ? decl_typeSpecifier(fe) : &fe.types.longType;
        // A declaration may end without a declarator, as when it only introduces a structure.
        if (fe.accept(Semicolon)) continue;
        do {
            parseBlockDeclarator(fe, base, storageClass);
        } while (fe.accept(Comma));
        lex_expect(fe, Semicolon);
    }
}

// Calling an undeclared `f` declares it as an old-style function that returns long. The `implicit`
// mark tells its parameter list from one that was written out.
Declaration& decl_implicitFunction(FrontEnd& fe, SymbolEntry& name) {
    ParamList* const params = type_newParamList(fe, ParamListKind::OldStyle);
    params->implicit = true;
    TypeRecord* const type = type_newFunction(fe, &fe.types.longType, params);
    return declareFunction(fe, name, type, StorageClass::None, FunctionUse::Declaring);
}

}  // namespace qrx
