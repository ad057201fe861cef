// Type records: their construction, sizes and compatibility.
#pragma once

#include <set>
#include <string_view>
#include <tuple>

#include "platform/integers.h"

namespace qrx {

struct Constant;
struct FrontEnd;
struct SymbolEntry;
struct TypeRecord;

// The numbers are stored in debugger records and conversion instructions.
enum class TypeCode : u8 {
    None = 0,
    Char = 1,
    Short = 2,
    Int = 3,  // no record has it: int is long
    Long = 4,
    Float = 5,  // no record has it: float is double
    Double = 6,
    UnsignedChar = 7,
    UnsignedShort = 8,
    UnsignedLong = 9,
    BuiltinFunction = 10,  // what the name of a built-in function points to
    Named = 11,            // a type name whose definition is still to come
    FarPointer = 14,
    Pointer = 15,  // an array, when it has an element count
    Void = 17,
    Struct = 18,
    Union = 19,
    BitField16 = 20,
    BitField32 = 21,
    Class = 22,
    Function = 44,
    Error = 76,  // only ever met after an error has been reported
};

constexpr i32 kNoDebugIndex = -1;
constexpr i32 kUnsizedArray = -1;  // the element count of "[]"
constexpr i32 kWordSize = 4;       // of a long, a pointer and a slot of the stack

struct MemberRecord {
    MemberRecord* next = nullptr;
    SymbolEntry* name = nullptr;  // none for an unnamed bit field and a constant member
    TypeRecord* type = nullptr;
    i32 offset = 0;  // of a bit field: the offset of its unit
    i32 debugIndex = kNoDebugIndex;
    const Constant* constant = nullptr;  // resource source: the value that the member has in every resource
};

struct ParamEntry {
    ParamEntry* next = nullptr;
    SymbolEntry* name = nullptr;
    TypeRecord* type = nullptr;  // none for "...", which ends the list
};

enum class ParamListKind : u8 { Prototype = 0, OldStyle = 1, Unchecked = 2, BuiltinSignature = 3 };

struct ParamList {
    ParamListKind kind = ParamListKind::OldStyle;
    bool implicit = false;  // made up at the call of an undeclared function
    ParamEntry* first = nullptr;
};

struct ClassRecord;

struct TypeRecord {
    TypeCode code = TypeCode::None;
    u8 alignment = 0;           // for layout; 0 until it has been worked out
    u8 alignmentOverride = 0;   // read by dataProps_typeAlign alone
    u8 depth = 0;               // how many pointers, arrays, functions and enclosed structures lie below this record
    bool native = false;        // a function that is called as native code
    bool variableSize = false;  // resource source: a "[]" array, or a type that holds one; it measures 0
    bool beingDefined = false;  // a structure or union whose body is being read
    u8 bitOffset = 0;           // of a bit field within its unit, from the least significant bit
    i32 count = 0;              // the elements of an array, or kUnsizedArray; the width of a bit field
    i32 size = 0;               // of a complete structure or union; ask type_sizeOf
    i32 byteOrder = 0;          // of a scalar: the byte order or double format of the data properties
    i32 debugIndex = kNoDebugIndex;
    TypeRecord* target = nullptr;     // what is pointed to, the element, the result, or the instance of a class
    MemberRecord* members = nullptr;  // of a structure or union; none while it is incomplete
    ParamList* params = nullptr;      // of a function, which always has a list
    SymbolEntry* tag = nullptr;
    SymbolEntry* typedefName = nullptr;
    ClassRecord* classRecord = nullptr;
    TypeRecord* pointer = nullptr;  // see type_pointerTo
};

// The records that all uses of a basic type share. Their alignments and byte orders follow the data properties.
struct BuiltinTypes {
    TypeRecord longType{.code = TypeCode::Long, .debugIndex = -2};
    TypeRecord shortType{.code = TypeCode::Short, .debugIndex = -3};
    TypeRecord charType{.code = TypeCode::Char, .debugIndex = -4};
    TypeRecord unsignedLongType{.code = TypeCode::UnsignedLong, .debugIndex = -5};
    TypeRecord unsignedShortType{.code = TypeCode::UnsignedShort, .debugIndex = -6};
    TypeRecord unsignedCharType{.code = TypeCode::UnsignedChar, .debugIndex = -7};
    TypeRecord errorType{.code = TypeCode::Error, .debugIndex = 0};
    TypeRecord floatType{.code = TypeCode::Double, .debugIndex = -9};
    TypeRecord doubleType{.code = TypeCode::Double, .debugIndex = -9};
    TypeRecord voidType{.code = TypeCode::Void, .debugIndex = -10};

    // The type of a built-in function until it is declared or used.
    ParamList uncheckedParams{.kind = ParamListKind::Unchecked};
    TypeRecord functionType{.code = TypeCode::Function, .target = &longType, .params = &uncheckedParams};
};

constexpr bool type_isBitField(TypeCode code) { return code == TypeCode::BitField16 || code == TypeCode::BitField32; }

constexpr bool type_isUnsigned(TypeCode code) {
    return code >= TypeCode::UnsignedChar && code <= TypeCode::UnsignedLong;
}

constexpr bool type_isIntegral(TypeCode code) {
    return code == TypeCode::Long || code == TypeCode::Char || code == TypeCode::Short || type_isUnsigned(code) ||
           type_isBitField(code);
}

// Near or far; an array is a pointer too.
constexpr bool type_isPointer(TypeCode code) { return code == TypeCode::Pointer || code == TypeCode::FarPointer; }

constexpr bool type_isAggregate(TypeCode code) {
    return code == TypeCode::Struct || code == TypeCode::Union || code == TypeCode::Class;
}

constexpr bool type_isFunction(TypeCode code) {
    return code == TypeCode::Function || code == TypeCode::BuiltinFunction;
}

constexpr bool type_isArray(const TypeRecord& type) { return type_isPointer(type.code) && type.count != 0; }

// What an array holds behind all its dimensions; any other type is itself.
constexpr const TypeRecord& type_innermostElement(const TypeRecord& type) {
    const TypeRecord* element = &type;
    while (type_isArray(*element)) element = element->target;
    return *element;
}

// An array may have been declared before its element was defined, so its own mark will not do.
constexpr bool type_hasVariableSize(const TypeRecord& type) {
    return type.variableSize || type_innermostElement(type).variableSize;
}

// Whether a string literal can initialise the type.
constexpr bool type_isCharArray(const TypeRecord& type) {
    return type_isArray(type) && (type.target->code == TypeCode::Char || type.target->code == TypeCode::UnsignedChar);
}

// The size of a char, short or long of either sign; 0 for every other code.
constexpr i32 type_scalarSize(TypeCode code) {
    switch (code) {
    case TypeCode::Char:
    case TypeCode::UnsignedChar: return 1;
    case TypeCode::Short:
    case TypeCode::UnsignedShort: return 2;
    case TypeCode::Long:
    case TypeCode::UnsignedLong: return kWordSize;
    default: return 0;
    }
}

// A new record. Asked to wrap the error type, it answers the error type.
TypeRecord* type_new(FrontEnd& fe, TypeCode code, TypeRecord* target = nullptr, i32 count = 0);
TypeRecord* type_newFunction(FrontEnd& fe, TypeRecord* result, ParamList* params);
TypeRecord* type_copy(FrontEnd& fe, const TypeRecord& type);
MemberRecord* type_newMember(FrontEnd& fe, SymbolEntry* name, TypeRecord* type);
ParamList* type_newParamList(FrontEnd& fe, ParamListKind kind);
ParamEntry* type_newParam(FrontEnd& fe, SymbolEntry* name, TypeRecord* type);

// The one record that expressions use for a pointer to `target`. Declarations make records of their own.
TypeRecord* type_pointerTo(FrontEnd& fe, TypeRecord* target);

// Sets TypeRecord::depth. A type too deep for the routines that walk types is a fatal error.
void type_setDepth(TypeRecord& type, i32 depth);

// The unsigned type of the unit that holds a bit field.
TypeRecord* type_bitFieldUnit(FrontEnd& fe, const TypeRecord& bitField);

// The size in bytes. Reports a type that is incomplete or too large. A "[]" array still counts -1 elements.
i32 type_sizeOf(FrontEnd& fe, const TypeRecord* type);

constexpr std::string_view kTypeTooLarge = "type is too large";
constexpr std::string_view kBadArraySize = "array size must be greater than 0";
constexpr std::string_view kUnknownArraySize = "array size is not known";

// Whether the type, or the element of an array, has been defined.
bool type_isComplete(const TypeRecord& type);

// Whether the type is anything but a "[]" array that still waits for its size; reports it if not.
bool type_requireSize(FrontEnd& fe, const TypeRecord& type);

// Whether a structure or union has members; reports it if not.
bool type_requireComplete(FrontEnd& fe, const TypeRecord& aggregate);

enum class TypeMatch : u8 {
    Loose,   // all integral types are alike
    Strict,  // the codes must be the same
};

// Structures or unions, two by two, and how they were compared.
using AggregatePairs = std::set<std::tuple<const TypeRecord*, const TypeRecord*, TypeMatch>>;

// The error type matches everything, and a pointer to void every pointer.
bool type_equal(FrontEnd& fe, const TypeRecord* a, const TypeRecord* b, TypeMatch match);

// Whether a `source` pointer may stand for a `target` pointer without a cast.
bool type_comparePointers(FrontEnd& fe, const TypeRecord* target, const TypeRecord* source);

}  // namespace qrx
