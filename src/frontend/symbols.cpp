/*
 * Opens and closes scopes, places parameters in the frame and makes objects of the compiler's own.
 * A symbol points to the declaration in force, and `shadowed` links it to those it hides; the
 * stacks in Scopes record what to withdraw when a block, function or method ends. Locals live in
 * reusable slots, so whatever must outlast a block is copied before symtab_popLocals runs.
 */
#include "frontend/symbols.h"

#include "frontend/front_end.h"
#include "frontend/literals.h"
#include "tools/numbers.h"
#include "tools/text_format.h"

namespace qrx {

namespace {

// What a frame holds before its first parameter.
constexpr i32 kFirstParameterOffset = 8;

// The dot keeps these names apart from identifiers, and the single underscore from generated
// names, which begin with "__.".
constexpr std::string_view kPooledPrefix = "_.";

// Takes a declaration out of force. A static local and a local of one block may hide each other either way round.
void withdraw(Declaration& declaration) {
    // The declaration need not be at the head of the chain, so the link that leads to it is sought
    // and bypassed. If it isn't there, nothing changes.
    Declaration** link = &declaration.symbol->declaration;
    while (*link && *link != &declaration) link = &(*link)->shadowed;
    if (*link) *link = declaration.shadowed;
}

SymbolEntry* nameOrGenerated(FrontEnd& fe, SymbolEntry* name) {
    return name ? name : &lex_newSymbol(fe, symtab_generatedName(fe.scopes));
}

}  // namespace

void symtab_useBuiltin(FrontEnd& fe, Declaration& builtin) {
    if (fe.options.warnOfDefaultBuiltins) {
        diag_warning(fe, text_format("using default builtin-in declaration for %s", builtin.symbol->name));
    }
    builtin.type = fe.backEnd.builtinDefaultType(builtin);
    builtin.kind = DeclKind::BuiltinFunction;
}

void symtab_showPrevious(FrontEnd& fe, const Declaration& previous) {
    diag_followUp(fe, previous.line == 0
                          ? text_format("Previous declaration: %s\n", previous.file)
                          : text_format("Previous declaration: %s line %d\n", previous.file, previous.line));
}

void symtab_beginFunction(Scopes& scopes) {
    // The default level is zero, so all locals go; staticLocals is left alone.
    symtab_popLocals(scopes, {});
    scopes.frameWords = 0;
}

void symtab_assignParamOffsets(FrontEnd& fe) {
    i64 offset = kFirstParameterOffset;
    for (Declaration& parameter : symtab_locals(fe.scopes)) {
        // With 4-byte words, parameters of 1, 8 and 4 bytes get offsets 8, 12 and 20, as each size
        // is rounded up to whole words.
        if (parameter.kind == DeclKind::Local) continue;
        parameter.address = static_cast<i32>(offset);
        offset += roundUp<i64>(type_sizeOf(fe, parameter.type), kWordSize);
    }
}

void symtab_popLocals(Scopes& scopes, ScopeLevel level) {
    // The count drops after withdraw, because back() finds the newest local through it.
    for (; scopes.localCount > level.locals; --scopes.localCount) withdraw(symtab_locals(scopes).back());
}

void symtab_popStaticLocals(Scopes& scopes, ScopeLevel level) {
    std::vector<Declaration*>& statics = scopes.staticLocals;
    for (; std::ssize(statics) > level.statics; statics.pop_back()) withdraw(*statics.back());
}

void symtab_pushMethodScope(Scopes& scopes, Declaration& declaration) { scopes.methodScope.push_back(&declaration); }

void symtab_popMethodScope(Scopes& scopes) {
    for (; !scopes.methodScope.empty(); scopes.methodScope.pop_back()) withdraw(*scopes.methodScope.back());
}

void symtab_noteBlockForDebug(FrontEnd& fe, ScopeLevel level) {
    for (Declaration& local : symtab_locals(fe.scopes).subspan(static_cast<size_t>(level.locals))) {
        if (local.debugIndex != kNoDebugIndex) continue;
        // The back end gets a copy because the slot will be used again. The index it sets there is
        // carried back to the local, so a later call for an outer block skips it.
        Declaration& copy = *mem_arenaNew<Declaration>(fe.arena, local);
        fe.backEnd.noteSymbol(copy);
        local.debugIndex = copy.debugIndex;
    }
    for (Declaration* local : std::span(fe.scopes.staticLocals).subspan(static_cast<size_t>(level.statics))) {
        // Typedefs and externs share this stack and are passed over by their kind.
        if (local->kind == DeclKind::StaticLocal && local->debugIndex == kNoDebugIndex) fe.backEnd.noteSymbol(*local);
    }
}

Declaration& symtab_declareTemp(FrontEnd& fe, TypeRecord* type) {
    return *declare(fe, DeclKind::Local, &lex_newSymbol(fe, "__temp"), type, StorageClass::Auto);
}

Declaration& symtab_poolStringLiteral(FrontEnd& fe, const SymbolEntry& literal) {
    const std::string bytes = constExpr_stringBytes(fe, literal, Translation::None);
    // The lookup goes by the bytes and not the spelling, so "a" and "\x61" share an object. For
    // "ab" the name is `_.ab` and the type is made with 3, counting the NUL.
    SymbolEntry& name = lex_symLookup(fe, std::string(kPooledPrefix) + bytes);
    if (name.declaration) return *name.declaration;

    TypeRecord* const type = type_new(fe, TypeCode::Pointer, &fe.types.charType, static_cast<i32>(bytes.size() + 1));
    return *declare(fe, DeclKind::StringLiteral, &name, type, StorageClass::Static);
}

std::string_view symtab_pooledBytes(const Declaration& literal) {
    return literal.symbol->name.substr(kPooledPrefix.size());
}

// The number is in hexadecimal: the first name is "__.0" and the eleventh "__.a".
std::string symtab_generatedName(Scopes& scopes) { return text_format("__.%x", scopes.generatedNames++); }

Declaration* symtab_declareGeneratedStatic(FrontEnd& fe, TypeRecord* type, DeclKind kind) {
    return declare(fe, kind, nameOrGenerated(fe, nullptr), type, StorageClass::Static);
}

Declaration* symtab_declareExtern(FrontEnd& fe, TypeRecord* type, DeclKind kind, SymbolEntry* name) {
    return declare(fe, kind, nameOrGenerated(fe, name), type, StorageClass::Extern);
}

Declaration* symtab_declareStaticHere(FrontEnd& fe, TypeRecord* type, DeclKind kind, SymbolEntry* name) {
    // Written into the caller's own type record, before the declaration is made from it.
    type->alignment = decl_typeAlignment(fe, type);
    Declaration* const object = declare(fe, kind, nameOrGenerated(fe, name), type, StorageClass::Static);
    // declare answers null after an error, and then nothing is placed.
    if (object) symtab_defineAtDataOffset(fe, *object);
    return object;
}

void symtab_defineAtDataOffset(FrontEnd& fe, Declaration& object) {
    // The offset is where the data ends now, so the object's bytes have to be the next ones added.
    object.address = fe.backEnd.dataOffset();
    object.storage = Storage::InitializedData;
    object.isDefined = true;
}

}  // namespace qrx
