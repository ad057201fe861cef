/*
 * Rewrites an expression tree so that it yields a value of another type. type_convert picks the
 * route by the two type codes, and the order of its tests matters: errors, bit fields, equal
 * codes, constants, then the rest. Bit fields are moved by shifts and masks in the arithmetic of
 * their unit, and reach other types through a second call of type_convert. Promotion and the usual
 * conversions are built on the same routine. Callers must go on with the returned node, since the
 * one passed in may have been changed or wrapped.
 */
#include "frontend/conversions.h"

#include <algorithm>

#include "frontend/constants.h"
#include "frontend/front_end.h"
#include "frontend/operators.h"

namespace qrx {

namespace {

using enum TypeCode;

// Whether a value of the type is a word on the stack, whose bits mean the same in every other such type.
bool isHeldAsWord(TypeCode code) { return code == Pointer || type_scalarSize(code) != 0; }

// The node that turns a value of one type into another.
NodeCode type_conversionKind(TypeCode source, TypeCode target) {
    // Between two words a Retype is enough, as the bits stay as they are; Convert is for pairs
    // where one side is not held as a word.
    return isHeldAsWord(source) && isHeldAsWord(target) ? NodeCode::Retype : NodeCode::Convert;
}

// Whether the node can yield a value of either sign itself: by the way that it loads, or because its operator does not
// care.
bool canChangeSign(NodeCode code) {
    // For the codes listed, type_convert leaves the node's own type alone and only puts the new
    // type above it.
    switch (code) {
    case NodeCode::Identifier:
    case NodeCode::Convert:
    case NodeCode::Retype:
    case NodeCode::Assign:
    case NodeCode::Conditional:
    case NodeCode::Comma:
    case NodeCode::SaveLeft: return false;
    default: return true;
    }
}

// `node op constant`, in the arithmetic of a bit field's unit.
ExprNode* unitOperation(FrontEnd& fe, NodeCode code, ExprNode* node, u32 constant, TypeRecord* unit) {
    return type_binaryNode(fe, code, node, symtab_newConstant(fe, static_cast<i32>(constant), unit), unit);
}

// Moves a bit field to where `type`, its own unit or another field of such a unit, has its bits.
ExprNode* extractBitField(FrontEnd& fe, ExprNode* node, TypeRecord* type) {
    const TypeRecord& field = *node->type;
    TypeRecord* const unit = type_bitFieldUnit(fe, field);
    const i32 width = std::min(field.count, type_isBitField(type->code) ? type->count : kBitsPerWord);
    // Moving a 3-bit field at offset 4 into a 5-bit field at offset 1 gives -3 places: shift right
    // by 3, then mask with 7 << 1 = 14. The narrower of the two widths sets the mask.
    const i32 places = type->bitOffset - field.bitOffset;

    // From here the node counts as the whole unit, so the shift and mask work on plain integers.
    // `field` still refers to the old type record.
    node->type = unit;
    node = unitOperation(fe, places > 0 ? NodeCode::ShiftLeft : NodeCode::ShiftRight, node,
                         static_cast<u32>(std::abs(places)), unit);
    if (width < kBitsPerWord) {
        node = unitOperation(fe, NodeCode::BitAnd, node, constExpr_bitMask(width) << type->bitOffset, unit);
    }
    node->type = type;
    return node;
}

ExprNode* fromBitField(FrontEnd& fe, ExprNode* node, TypeRecord* type, Cast cast) {
    TypeRecord* const unit = type_bitFieldUnit(fe, *node->type);
    // A field with the same code has a unit of the same kind, so one shift and mask move it
    // directly. Otherwise the value goes to the unit first; a BitField16 bound for a BitField32
    // then continues in toBitField.
    if (type->code == unit->code || type->code == node->type->code) return extractBitField(fe, node, type);
    return type_convert(fe, extractBitField(fe, node, unit), type, cast);
}

ExprNode* toBitField(FrontEnd& fe, ExprNode* source, TypeRecord* field, Cast cast) {
    TypeRecord* const unit = type_bitFieldUnit(fe, *field);
    ExprNode* node = type_convert(fe, source, unit, cast);
    // A field as wide as the word needs neither mask nor shift, only the new type.
    if (field->count >= kBitsPerWord) {
        if (constExpr_isConstant(node)) return constExpr_convert(fe, node, field);
        return type_newUnary(fe, NodeCode::Retype, node, field);
    }

    // The mask cuts the value down further than the conversion to the unit would.
    if (node != source && node->code == NodeCode::Retype) node = node->left;
    node = unitOperation(fe, NodeCode::BitAnd, node, constExpr_bitMask(field->count), unit);
    if (field->bitOffset != 0) node = unitOperation(fe, NodeCode::ShiftLeft, node, field->bitOffset, unit);
    // The node now holds the bits at their place in the unit, not the plain number: 9 in a 3-bit
    // field at offset 4 is 16.
    node->type = field;
    return node;
}

ExprNode* betweenPointers(FrontEnd& fe, ExprNode* node, TypeRecord* type, Cast cast) {
    if (cast == Cast::Explicit) return type_newUnary(fe, NodeCode::Retype, node, type_decay(fe, type));

    const bool isBuiltin = type->target->code == BuiltinFunction || node->type->target->code == BuiltinFunction;
    if (!isBuiltin && !type_comparePointers(fe, type, node->type)) {
        diag_reportByControl(fe, "Incompatible pointer types", fe.pragmas.incompatiblePointers.level);
    }
    return node;
}

ExprNode* convertConstant(FrontEnd& fe, ExprNode* node, TypeRecord* type, Cast cast) {
    // An integer 0 is the null pointer and converts silently; a double 0 does not count as one.
    const bool isNull = type_isIntegral(node->type->code) && constExpr_isZero(node->value);
    if (cast == Cast::Implicit && type_isPointer(type->code) && !isNull) {
        diag_warning(fe, "converting an integer to a pointer");
    }
    return constExpr_convert(fe, node, type);
}

}  // namespace

ExprNode* type_convert(FrontEnd& fe, ExprNode* node, TypeRecord* type, Cast cast) {
    const TypeCode source = node->type->code;
    const TypeCode target = type->code;
    if (source == Error || target == Error) return node;
    // Tested before equal codes, because two fields with the same code can still differ in width
    // and offset.
    if (type_isBitField(source)) return fromBitField(fe, node, type, cast);
    if (type_isBitField(target)) return toBitField(fe, node, type, cast);
    if (source == target) return type_isPointer(source) ? betweenPointers(fe, node, type, cast) : node;

    const bool hasAggregate = type_isAggregate(source) || type_isAggregate(target);
    // Comes before the check of indirection, so that assigning 0 to a pointer is not reported
    // there.
    if (constExpr_isConstant(node) && !hasAggregate) return convertConstant(fe, node, type_decay(fe, type), cast);
    if (cast == Cast::Implicit && (type_isPointer(source) || type_isPointer(target))) {
        diag_reportLevel2(fe, "different levels of indirection");
    }
    if (hasAggregate) {
        diag_reportLevel2(fe, "invalid type conversion.");
        return node;
    }
    const bool onlySignChanges = type_isIntegral(target) && type_scalarSize(source) == type_scalarSize(target);
    // The operand takes the new type itself where it can, so its operator works in the new
    // signedness. The Retype is added in both cases.
    if (onlySignChanges && canChangeSign(node->code)) node->type = type;
    return type_newUnary(fe, type_conversionKind(source, target), node, type_decay(fe, type));
}

ExprNode* type_promote(FrontEnd& fe, ExprNode* node) {
    const TypeRecord& type = *node->type;
    switch (type.code) {
    case Char:
    case UnsignedChar:
    case Short:
    case UnsignedShort:
    case BitField16: return type_convert(fe, node, &fe.types.longType, Cast::Implicit);
    case BitField32:
        // Up to 31 bits the largest value is 2147483647, which long can hold; only a full 32-bit
        // field needs unsigned long.
        return type_convert(fe, node, type.count < kBitsPerWord ? &fe.types.longType : &fe.types.unsignedLongType,
                            Cast::Implicit);
    // The only value that a function has is its address.
    case Function: return node->code == NodeCode::Deref ? node->left : node;
    default: return node;
    }
}

Operands type_usualConversions(FrontEnd& fe, ExprNode* left, ExprNode* right) {
    left = type_promote(fe, left);
    right = type_promote(fe, right);
    const TypeCode first = left->type->code;
    const TypeCode second = right->type->code;
    if (first == second || type_isPointer(first) || type_isPointer(second)) return {left, right};

    // The order is the ranking: double before unsigned long before long. With long and double, the
    // long side is converted. If neither side has one of these types, both stay as they are, so
    // the results need not have equal types.
    for (TypeRecord* common : {&fe.types.doubleType, &fe.types.unsignedLongType, &fe.types.longType}) {
        if (first == common->code) return {left, type_convert(fe, right, common, Cast::Implicit)};
        if (second == common->code) return {type_convert(fe, left, common, Cast::Implicit), right};
    }
    return {left, right};
}

TypeRecord* type_decay(FrontEnd& fe, TypeRecord* type) {
    return type_isArray(*type) ? type_pointerTo(fe, type->target) : type;
}

ExprNode* type_decayNode(FrontEnd& fe, ExprNode* node) {
    if (!type_isArray(*node->type)) return node;
    return type_newUnary(fe, NodeCode::Retype, node, type_decay(fe, node->type));
}

}  // namespace qrx
