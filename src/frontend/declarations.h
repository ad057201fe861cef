// The declaration parser: storage classes, type specifiers, declarators, parameter lists and the declarations of a
// block. Each program has its own loop over the declarations of file scope, built from these routines.
#pragma once

#include "frontend/symbols.h"

namespace qrx {

constexpr std::string_view kBadDeclaration = "bad declaration";

// What the first brackets after a name may hold.
enum class ArrayMode : u8 {
    Sized,      // a constant
    Parameter,  // a constant or nothing; the name is a pointer either way
    Open,       // a constant, or nothing for kUnsizedArray
};

enum class DeclaratorKind : u8 {
    Named,
    Member,     // may be a bit field
    Parameter,  // may lack the name
};

struct Declarator {
    SymbolEntry* name = nullptr;  // none if it was left out, which a Named declarator reports
    TypeRecord* type = nullptr;
    const Constant* constant = nullptr;  // what stood in place of a member's name: see Dialect::namelessMember
};

bool decl_isStorageClass(const FrontEnd& fe);

// Takes the current token if it is a storage class; otherwise answers None.
StorageClass decl_takeStorageClass(FrontEnd& fe);

// Whether the current token begins a type specifier. Reports `void` and `union` where the dialect lacks them.
bool decl_isTypeStart(FrontEnd& fe);

TypeRecord* decl_typeSpecifier(FrontEnd& fe);

// Parses one declarator and answers its whole type, built on `base`, with its alignment worked out.
Declarator decl_declarator(FrontEnd& fe, TypeRecord* base, ArrayMode mode, DeclaratorKind kind = DeclaratorKind::Named);

// Parses the declarator of a cast or of sizeof, and answers the whole type.
TypeRecord* decl_abstractDeclarator(FrontEnd& fe, TypeRecord* base);

// Parameter lists, from after the "(" to after the ")".
ParamList* decl_prototypeParams(FrontEnd& fe);
ParamList* decl_identifierList(FrontEnd& fe);

// The type that a parameter declared as `type` really has: arrays and functions are pointers. Reports a structure.
TypeRecord* decl_checkParameter(FrontEnd& fe, TypeRecord* type);

// Parses the declarations between the ")" of a function definition and its "{", once the names of `params` have been
// declared as parameters. Then gives the parameters their frame offsets, whichever kind the list is.
void decl_oldStyleParams(FrontEnd& fe, const ParamList& params);

// Parses the declarations at the head of a block, and hands their initialisers to the back end.
void decl_local(FrontEnd& fe);

// Declares a name that is called without a declaration.
Declaration& decl_implicitFunction(FrontEnd& fe, SymbolEntry& name);

}  // namespace qrx
