/*
 * Makes type records in the front end's arena, measures them and decides whether two of them
 * match. Pointer types are kept with their targets, so asking twice for a pointer to the same
 * record gives the same pointer record, and many comparisons end at once on equal addresses.
 * Structures are compared member by member, with the pairs found alike remembered in the front end
 * for later comparisons. The error type passes through quietly: it matches anything, and a type
 * built on it is the error type again.
 */
#include "frontend/types.h"

#include "frontend/calls.h"
#include "frontend/front_end.h"
#include "tools/numbers.h"
#include "tools/text_format.h"

namespace qrx {

namespace {

using enum TypeCode;

constexpr i32 kDoubleSize = 8;

i32 arraySize(FrontEnd& fe, const TypeRecord& array) {
    // The product is taken in 64 bits, where it cannot overflow, and then checked. 50000 elements
    // of 50000 bytes make 2500000000, beyond an i32, so the array is reported and its size is 0.
    const std::optional<i32> size = narrow<i32>(i64{array.count} * type_sizeOf(fe, array.target));
    if (!size) diag_reportLevel2(fe, kTypeTooLarge);
    return size.value_or(0);
}

bool pointsToVoid(const TypeRecord& pointer) { return pointer.target->code == Void; }

// One comparison of two types. It looks at no pair of structures twice, however many ways lead there, nor at one that
// an earlier comparison has found alike.
class Comparison {
public:
    explicit Comparison(FrontEnd& fe) : fe_(fe) {}

    // Meant for one run per object, as the visited pairs and isFinal_ are not reset.
    bool run(const TypeRecord& a, const TypeRecord& b, TypeMatch match) {
        if (!equal(a, b, match)) return false;
        // The visited pairs were only assumed to be alike while the walk went on. Success proves
        // them, so they may be kept; after a failure they must be dropped, as some may differ.
        if (isFinal_) fe_.alikeAggregates.merge(visited_);
        return true;
    }

private:
    bool equal(const TypeRecord& a, const TypeRecord& b, TypeMatch match) {
        // An error type has been reported already, so it matches anything and causes no second
        // message.
        if (&a == &b || a.code == Error || b.code == Error) return true;
        if (match == TypeMatch::Loose && type_isIntegral(a.code) && type_isIntegral(b.code)) return true;
        if (a.code != b.code) return false;

        const NestingGuard guard(fe_.diag);
        if (type_isPointer(a.code)) {
            // What the pointers lead to is compared strictly even in a loose match: a char matches
            // a short there, but a pointer to char does not match a pointer to short.
            return pointsToVoid(a) || pointsToVoid(b) || equal(*a.target, *b.target, TypeMatch::Strict);
        }
        if (a.code == Struct || a.code == Union) return equalMembers(a, b, match);
        // Two distinct Class records never match, since the same record was accepted at the start.
        // For the other codes that get here, equal codes are enough.
        return a.code != Class;
    }

    static bool isPlainPointer(const TypeRecord& type) { return type_isPointer(type.code) && !type_isArray(type); }

    bool equalMembers(const TypeRecord& a, const TypeRecord& b, TypeMatch match) {
        if (a.size != b.size) return false;
        // A structure without members may yet get a body, so a match that rests on it holds for
        // now but must not be remembered.
        isFinal_ &= a.members != nullptr;

        // The kind of match is part of the key, because structures that are loosely alike may
        // still differ strictly.
        const AggregatePairs::value_type pair{&a, &b, match};
        // The insertion comes last, so only pairs whose members are about to be walked are added.
        // If it fails, the pair has been met in this run, and a difference in it makes the whole
        // run fail anyway.
        if (a.members == b.members || fe_.alikeAggregates.contains(pair) || !visited_.insert(pair).second) return true;

        const MemberRecord* first = a.members;
        const MemberRecord* second = b.members;
        for (; first && second; first = first->next, second = second->next) {
            // Names are compared by symbol entry, and members must agree in order as well.
            if (first->name != second->name || !equalMemberTypes(*first->type, *second->type, match)) return false;
        }
        // If one list has members left over, the structures differ.
        return !first && !second;
    }

    // Pointers are not followed, for they may lead back to the structure.
    bool equalMemberTypes(const TypeRecord& a, const TypeRecord& b, TypeMatch match) {
        // Only the codes of the targets count here, so pointers to two different structures match.
        if (isPlainPointer(a) && isPlainPointer(b) && a.code == b.code) return a.target->code == b.target->code;
        return equal(a, b, match);
    }

    FrontEnd& fe_;
    AggregatePairs visited_;
    bool isFinal_ = true;  // false if the answer rests on a structure whose body is still to come
};

// A class counts as its own descendant. The walk up ends with null if the ancestor is not met.
bool descendsFrom(const ClassRecord* candidate, const ClassRecord* ancestor) {
    while (candidate && candidate != ancestor) candidate = candidate->superclass;
    return candidate != nullptr;
}

}  // namespace

TypeRecord* type_new(FrontEnd& fe, TypeCode code, TypeRecord* target, i32 count) {
    // A pointer to or array of a wrong type is that wrong type itself, so the error is not
    // reported again further out.
    if (target && target->code == Error) return target;
    return mem_arenaNew<TypeRecord>(fe.arena, TypeRecord{.code = code, .count = count, .target = target});
}

TypeRecord* type_newFunction(FrontEnd& fe, TypeRecord* result, ParamList* params) {
    return mem_arenaNew<TypeRecord>(fe.arena, TypeRecord{.code = Function, .target = result, .params = params});
}

TypeRecord* type_copy(FrontEnd& fe, const TypeRecord& type) {
    TypeRecord* const copy = mem_arenaNew<TypeRecord>(fe.arena, type);
    // The pointer record kept with the original leads to the original. If the copy held on to it,
    // type_pointerTo would give a pointer to the wrong record.
    copy->pointer = nullptr;
    return copy;
}

MemberRecord* type_newMember(FrontEnd& fe, SymbolEntry* name, TypeRecord* type) {
    return mem_arenaNew<MemberRecord>(fe.arena, MemberRecord{.name = name, .type = type});
}

ParamList* type_newParamList(FrontEnd& fe, ParamListKind kind) { return mem_arenaNew<ParamList>(fe.arena, kind); }

ParamEntry* type_newParam(FrontEnd& fe, SymbolEntry* name, TypeRecord* type) {
    return mem_arenaNew<ParamEntry>(fe.arena, ParamEntry{.name = name, .type = type});
}

TypeRecord* type_pointerTo(FrontEnd& fe, TypeRecord* target) {
    if (!target->pointer) target->pointer = type_new(fe, Pointer, target);
    return target->pointer;
}

// The depth is stored in a u8, so 255 is the deepest that fits and 256 ends in the fatal message.
void type_setDepth(TypeRecord& type, i32 depth) {
    const std::optional<u8> stored = narrow<u8>(depth);
    if (!stored) tool_fatalAtLine(kNestedTooDeeply);
    type.depth = *stored;
}

// Expects a bit field: any code other than BitField16 is taken for the 32-bit kind.
TypeRecord* type_bitFieldUnit(FrontEnd& fe, const TypeRecord& bitField) {
    return bitField.code == BitField16 ? &fe.types.unsignedShortType : &fe.types.unsignedLongType;
}

// Void and Error count as one byte. A type that cannot be measured is reported, and the caller
// still gets a number to go on with: 0 for a structure without a body, a word for an unresolved
// name.
i32 type_sizeOf(FrontEnd& fe, const TypeRecord* type) {
    if (type->variableSize) return 0;
    switch (type->code) {
    case Char:
    case UnsignedChar:
    case Void:
    case Error: return 1;
    case Short:
    case UnsignedShort:
    case BitField16: return type_scalarSize(Short);
    case Double: return kDoubleSize;
    // Arrays share the code Pointer, so they must be told apart here or they would measure one
    // word.
    case Pointer: return type_isArray(*type) ? arraySize(fe, *type) : kWordSize;
    case Class: return type_sizeOf(fe, type->target);
    case Struct:
    case Union: return type_requireComplete(fe, *type) ? type->size : 0;
    case Named:
        diag_reportLevel2(fe, text_format("type specification '%s' is incomplete", symtab_nameOf(type->typedefName)));
        return kWordSize;
    default: return kWordSize;
    }
}

// Reports nothing, unlike the two functions below. An array is judged by its element alone;
// whether its count is known is for type_requireSize to tell.
bool type_isComplete(const TypeRecord& type) {
    if (type_isArray(type) || type.code == Class) return type_isComplete(*type.target);
    return type_isAggregate(type.code) ? type.members != nullptr : type.code != Named;
}

bool type_requireSize(FrontEnd& fe, const TypeRecord& type) {
    if (type.count != kUnsizedArray || type.variableSize) return true;
    diag_reportLevel2(fe, kUnknownArraySize);
    return false;
}

bool type_requireComplete(FrontEnd& fe, const TypeRecord& aggregate) {
    if (aggregate.members) return true;
    // The tag is preferred in the message, then the typedef name; without either, the message
    // names nothing.
    if (const SymbolEntry* name = aggregate.tag ? aggregate.tag : aggregate.typedefName) {
        diag_reportLevel2(fe, text_format("struct/union definition for '%s' is incomplete.", name->name));
    } else {
        diag_reportLevel2(fe, "struct/union definition is incomplete.");
    }
    return false;
}

bool type_equal(FrontEnd& fe, const TypeRecord* a, const TypeRecord* b, TypeMatch match) {
    // Null matches nothing, not even another null.
    return a && b && (a == b || Comparison(fe).run(*a, *b, match));
}

bool type_comparePointers(FrontEnd& fe, const TypeRecord* target, const TypeRecord* source) {
    if (fe.pragmas.incompatiblePointers.level == WarningControl::Ignore) return true;
    do {
        // Both sides must be plain pointers at each level, so a far pointer fails here.
        if (target->code != Pointer || source->code != Pointer) return false;
        target = target->target;
        source = source->target;
        // Void on either side accepts any partner, at whatever level it is reached.
        if (target == source || target->code == Void || source->code == Void) return true;
    } while (type_isPointer(target->code) && type_isPointer(source->code));

    if (target->code == Error || source->code == Error) return true;
    // The direction matters: a pointer to a subclass may go where one to its superclass is wanted,
    // but not the reverse.
    if (target->code == Class && source->code == Class) return descendsFrom(source->classRecord, target->classRecord);
    if (type_isFunction(target->code) && type_isFunction(source->code)) return target->code == source->code;
    // Otherwise equal size is enough: char and unsigned char, 1 byte each, agree, while char and
    // double, 1 and 8, do not. Measuring a structure without a body also reports it.
    return type_sizeOf(fe, target) == type_sizeOf(fe, source);
}

}  // namespace qrx
