// Names and their declarations: redeclaration rules, frame offsets, and scopes.
#pragma once

#include <array>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "frontend/token.h"
#include "frontend/types.h"

namespace qrx {

struct Declaration;
struct MacroDef;

// One for each name and each string literal of the compilation.
struct SymbolEntry {
    std::string_view name;  // a string literal as written, quotes and all
    MacroDef* macro = nullptr;
    Declaration* declaration = nullptr;  // the one in force
    TypeRecord* tag = nullptr;           // tags have one name space, which no scope closes
    i32 debugName = kNoDebugIndex;       // the back end's number or offset for the name
    TokenCode token = TokenCode::Identifier;
};

// Empty for what has no name.
inline std::string_view symtab_nameOf(const SymbolEntry* symbol) { return symbol ? symbol->name : std::string_view(); }

enum class DeclKind : u8 {
    BuiltinFunction = 1,
    BuiltinVariable = 2,
    Function = 3,
    Variable = 4,  // of file scope, or extern
    Local = 5,
    Parameter = 6,
    OldStyleParameter = 7,  // a parameter of an identifier list, once a declaration has given it its type
    StaticLocal = 8,
    StringLiteral = 9,
    UntypedBuiltin = 10,  // a built-in function that has been neither declared nor used
    Typedef = 11,
    ImplicitVariable = 12,  // asked for after "undeclared variable"; it is made as a Variable
    Class = 13,
    InstanceVariable = 14,
    Super = 15,
};

constexpr bool symtab_isFunction(DeclKind kind) {
    return kind == DeclKind::Function || kind == DeclKind::BuiltinFunction || kind == DeclKind::UntypedBuiltin;
}

constexpr bool symtab_isTypeName(DeclKind kind) { return kind == DeclKind::Typedef || kind == DeclKind::Class; }

constexpr bool symtab_isInFrame(DeclKind kind) {
    return kind >= DeclKind::Local && kind <= DeclKind::OldStyleParameter;
}

// Where a declared thing lives.
enum class Storage : u8 {
    NativeVariable = 0,
    ByteCode = 1,
    InitializedData = 2,
    UninitializedData = 3,
    Frame = 4,
    Builtin = 5,
    NativeFunction = 7,
};

// The word before a declaration; `register` is Auto.
enum class StorageClass : u8 { None, Auto, Typedef, Static, CmdName, Extern, NativeCode };

constexpr i32 kNoAddress = -1;
constexpr i32 kEmptyChain = -1;

struct Declaration {
    SymbolEntry* symbol = nullptr;
    TypeRecord* type = nullptr;
    Declaration* shadowed = nullptr;  // comes back into force when this one's scope closes
    std::string_view file;
    i32 line = 0;
    i32 address = 0;  // data offset or kNoAddress, code offset, frame offset in bytes, or number of a built-in

    DeclKind kind = DeclKind::Variable;
    Storage storage = Storage::UninitializedData;
    bool isExternal = false;
    bool isStatic = false;
    bool isDefined = false;
    bool isCommand = false;
    bool isUsed = false;
    bool warnedOfPrototype = false;

    // Kept here for the back end.
    bool isListed = false;
    i16 builtinArgumentWords = -1;
    i32 debugIndex = kNoDebugIndex;
    i32 codeChain = kEmptyChain;
    i32 dataChain = kEmptyChain;
};

// How far the scope stacks reach; taken when a block opens. The default is file scope.
struct ScopeLevel {
    i32 locals = 0;
    i32 statics = 0;
};

struct Scopes {
    static constexpr i32 kMaxLocals = 199;
    static constexpr i32 kMaxStaticLocals = 499;
    static constexpr i32 kMaxFrameWords = 8190;

    std::array<Declaration, kMaxLocals> locals;  // the parameters, then the locals of the open blocks
    i32 localCount = 0;
    std::vector<Declaration*> staticLocals;  // with every typedef or extern of a block that hides a local
    std::vector<Declaration*> methodScope;
    i32 frameWords = 0;  // taken by the locals so far; the code generator gives a block's words back
    u32 generatedNames = 0;
};

// Declares a name, under the rules for redeclaration. Answers the declaration that now stands for it, or none after
// an error (a declarator that has no name is one).
Declaration* declare(FrontEnd& fe, DeclKind kind, SymbolEntry* name, TypeRecord* type, StorageClass storageClass);

enum class FunctionUse : u8 { Declaring, Defining };

// Declares a function or completes its declaration. The caller marks a definition as defined and gives it its
// address. A prototype outlives a later declaration that has none, so a definition takes its parameters from `type`.
Declaration& declareFunction(FrontEnd& fe, SymbolEntry& name, TypeRecord* type, StorageClass storageClass,
                             FunctionUse use);

// Makes a bare declaration at the current line and puts it in force, with no check and no word to the back end.
Declaration& symtab_newDeclaration(FrontEnd& fe, DeclKind kind, SymbolEntry& name, TypeRecord* type);

// The name gets a copy of `type`, unless that is a structure, union or class.
Declaration* type_declareTypedef(FrontEnd& fe, SymbolEntry& name, TypeRecord* type);
Declaration* type_declareClass(FrontEnd& fe, SymbolEntry& name, TypeRecord* type);

inline bool type_isFunctionDecl(const SymbolEntry& name) {
    return name.declaration != nullptr && symtab_isFunction(name.declaration->kind);
}

// Gives a built-in function that is used without a declaration its default type.
void symtab_useBuiltin(FrontEnd& fe, Declaration& builtin);

// Says where a name was declared, after a message about it.
void symtab_showPrevious(FrontEnd& fe, const Declaration& previous);

// Empties the frame, before the parameters of a function are declared.
void symtab_beginFunction(Scopes& scopes);

// Gives the parameters their frame offsets, once they all have their types.
void symtab_assignParamOffsets(FrontEnd& fe);

// The parameters and the locals of the open blocks: before the body of a function, just its parameters.
inline std::span<Declaration> symtab_locals(Scopes& scopes) {
    return std::span(scopes.locals).first(static_cast<size_t>(scopes.localCount));
}

inline ScopeLevel symtab_scopeLevel(const Scopes& scopes) {
    return {scopes.localCount, static_cast<i32>(scopes.staticLocals.size())};
}

// The records of popped locals are used again: no pointer to one may be kept.
void symtab_popLocals(Scopes& scopes, ScopeLevel level);
void symtab_popStaticLocals(Scopes& scopes, ScopeLevel level);

void symtab_pushMethodScope(Scopes& scopes, Declaration& declaration);
void symtab_popMethodScope(Scopes& scopes);

// Hands lasting copies of the locals above `level`, then the static locals above it, to BackEnd::noteSymbol, each
// only once.
void symtab_noteBlockForDebug(FrontEnd& fe, ScopeLevel level);

// A hidden local, which lasts to the end of the block.
Declaration& symtab_declareTemp(FrontEnd& fe, TypeRecord* type);

// The static object that holds a string literal; literals with the same bytes share one.
Declaration& symtab_poolStringLiteral(FrontEnd& fe, const SymbolEntry& literal);

// The bytes of such an object, without the final NUL.
std::string_view symtab_pooledBytes(const Declaration& literal);

// A name that no source can spell.
std::string symtab_generatedName(Scopes& scopes);

// Objects of the compiler's own. Without a name they get a generated one.
Declaration* symtab_declareGeneratedStatic(FrontEnd& fe, TypeRecord* type, DeclKind kind);
Declaration* symtab_declareExtern(FrontEnd& fe, TypeRecord* type, DeclKind kind, SymbolEntry* name = nullptr);

// Declares a static object and places it at the end of the initialised data, as it is: nothing is padded.
Declaration* symtab_declareStaticHere(FrontEnd& fe, TypeRecord* type, DeclKind kind, SymbolEntry* name = nullptr);

// Places a declared object at the end of the initialised data.
void symtab_defineAtDataOffset(FrontEnd& fe, Declaration& object);

}  // namespace qrx
