// The part of symbols.h that makes declarations, and the rules for declaring a name again.
#include <utility>

#include "frontend/front_end.h"
#include "frontend/signatures.h"
#include "frontend/symbols.h"
#include "tools/numbers.h"
#include "tools/text_format.h"

namespace qrx {

namespace {

using enum DeclKind;

constexpr std::string_view kNotAParameter = "%s is not a parameter";
constexpr std::string_view kNativeWithBody = "a nativeCode function cannot have an executable block.";
constexpr std::string_view kRedeclared = "identifier %s redeclared";
constexpr std::string_view kRedeclaredIncompatibly = "identifier %s redeclared incompatibly";

// What a declarator asks for.
struct Request {
    DeclKind kind;
    SymbolEntry& name;
    TypeRecord* type;
    StorageClass storageClass;
};

bool isParameter(DeclKind kind) { return kind == Parameter || kind == OldStyleParameter; }
bool isOfBlock(DeclKind kind) { return symtab_isInFrame(kind) || kind == StaticLocal; }

Declaration& putInForce(FrontEnd& fe, Declaration& record, DeclKind kind, SymbolEntry& name, TypeRecord* type) {
    // The whole record is written anew, so nothing is left over from an earlier use of a local's
    // slot. The previous declaration must be saved in `shadowed` before the name is pointed at
    // this one; that link is the only way back to it.
    record = {.symbol = &name,
              .type = type,
              .shadowed = name.declaration,
              .file = fe.pp.fileName,
              .line = fe.pp.line,
              .kind = kind};
    name.declaration = &record;
    return record;
}

// New declarations.

// Answers the frame offset.
i32 allocateInFrame(FrontEnd& fe, const TypeRecord& type) {
    // Space is counted in whole words: with words of 4 bytes, a type of 6 bytes takes 2. A type
    // without a size takes none.
    const i64 words = type_requireSize(fe, type) ? roundUp<i64>(type_sizeOf(fe, &type), kWordSize) / kWordSize : 0;
    i32& frameWords = fe.scopes.frameWords;
    if (frameWords + words > Scopes::kMaxFrameWords) {
        // The count stays as it was, so the offset answered is that of the space given out last.
        diag_error(fe, "too much local variable space");
    } else {
        frameWords += static_cast<i32>(words);
    }
    // The count is raised first, so the offset is the low end of the new variable. If 3 words were
    // in use and it takes 2, it starts 5 words below the frame's base.
    return -kWordSize * frameWords;
}

Declaration& makeInFrame(FrontEnd& fe, const Request& request) {
    // The limit must be tested before counting. The count then rises before the slot is fetched,
    // as the new local is the last one in use.
    if (fe.scopes.localCount == Scopes::kMaxLocals) tool_fatalAtLine("too many local variables");
    ++fe.scopes.localCount;
    Declaration& local = putInForce(fe, symtab_locals(fe.scopes).back(), request.kind, request.name, request.type);
    local.storage = Storage::Frame;
    local.isExternal = local.isStatic = local.isDefined = true;
    // A parameter gets no address here; that has to wait until its type is settled, since
    // old-style declarations may still change it.
    if (request.kind == Local) local.address = allocateInFrame(fe, *request.type);
    return local;
}

// The record that a typedef name stands for. That of a scalar or pointer keeps the data properties now in force.
TypeRecord* typedefRecord(FrontEnd& fe, SymbolEntry& name, TypeRecord* type) {
    // A scalar or pointer is copied because the alignment and byte order written next belong to
    // this typedef alone. An aggregate is not copied, so its own record takes the name, and a
    // later typedef of the same aggregate replaces that name.
    if (!type_isAggregate(type->code)) {
        type = type_copy(fe, *type);
        type->alignment = static_cast<u8>(dataProps_alignFor(fe.dataProps.current, type->code));
        type->byteOrder = dataProps_byteOrderFor(fe.dataProps.current, type->code);
    }
    type->typedefName = &name;
    return type;
}

void closeWithBlock(FrontEnd& fe, Declaration& declaration) {
    // Reaching the limit is fatal, unlike the reports about a single name.
    if (std::ssize(fe.scopes.staticLocals) == Scopes::kMaxStaticLocals) {
        tool_fatalAtLine("Too many static variables with local scope");
    }
    fe.scopes.staticLocals.push_back(&declaration);
}

// Anything that outlives a call.
Declaration& makeLasting(FrontEnd& fe, const Request& request) {
    const DeclKind kind = request.kind;
    const StorageClass storageClass = request.storageClass;
    TypeRecord* const type = kind == Typedef ? typedefRecord(fe, request.name, request.type) : request.type;

    Declaration& made = symtab_newDeclaration(fe, kind, request.name, type);
    // A StaticLocal is both external and static, whatever its storage class. For other kinds
    // exactly one of the two flags is set, according to `static`.
    made.isExternal = storageClass != StorageClass::Static || kind == StaticLocal;
    made.isStatic = storageClass == StorageClass::Static || kind == StaticLocal;
    // `extern` and native declarations only announce a name, so a later declaration can still
    // define it.
    made.isDefined = storageClass != StorageClass::Extern && storageClass != StorageClass::NativeCode;
    if (storageClass == StorageClass::NativeCode) made.storage = Storage::NativeVariable;
    if (!symtab_isTypeName(kind)) made.address = kNoAddress;

    // Besides static locals this takes in any declaration that hides a name of a block, for
    // instance `extern long n;` where `n` is a parameter. One that hides nothing, or hides a name
    // of file scope, is not listed.
    if (kind == StaticLocal || (made.shadowed && isOfBlock(made.shadowed->kind))) closeWithBlock(fe, made);
    // String literals wait in a queue of their own, and a typedef is not passed to the back end
    // here at all.
    if (kind == StringLiteral) {
        fe.backEnd.queueStringLiteral(made);
    } else if (kind != Typedef) {
        fe.backEnd.listSymbol(made);
    }
    return made;
}

Declaration& make(FrontEnd& fe, const Request& request) {
    switch (request.kind) {
    case Local:
    case Parameter: return makeInFrame(fe, request);
    case InstanceVariable:
    case Super: {
        Declaration& made = symtab_newDeclaration(fe, request.kind, request.name, request.type);
        // Both kinds are recorded in the method scope as soon as they are in force.
        symtab_pushMethodScope(fe.scopes, made);
        return made;
    }
    case Variable:
    case StaticLocal:
    case StringLiteral:
    case Typedef:
    case Class: return makeLasting(fe, request);
    // Functions are made by makeFunction, and an old-style parameter only changes a record that
    // exists, so neither may arrive here.
    default: tool_fatalAtLine("declare: internal error");
    }
}

// Redeclarations.

bool leadsTo(const TypeRecord* type, const TypeRecord* wanted) {
    while (type && type != wanted) type = type->target;
    // The walk follows targets only. A structure with a member that points back to the type is not
    // found, and need not be.
    return type != nullptr;
}

// Gives a named type its definition in place, so that all that was declared with it sees that.
Declaration* completeNamedType(FrontEnd& fe, Declaration& old, const TypeRecord& definition) {
    TypeRecord& named = *old.type;
    // Two definitions are refused: an aggregate whose members are not known yet, and a type that
    // leads back to itself, such as `T` defined as a pointer to `T`, which would close a circle of
    // targets.
    if ((type_isAggregate(definition.code) && !definition.members) || leadsTo(&definition, &named)) {
        diag_reportLevel2(fe, text_format("%s cannot be used until it is completely defined", old.symbol->name));
        return nullptr;
    }
    // The record is overwritten, not replaced, because other types already point to it. What
    // belongs to the record and not to the definition has to be put back from `before`.
    const TypeRecord before = std::exchange(named, definition);
    named.typedefName = old.symbol;
    named.pointer = before.pointer;
    // An index means that the back end met this type before its definition. It keeps that index,
    // and the members or the target that have now become known are noted.
    if (before.debugIndex != kNoDebugIndex) {
        named.debugIndex = before.debugIndex;
        if (named.members) fe.backEnd.noteMembers(named);
        if (type_isPointer(named.code)) fe.backEnd.noteType(*named.target);
    }
    return &old;
}

// What a name of file scope is, in a message; nothing for a name that may be hidden.
std::string_view wordFor(DeclKind kind) {
    if (symtab_isFunction(kind)) return "function";
    if (kind == Variable || kind == BuiltinVariable) return "variable";
    if (kind == Typedef) return "typedef";
    // Locals, parameters, static locals and instance variables end up with the empty word.
    return kind == Class || kind == Super ? "class" : "";
}

// Arrays of any length are compatible, but one that has been initialised has its neighbours.
bool outgrows(FrontEnd& fe, const Request& request, const Declaration& old) {
    // An `extern` declaration reserves nothing, so it may name a larger size. If an array was
    // initialised with 8 bytes, a second non-extern declaration of 12 is refused.
    const bool redefines = old.kind == Variable && request.storageClass != StorageClass::Extern;
    return redefines && old.storage == Storage::InitializedData &&
           type_sizeOf(fe, request.type) > type_sizeOf(fe, old.type);
}

// Why a name cannot be declared anew; nothing if it can.
std::string objection(FrontEnd& fe, const Request& request, const Declaration& old) {
    const DeclKind kind = request.kind;
    const std::string_view name = request.name.name;
    // This comes first, because an old-style declaration may only describe a name from the
    // parameter list.
    if (kind == OldStyleParameter && !isParameter(old.kind)) return text_format(kNotAParameter, name);

    // A local clashes with a parameter just as it does with another local.
    if (kind == old.kind || (kind == Local && isParameter(old.kind))) {
        if (!type_equal(fe, old.type, request.type, TypeMatch::Strict) || outgrows(fe, request, old)) {
            return text_format(kRedeclaredIncompatibly, name);
        }
        // With equal types, a name of file scope may be declared again, but one in the frame may
        // not.
        return symtab_isInFrame(kind) ? text_format(kRedeclared, name) : "";
    }
    // Other kinds, such as a local, may hide whatever is there. A variable or type name may only
    // hide a name that has no word, which is one of a block or a method.
    if ((kind != Variable && !symtab_isTypeName(kind)) || wordFor(old.kind).empty()) return "";
    const bool isBuiltin = old.storage == Storage::Builtin;
    // The inserted words bring their own leading space. Declaring a variable `T` over a typedef
    // gives "cannot redeclare typedef T".
    return text_format("cannot%s %s %s", isBuiltin ? " replace built-in" : " redeclare", wordFor(old.kind), name);
}

Declaration* redeclare(FrontEnd& fe, const Request& request, Declaration& old) {
    const StorageClass storageClass = request.storageClass;
    // Must come before the other tests: the placeholder and its definition differ in type and
    // would be called incompatible.
    if (request.kind == Typedef && old.kind == Typedef && old.type->code == TypeCode::Named) {
        return completeNamedType(fe, old, *request.type);
    }
    const bool namesBuiltin =
        request.kind == Variable && old.kind == BuiltinVariable && storageClass == StorageClass::Extern;
    // The comparison of two truths catches a native variable declared again as an ordinary one,
    // and the reverse.
    if ((old.storage == Storage::NativeVariable) != (storageClass == StorageClass::NativeCode) ||
        (namesBuiltin && !type_equal(fe, old.type, request.type, TypeMatch::Strict))) {
        diag_reportLevel2(fe, text_format(kRedeclaredIncompatibly, request.name.name));
        return nullptr;
    }
    // An `extern` declaration of a built-in variable with its exact type changes nothing. It has
    // to leave before `objection`, which refuses to replace a built-in.
    if (namesBuiltin) return &old;

    if (const std::string message = objection(fe, request, old); !message.empty()) {
        diag_reportLevel2(fe, message);
        symtab_showPrevious(fe, old);
        return nullptr;
    }
    if (request.kind == OldStyleParameter) {
        // The parameter's own record is changed in place, so it keeps its position among the
        // locals. The new kind also marks it as declared: a second declaration then meets the
        // equal-kind test in `objection`.
        old.kind = OldStyleParameter;
        old.type = request.type;
    } else if (request.kind != Variable || old.kind != Variable) {
        // Whatever has passed `objection` by now gets a new record, which hides the old one.
        return &make(fe, request);
    } else if (storageClass != StorageClass::Extern) {
        // Two declarations of a variable share one record. An `extern` one leaves it untouched;
        // another one may define it and bring its type. After `long a[10];`, a later `long a[];`
        // keeps the 10.
        old.isDefined = storageClass != StorageClass::NativeCode;
        // "[]" takes the size that an earlier declaration gave.
        if (request.type->count != kUnsizedArray || old.type->count <= 0) old.type = request.type;
    }
    return &old;
}

// Functions.

Declaration& makeFunction(FrontEnd& fe, const Request& request, FunctionUse use) {
    const bool isNative = request.storageClass == StorageClass::NativeCode;
    // The function is made even after this report, so callers can rely on a declaration.
    if (isNative && use == FunctionUse::Defining) diag_reportLevel2(fe, kNativeWithBody);
    Declaration& function = symtab_newDeclaration(fe, Function, request.name, request.type);
    function.storage = isNative ? Storage::NativeFunction : Storage::ByteCode;
    function.isStatic = request.storageClass == StorageClass::Static;
    function.isExternal = !function.isStatic;
    function.isCommand = request.storageClass == StorageClass::CmdName;
    fe.backEnd.listSymbol(function);
    return function;
}

// A list of mere names says less than the parameter types that are already known.
TypeRecord* keepingPrototype(FrontEnd& fe, TypeRecord* type, const TypeRecord& old) {
    // After `f(long a)`, a later `f()` must not lose the type of `a`. The parameters go into a
    // copy, which leaves the caller's type unchanged.
    if (type->params->kind != ParamListKind::OldStyle || old.params->kind == ParamListKind::OldStyle) return type;
    TypeRecord* const merged = type_copy(fe, *type);
    merged->params = old.params;
    return merged;
}

void redeclareFunction(FrontEnd& fe, const Request& request, FunctionUse use, Declaration& function) {
    // None of the reports in this function ends it; the flags and the type are still updated
    // afterwards.
    if ((function.storage == Storage::NativeFunction) != (request.storageClass == StorageClass::NativeCode)) {
        diag_reportLevel2(fe, "Incompatible redeclaration of function");
    } else if (function.storage == Storage::NativeFunction && use == FunctionUse::Defining) {
        diag_reportLevel2(fe, kNativeWithBody);
    }
    if (use == FunctionUse::Defining && function.isDefined) {
        diag_reportLevel2(fe, "User function previously defined.");
        symtab_showPrevious(fe, function);
    }
    // This compares with the type the function had before, so it must run before `function.type`
    // is replaced below.
    if (!type_checkFunctionRedecl(fe, *request.type, use, function)) symtab_showPrevious(fe, function);

    if (request.storageClass == StorageClass::CmdName) function.isCommand = true;
    if (request.storageClass == StorageClass::Static) {
        function.isStatic = true;
        function.isExternal = false;
    }
    // Tested on the gathered flags and not on this request, so the clash is found in whichever
    // order `cmdName` and `static` came.
    if (function.isCommand && function.isStatic) diag_reportLevel2(fe, "cmdName cannot be used on a static function.");
    function.type = keepingPrototype(fe, request.type, *function.type);
}

}  // namespace

Declaration* declare(FrontEnd& fe, DeclKind kind, SymbolEntry* name, TypeRecord* type, StorageClass storageClass) {
    // A declarator may lack its name, and then there is nothing to declare.
    if (!name) return nullptr;
    if (symtab_isFunction(kind)) return &declareFunction(fe, *name, type, storageClass, FunctionUse::Declaring);

    // An implicit variable follows the rules of an ordinary one from here on.
    const Request request{kind == ImplicitVariable ? Variable : kind, *name, type, storageClass};
    if (name->declaration) return redeclare(fe, request, *name->declaration);
    // An old-style parameter is never made here: its name must already be in force from the
    // parameter list.
    if (kind != OldStyleParameter) return &make(fe, request);
    diag_reportLevel2(fe, text_format(kNotAParameter, name->name));
    return nullptr;
}

Declaration& declareFunction(FrontEnd& fe, SymbolEntry& name, TypeRecord* type, StorageClass storageClass,
                             FunctionUse use) {
    // The code below reads `params` of this type, so another kind of type must not get through.
    if (type->code != TypeCode::Function) tool_fatalAtLine("declareFunction: internal error");
    const Request request{Function, name, type, storageClass};
    if (!name.declaration) return makeFunction(fe, request, use);

    Declaration& old = *name.declaration;
    if (old.kind == UntypedBuiltin) {
        if (use == FunctionUse::Defining || storageClass == StorageClass::NativeCode) {
            diag_reportLevel2(fe, "Built-in function can not be redefined.");
        }
        // The built-in is given its type even after the report.
        type_typeBuiltin(fe, old, type);
    } else if (symtab_isFunction(old.kind)) {
        redeclareFunction(fe, request, use, old);
    } else {
        diag_reportLevel2(fe, text_format("Invalid function declaration: %s previously declared.", name.name));
        symtab_showPrevious(fe, old);
        // The record takes the function type but keeps its kind, so the caller still gets a
        // declaration with parameters to work with.
        old.type = type;
    }
    return old;
}

Declaration& symtab_newDeclaration(FrontEnd& fe, DeclKind kind, SymbolEntry& name, TypeRecord* type) {
    // The record comes from the arena and not from the frame's slots, so it is not reused when a
    // block ends.
    return putInForce(fe, *mem_arenaNew<Declaration>(fe.arena), kind, name, type);
}

Declaration* type_declareTypedef(FrontEnd& fe, SymbolEntry& name, TypeRecord* type) {
    // Going through `declare` lets this also complete a type that was named before it was defined.
    return declare(fe, Typedef, &name, type, StorageClass::Typedef);
}

Declaration* type_declareClass(FrontEnd& fe, SymbolEntry& name, TypeRecord* type) {
    return declare(fe, Class, &name, type, StorageClass::None);
}

}  // namespace qrx
