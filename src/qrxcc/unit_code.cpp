/*
 * Walks file scope one declaration at a time and compiles a function as soon as its declarator is
 * followed by something other than a comma or semicolon. The parser works on the current token,
 * which is why codegen_compileUnit reads one before its loop. A function goes from its parameters
 * and header through the block to codegen_functionEnd, while compiler.function holds what the body
 * gathers, such as frame size and named labels. Variables go through declareVariable to the
 * initialisers and the debug information.
 */
#include "qrxcc/unit_code.h"

#include "frontend/declarations.h"
#include "frontend/initializers.h"
#include "frontend/literals.h"
#include "qrxcc/call_code.h"
#include "qrxcc/statement_code.h"
#include "tools/text_format.h"

namespace qrx::cc {

namespace {

// Functions.

// command-numbers: "cmdNumber" integer { "," integer }
void codegen_cmdNumbers(Compiler& compiler) {
    FrontEnd& fe = compiler.fe;
    do {
        if (!lex_isIntegerLiteral(fe.token.code)) return lex_expectFailed(fe, TokenCode::IntConst);
        // One function may have several numbers, and each gets its own entry with the same offset.
        compiler.module.commands.push_back({constExpr_intLiteral(fe.token.literal), compiler.gen.code.functionOffset});
        lex_next(fe);
    } while (fe.accept(TokenCode::Comma));
}

void declareParameters(FrontEnd& fe, ParamList& params) {
    symtab_beginFunction(fe.scopes);
    i32 position = 1;
    for (const ParamEntry* entry = params.first; entry != nullptr && entry->type != nullptr; entry = entry->next) {
        if (entry->name == nullptr) diag_error(fe, text_format("Argument %d: no name given.", position));
        declare(fe, DeclKind::Parameter, entry->name, entry->type, StorageClass::Auto);
        ++position;
    }
    decl_oldStyleParams(fe, params);
    // In a definition, empty parentheses mean that there are no parameters, so the list counts as
    // a prototype from here on.
    if (params.first == nullptr) params.kind = ParamListKind::Prototype;
}

// All of a function's header that its body has no say in.
ByteCodeFunctionHeader headerOf(std::span<const Declaration> parameters, const TypeRecord& result) {
    const ArgumentClass returned = result.code == TypeCode::Void ? ArgumentClass::None : codegen_argumentClass(result);
    ByteCodeFunctionHeader header{.descriptor = descriptor_bits(returned, kResultPosition)};
    for (u32 position = 0; position < std::min<size_t>(parameters.size(), kDescribedArguments); ++position) {
        const TypeRecord& type = *parameters[position].type;
        header.descriptor |= descriptor_bits(codegen_argumentClass(type), position);
        header.argumentWords += codegen_scalarWords(type);
    }
    return header;
}

void codegen_functionEnd(Compiler& compiler, ByteCodeFunctionHeader header) {
    FrontEnd& fe = compiler.fe;
    CodeEmitter& code = compiler.gen.code;
    if (!code.endsInReturn && compiler.function.result->code != TypeCode::Void) {
        diag_reportByControl(fe, "Function is missing a return statement", fe.pragmas.noReturnStatement.level);
    }
    codegen_emitOp(code, Op::ReturnVoid);
    codegen_checkNamedLabels(fe, compiler.function.namedLabels);

    // The body decides the size of the frame, so headerOf() could not fill this in.
    header.frameWords = static_cast<u32>(compiler.function.frameWords);
    const u32 stackNeed = (header.argumentWords + header.frameWords) * kWordSize;
    // The module keeps the largest need of a single function: one with 2 argument words and 3
    // frame words counts as 5 words, and the needs of functions that it calls are not added.
    compiler.module.stackNeed = std::max(compiler.module.stackNeed, stackNeed);
    objWrite_putCode(compiler.module, codegen_finishFunction(code, header));
}

// function-definition: [ command-numbers ] { parameter-declaration } block, behind the declarator
void codegen_functionDefinition(Compiler& compiler, const Declarator& declarator, StorageClass storageClass) {
    FrontEnd& fe = compiler.fe;
    CodeEmitter& code = compiler.gen.code;
    TypeRecord& result = *declarator.type->target;
    // Declared before the body is compiled, so that the function can call itself.
    Declaration& function = declareFunction(fe, *declarator.name, declarator.type, storageClass, FunctionUse::Defining);
    codegen_checkResultType(fe, result);
    if (fe.accept(TokenCode::CmdNumber)) codegen_cmdNumbers(compiler);

    compiler.function = {.result = &result};
    codegen_startFunction(code);
    if (function.kind == DeclKind::Function) {
        function.isDefined = true;
        function.address = static_cast<i32>(code.functionOffset);
    }
    DebugScopeBlock scope =
        debugInfo_openScope(compiler.debug, &function, pp_currentLine(fe.pp), codegen_codeOffset(code));
    declareParameters(fe, *declarator.type->params);
    // Taken between the parameters and the block: here the locals are still just the parameters,
    // while the body would add its own.
    const ByteCodeFunctionHeader header = headerOf(symtab_locals(fe.scopes), result);

    if (compiler.emitsLines) {
        codegen_emitDebugLine(code, pp_currentFile(fe.pp), pp_currentLine(fe.pp), LineInfo::Forced);
    }
    codegen_block(compiler, ScopeLevel(), scope);
    codegen_functionEnd(compiler, header);
    debugInfo_closeScope(compiler.debug, scope, pp_currentLine(fe.pp), codegen_codeOffset(code));
    lex_next(fe);
}

// Other declarations.

bool isFunction(const Declarator& declarator) { return declarator.type->code == TypeCode::Function; }

// The elements that the declaration in force gives an array of this name; 0 when there is none.
i32 declaredElements(const SymbolEntry* name) {
    const Declaration* declaration = name != nullptr ? name->declaration : nullptr;
    return declaration != nullptr && type_isArray(*declaration->type) ? declaration->type->count : 0;
}

// A "[]" array has at least the elements that an earlier declaration promised, however short its initialiser is.
void fillUp(Compiler& compiler, TypeRecord& array, i32 elements) {
    // For `extern char a[10]; char a[] = {1, 2};` the count is 2 and the promise 10, so eight
    // elements of zeros are added. They continue the array only if nothing else has entered the
    // data since its initialiser.
    if (array.count >= elements || compiler.fe.diag.failed) return;
    const auto elementSize = static_cast<size_t>(type_sizeOf(compiler.fe, array.target));
    codegen_dataZeros(compiler.module, static_cast<size_t>(elements - array.count) * elementSize);
    array.count = elements;
}

void declareVariable(Compiler& compiler, const Declarator& declarator, StorageClass storageClass) {
    FrontEnd& fe = compiler.fe;
    // Read before declare() runs, because that may put the new declaration in place of the one
    // that made the promise.
    const i32 promisedElements = declaredElements(declarator.name);
    Declaration* variable = declare(fe, DeclKind::Variable, declarator.name, declarator.type, storageClass);
    if (variable == nullptr) return;
    const bool isExtern = storageClass == StorageClass::Extern;
    const bool lacksSize = type_isArray(*declarator.type) && declarator.type->count == kUnsizedArray;
    // An unsized array goes to init_object() even without "=", unless it is extern and may stay
    // unsized.
    if (fe.at(TokenCode::Assign) || (lacksSize && !isExtern)) init_object(fe, *variable, storageClass);
    if (isExtern) return;
    if (lacksSize) fillUp(compiler, *variable->type, promisedElements);
    debugInfo_noteSymbol(compiler.debug, *variable);
}

void declareName(Compiler& compiler, const Declarator& declarator, StorageClass storageClass) {
    // Typedefs are told apart first, since a typedef of a function type would otherwise be
    // declared as a function.
    if (storageClass == StorageClass::Typedef) {
        declare(compiler.fe, DeclKind::Typedef, declarator.name, declarator.type, storageClass);
    } else if (isFunction(declarator)) {
        declare(compiler.fe, DeclKind::Function, declarator.name, declarator.type, storageClass);
    } else {
        declareVariable(compiler, declarator, storageClass);
    }
}

// external-declaration: [ storage-class ] [ type ] ( declarator function-definition | [ init-declarators ] ";" )
void externalDeclaration(Compiler& compiler) {
    FrontEnd& fe = compiler.fe;
    diag_resetLevel(fe.diag);
    const StorageClass storageClass = decl_takeStorageClass(fe);
    const bool hasType = decl_isTypeStart(fe);
    // Without a type the base is long, so `static x;` declares a long. With neither type nor
    // storage class, just a function declarator passes the check further down.
    TypeRecord* base = hasType ? decl_typeSpecifier(fe) : &fe.types.longType;

    if (!fe.at(TokenCode::Semicolon)) {
        const Declarator first = decl_declarator(fe, base, ArrayMode::Open);
        const bool goesOn = !fe.at(TokenCode::Comma) && !fe.at(TokenCode::Semicolon);
        // A definition has no ";" behind it and leaves by this return. An old-style `f(a) long a;
        // {` comes here too, as a type follows its declarator.
        if (isFunction(first) && first.name != nullptr && goesOn && storageClass != StorageClass::Typedef) {
            return codegen_functionDefinition(compiler, first, storageClass);
        }
        // Definitions have returned by now, so a mere prototype with this storage class is refused
        // as well.
        if (storageClass == StorageClass::CmdName) diag_error(fe, "Only functions may be commands");
        if (storageClass == StorageClass::None && !hasType && !isFunction(first)) {
            diag_error(fe, "unrecognized declaration");
        }
        declareName(compiler, first, storageClass);
        while (fe.accept(TokenCode::Comma)) {
            // Each declarator starts again from `base`: in `char *a, b` just `a` is a pointer.
            declareName(compiler, decl_declarator(fe, base, ArrayMode::Open), storageClass);
        }
    }
    // After an error, parsing resumes behind the next semicolon.
    if (!lex_expectCurrent(fe, TokenCode::Semicolon)) lex_skipTo(fe, {TokenCode::Semicolon});
    lex_next(fe);
}

}  // namespace

void codegen_compileUnit(Compiler& compiler) {
    FrontEnd& fe = compiler.fe;
    lex_next(fe);
    while (!fe.at(TokenCode::EndOfInput)) {
        diag_progressMark(fe);
        externalDeclaration(compiler);
    }
}

}  // namespace qrx::cc
