/*
 * Turns type records into text in two ways. The C spellings all go through typePrint_cName, on
 * which the casts, structures and prototypes are built, with one helper that walks the parameters
 * for them. The descriptions come from describe and its helpers, which call each other down the
 * type and stop at pointers inside a structure, so that a structure that leads back to itself
 * still ends.
 */
#include "frontend/type_print.h"

#include "frontend/calls.h"
#include "frontend/front_end.h"
#include "tools/numbers.h"
#include "tools/text_format.h"

namespace qrx {

namespace {

using enum TypeCode;

constexpr std::string_view kIndent = "    ";
constexpr std::string_view kEllipsis = "...";

struct BasicType {
    TypeCode code;
    std::string_view spelling;
    std::string_view description;
};

// The descriptions end their line themselves, so the texts put before them, such as "pointer to ",
// must not.
constexpr BasicType kBasicTypes[] = {
    {Char, "char", "character\n"},
    {Short, "short", "short\n"},
    {Long, "long", "long\n"},
    {Float, "void", "float\n"},
    {Double, "double", "double\n"},
    {UnsignedChar, "unsigned char", "unsigned character\n"},
    {UnsignedShort, "unsigned short", "unsigned short\n"},
    {UnsignedLong, "unsigned long", "unsigned long\n"},
    {None, "void", "void\n"},
    {Void, "void", "void\n"},
    {Error, "void", "error\n"},
};

// Null means that the code is not a basic one. describe relies on this to go on to the compound
// types.
const BasicType* basicTypeOf(TypeCode code) {
    for (const BasicType& basic : kBasicTypes) {
        if (basic.code == code) return &basic;
    }
    return nullptr;
}

// Spells a pointer with one star for each level. A pointer to a pointer to char gives "char **"
// with Typedefs and "void **" with Plain.
std::string pointerName(FrontEnd& fe, const TypeRecord* type, TypeNames names) {
    std::string stars;
    // An array whose code is Pointer adds a star as well. Typedef names of the pointers passed on
    // the way are not used; only that of the final target can appear.
    for (; type->code == Pointer; type = type->target) stars += '*';
    return (names == TypeNames::Typedefs ? typePrint_cName(fe, *type, names) : "void") + ' ' + stars;
}

std::string aggregateName(FrontEnd& fe, const TypeRecord& type) {
    if (!type.tag) diag_error(fe, "Cannot dump unamed struct/union");
    return std::string(type.code == Struct ? "struct " : "union ").append(symtab_nameOf(type.tag));
}

// An entry without a type stands for the variable part of the list.
std::string parameterType(FrontEnd& fe, const ParamEntry& parameter, TypeNames names) {
    return parameter.type ? typePrint_cName(fe, *parameter.type, names) : std::string(kEllipsis);
}

// The texts that `print(parameter, number)` gives for the parameters of a function, with a separator between them.
template <typename Print>
std::string joinParameters(const TypeRecord& function, std::string_view separator, Print print) {
    std::string text;
    i32 number = 0;
    for (const ParamEntry* parameter = function.params->first; parameter; parameter = parameter->next, ++number) {
        // The separator goes before each parameter but the first, so an empty list gives an empty
        // text and nothing trails at the end.
        if (number != 0) text += separator;
        text += print(*parameter, number);
    }
    return text;
}

// Inside a structure a pointer does not describe the structure or function that it leads to, which may be the same.
enum class Place : u8 { Top, Inside };

// Declared ahead because describe and describeTarget call each other.
std::string describe(const TypeRecord& type, Place place);

// The place is handed on unchanged through pointers and arrays. A member that points to its own
// structure therefore ends as "pointer to structure", while at the top the structure behind a
// pointer is described in full.
std::string describeTarget(const TypeRecord& target, Place place) {
    if (place == Place::Inside && target.code == Struct) return "structure\n";
    if (place == Place::Inside && target.code == Union) return "union\n";
    if (place == Place::Inside && target.code == Function) return "function\n";
    return describe(target, place);
}

std::string describeAggregate(const TypeRecord& type) {
    // No member list means that the body has not been seen, so there is no layout to show.
    if (!type.members) return type.code == Struct ? "undefined structure\n" : "undefined union\n";
    std::string text = type.code == Struct ? "structure of {" : "union of {";
    for (const MemberRecord* member = type.members; member; member = member->next) {
        text += member->name ? text_format("%s: ", member->name->name) : "unnamed element: ";
        // A member that is itself a structure is described in full, since describe does not cut it
        // short; only describeTarget does.
        text += text_format("offset %d: ", member->offset) + describe(*member->type, Place::Inside);
    }
    return text + text_format("} aligned at %d\n", type.alignment);
}

std::string describe(const TypeRecord& type, Place place) {
    if (const BasicType* basic = basicTypeOf(type.code)) return std::string(basic->description);
    // Arrays must be caught before the switch, for they can carry the code Pointer and would be
    // described as pointers. An array of 10 chars gives "array of 10 character".
    if (type_isArray(type)) return text_format("array of %d ", type.count) + describeTarget(*type.target, place);
    switch (type.code) {
    case Pointer: return "pointer to " + describeTarget(*type.target, place);
    case FarPointer: return "far pointer to " + describeTarget(*type.target, place);
    case Struct:
    case Union: return describeAggregate(type);
    case BitField16:
    case BitField32:
        return text_format("bitfield, shift = %d, width = %d, align = %d\n", type.bitOffset, type.count,
                           type.alignment);
    case Function: return "function returning " + describe(*type.target, place);
    default: return text_format("bad type %d at %d\n", underlying(type.code), type.debugIndex);
    }
}

}  // namespace

// The order of the tests matters. A typedef name is tried before the pointer and aggregate forms,
// or a named type would be spelled out; class objects come before both and are "Class" in either
// mode.
std::string typePrint_cName(FrontEnd& fe, const TypeRecord& type, TypeNames names) {
    if (type.code == Class && type.classRecord->isClassObject) return "Class";
    if (names == TypeNames::Typedefs && type.typedefName) return std::string(type.typedefName->name);
    if (type.code == Pointer) return pointerName(fe, &type, names);
    // A Class has its structure as its target, and the tag is taken from there.
    if (type_isAggregate(type.code)) return aggregateName(fe, type.code == Class ? *type.target : type);
    const BasicType* const basic = basicTypeOf(type.code);
    return std::string(basic ? basic->spelling : "void");
}

// For a function that returns long and takes a char and a short, the line is "(long (*)(char,
// short))" after the indent.
std::string typePrint_funcPtrCast(FrontEnd& fe, const TypeRecord& function, TypeNames names) {
    const std::string head = text_format("(%s (*)(", typePrint_cName(fe, *function.target, names));
    const auto print = [&](const ParamEntry& parameter, i32) { return parameterType(fe, parameter, names); };
    return std::string(kIndent) + head + joinParameters(function, ", ", print) + "))\n";
}

std::string typePrint_typedefStruct(FrontEnd& fe, const TypeRecord& structure) {
    constexpr size_t kNameColumn = 24;
    std::string text = text_format("typedef struct %s\n    {\n", symtab_nameOf(structure.tag));
    for (const MemberRecord* member = structure.members; member; member = member->next) {
        std::string type = std::string(kIndent) + typePrint_cName(fe, *member->type, TypeNames::Typedefs) + ' ';
        // Pads the type so that the member names line up. The indent counts: "long" takes 9
        // columns with its indent and blank, and gets 15 more. A type that is already wider is not
        // cut, and its own blank still parts it from the name.
        type.resize(std::max(type.size(), kNameColumn), ' ');
        text += text_format("%s%s;\n", type, symtab_nameOf(member->name));
    }
    return text + text_format("    } %s;\n", symtab_nameOf(structure.typedefName));
}

std::string typePrint_prototype(FrontEnd& fe, std::string_view lead, std::string_view name, const TypeRecord& function,
                                ParameterNames parameterNames, TypeNames names) {
    const std::string head = text_format("%s %s %s\n(\n", lead, typePrint_cName(fe, *function.target, names), name);
    const auto print = [&](const ParamEntry& parameter, i32 number) {
        // The variable part gets no number, as there is no single argument to name. The numbers
        // begin at 0 and agree with those in typePrint_callText, so a stub's body can refer to the
        // parameters of its prototype.
        const bool isNumbered = parameter.type && parameterNames == ParameterNames::Numbered;
        return text_format("%s\t%s", parameterType(fe, parameter, names),
                           isNumbered ? text_format("arg%d", number) : std::string(symtab_nameOf(parameter.name)));
    };
    return head + joinParameters(function, ",\n", print) + "\n)";
}

// Keeps the declared parameter names and the typedef names, and adds the semicolon that
// typePrint_prototype leaves out.
std::string typePrint_methodPrototype(FrontEnd& fe, std::string_view lead, const Declaration& method) {
    return typePrint_prototype(fe, lead, method.symbol->name, *method.type, ParameterNames::Declared,
                               TypeNames::Typedefs) +
           ";\n";
}

// With two parameters and a result this gives "return f (arg0, arg1)"; for a void function the
// "return" is left out.
std::string typePrint_callText(FrontEnd& fe, std::string_view name, const TypeRecord& function) {
    const auto print = [&](const ParamEntry& parameter, i32 number) {
        // Arguments behind an ellipsis have no names by which they could be passed on.
        if (!parameter.type) diag_error(fe, "Cannot handle variable argument list.");
        return text_format("arg%d", number);
    };
    const std::string_view lead = function.target->code == Void ? "" : "return ";
    return text_format("%s%s (%s)", lead, name, joinParameters(function, ", ", print));
}

// Accepts null, unlike describe, which needs a type.
std::string typePrint_dump(const TypeRecord* type) { return type ? describe(*type, Place::Top) : "NULL type\n"; }

}  // namespace qrx
