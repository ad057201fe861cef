/*
 * Types the operators that reach an object or change it, and builds their tree nodes. An operand
 * already marked wrong draws no second message from the lvalue check. Compound assignments and
 * increments are rewritten as plain assignments, except for a postfix step that can be made in
 * place. Such a rewrite uses the object twice, so unless the object is simple, its address is
 * first stored in a hidden local.
 */
#include "frontend/lvalues.h"

#include "frontend/constants.h"
#include "frontend/conversions.h"
#include "frontend/front_end.h"
#include "frontend/operators.h"
#include "frontend/structures.h"
#include "tools/text_format.h"

namespace qrx {

namespace {

using enum NodeCode;

constexpr std::string_view kNotAssignable = "not an lvalue - cannot assign a value to this.";

// The largest frame offset and step that an increment in place can have.
constexpr i32 kShortOperandLimit = 126;

bool isFunctionName(const ExprNode& node) {
    return node.code == Identifier && symtab_isFunction(node.declaration->kind);
}

ExprNode* one(FrontEnd& fe) { return symtab_newConstant(fe, 1, &fe.types.longType); }

// The address of a member that is reached through a constant pointer, which is how offsets are taken.
std::optional<u32> constantAddress(const ExprNode* member) {
    u32 offset = 0;
    // The offsets of nested members add up: a member at 8 in a structure at 16, behind the
    // constant pointer 0, gives 24.
    for (; member->code == Member; member = member->left) offset += static_cast<u32>(member->offset);
    if (member->code != Deref) return std::nullopt;

    // The constant usually stands under a cast to the structure's pointer type, as in
    // `((S*)0)->m`.
    const ExprNode* const pointer = constExpr_stripTypeCasts(member->left);
    if (!constExpr_isConstant(pointer)) return std::nullopt;
    return static_cast<u32>(pointer->value.integer) + offset;
}

// Whether the object can be evaluated twice at no cost.
bool isSimple(const ExprNode* object) {
    // `x` and `*p` qualify; `p->m` and `*f()` do not.
    return object->code == Identifier || (object->code == Deref && object->left->code == Identifier);
}

// An object whose address is worked out once and kept in a hidden local.
class PinnedObject {
public:
    PinnedObject(FrontEnd& fe, ExprNode* object) : fe_(fe), temp_(declareTemp(fe, *object)) {
        // The call of pointer() needs fe_ and temp_, which the initialiser list has set by now.
        // The tree must evaluate this node before anything that update() builds, or the local
        // holds no address yet.
        pin_ = type_newBinary(fe, Assign, pointer(), type_addressOf(fe, object), temp_.type);
    }

    // Stores the address, and yields it.
    ExprNode* pin() const { return pin_; }

    // `object = object op value`, by the stored address.
    ExprNode* update(NodeCode code, ExprNode* value) const {
        return type_assignNode(fe_, object(), type_operatorNode(fe_, code, object(), value));
    }

private:
    static Declaration& declareTemp(FrontEnd& fe, const ExprNode& object) {
        // A far object needs a far pointer, from which type_derefNode sets isFar again on each
        // use.
        const TypeCode code = object.isFar ? TypeCode::FarPointer : TypeCode::Pointer;
        return symtab_declareTemp(fe, type_new(fe, code, object.type));
    }

    ExprNode* pointer() const { return symtab_newLeaf(fe_, temp_, temp_.type); }
    // Each call builds new nodes, so the target and the operand of an update share none.
    ExprNode* object() const { return type_derefNode(fe_, pointer()); }

    FrontEnd& fe_;
    Declaration& temp_;
    ExprNode* pin_;
};

// Both uses are copies, because type_postIncDec also puts the object itself into the same tree.
ExprNode* updateSimple(FrontEnd& fe, NodeCode code, const ExprNode* object, ExprNode* value) {
    return type_assignNode(fe, type_copyTree(fe, object),
                           type_operatorNode(fe, code, type_copyTree(fe, object), value));
}

// The step by which one instruction can increment the object where it lies; none if it cannot.
std::optional<i32> stepInPlace(FrontEnd& fe, const ExprNode& object) {
    if (object.code != Identifier || !symtab_isInFrame(object.declaration->kind)) return std::nullopt;
    if (std::abs(object.declaration->address) > kShortOperandLimit) return std::nullopt;
    if (type_scalarSize(object.type->code) == kWordSize) return 1;
    if (object.type->code != TypeCode::Pointer) return std::nullopt;

    // A pointer steps by the size of its target: 8 for a target of 8 bytes. A target of 200 bytes
    // is over the limit, and the increment becomes an assignment.
    const i32 step = type_sizeOf(fe, object.type->target);
    return step > 0 && step <= kShortOperandLimit ? std::optional(step) : std::nullopt;
}

}  // namespace

bool type_requireLvalue(FrontEnd& fe, const ExprNode& node, std::string_view message) {
    // The answer is true for a wrong node, only to keep quiet about it. A caller that must not go
    // on with such a node has to test for it as well.
    if (expr_isWrong(&node)) return true;
    const bool isObject =
        node.code == Deref || node.code == Member || (node.code == Identifier && !isFunctionName(node));
    // A name, member or dereference is still refused if its type is an array or a function.
    if (isObject && !type_isFunction(node.type->code) && !type_isArray(*node.type)) return true;
    diag_reportLevel2(fe, message);
    return false;
}

ExprNode* type_derefNode(FrontEnd& fe, ExprNode* pointer) {
    if (expr_isWrong(pointer)) return pointer;
    // `*&x` is x itself, so the two operators leave no node behind.
    if (pointer->code == AddressOf) return pointer->left;
    if (!type_isPointer(pointer->type->code)) {
        diag_reportLevel2(fe, "can't dereference non-pointer");
        return expr_newError(fe);
    }
    ExprNode* const node = type_newUnary(fe, Deref, pointer, pointer->type->target);
    node->isFar = pointer->type->code == TypeCode::FarPointer;
    return node;
}

ExprNode* type_addressOf(FrontEnd& fe, ExprNode* object) {
    if (expr_isWrong(object)) return object;
    // `&*p` is p, and nothing needs to be checked about the object.
    if (object->code == Deref) return type_decayNode(fe, object->left);
    // This has to come before the lvalue check, which would refuse a member that is an array.
    if (const std::optional<u32> address = constantAddress(object)) {
        return symtab_newConstant(fe, static_cast<i32>(*address), type_pointerTo(fe, object->type));
    }
    // A function's name would fail the lvalue check below; here it only draws a warning and stands
    // for itself.
    if (isFunctionName(*object)) {
        diag_warning(fe, "Cannot take the address of this object");
        return object;
    }
    if (!type_requireLvalue(fe, *object, "not an lvalue - cannot take address of this.")) return expr_newError(fe);

    TypeRecord* const type =
        object->isFar ? type_new(fe, TypeCode::FarPointer, object->type) : type_pointerTo(fe, object->type);
    return type_newUnary(fe, AddressOf, object, type);
}

ExprNode* type_memberNode(FrontEnd& fe, ExprNode* aggregate, const SymbolEntry& name) {
    if (expr_isWrong(aggregate)) return aggregate;
    // For a Class type, the structure that owns the members is its target.
    const TypeRecord& type = aggregate->type->code == TypeCode::Class ? *aggregate->type->target : *aggregate->type;
    if (!type_isAggregate(type.code)) {
        diag_reportLevel2(fe, "not a structure/union");
        return expr_newError(fe);
    }
    if (!type_requireComplete(fe, type)) return expr_newError(fe);

    const MemberRecord* const member = fe.members.find(type, name);
    if (!member) {
        diag_reportLevel2(fe, text_format("%s is not a member of this structure/union", name.name));
        return expr_newError(fe);
    }
    ExprNode* const node = type_newUnary(fe, Member, aggregate, member->type);
    // The offset counts from the start of this aggregate alone; constantAddress adds up a chain of
    // them.
    node->offset = member->offset;
    return node;
}

ExprNode* type_assignNode(FrontEnd& fe, ExprNode* object, ExprNode* value) {
    // Aggregates must match as they are; only other values are converted to the type of the
    // object.
    if (type_isAggregate(object->type->code)) {
        if (!type_checkAggregates(fe, *object->type, *value->type)) return expr_newError(fe);
    } else {
        if (!type_requireLvalue(fe, *object, kNotAssignable)) return expr_newError(fe);
        value = type_convert(fe, value, object->type, Cast::Implicit);
    }
    return type_newBinary(fe, Assign, object, value, object->type);
}

ExprNode* type_compoundAssign(FrontEnd& fe, NodeCode code, ExprNode* object, ExprNode* value) {
    // The first test is needed because type_requireLvalue lets a wrong node pass.
    if (expr_isWrong(object) || !type_requireLvalue(fe, *object, kNotAssignable)) return expr_newError(fe);
    if (isSimple(object)) return updateSimple(fe, code, object, value);

    // `*f() += 2` becomes `t = f(), *t = *t + 2`, so f is called once.
    const PinnedObject pinned(fe, object);
    return type_commaNode(fe, pinned.pin(), pinned.update(code, value));
}

ExprNode* type_preIncDec(FrontEnd& fe, NodeCode code, ExprNode* object) {
    return type_compoundAssign(fe, code, object, one(fe));
}

ExprNode* type_postIncDec(FrontEnd& fe, NodeCode code, ExprNode* object) {
    if (expr_isWrong(object) || !type_requireLvalue(fe, *object, kNotAssignable)) return expr_newError(fe);
    if (const std::optional<i32> step = stepInPlace(fe, *object)) {
        ExprNode* const node = type_newUnary(fe, PostIncrement, object, object->type);
        // The sign carries the direction: "--" on a pointer to 8-byte objects has the offset -8.
        node->offset = code == Add ? *step : -*step;
        return node;
    }
    TypeRecord* const type = object->type;
    // The left operand gives the result, which is the value before the change; the right one makes
    // the change.
    if (isSimple(object)) return type_newBinary(fe, SaveLeft, object, updateSimple(fe, code, object, one(fe)), type);

    const PinnedObject pinned(fe, object);
    // The pin sits in the left operand, so the address is stored before the update on the right
    // uses it.
    return type_newBinary(fe, SaveLeft, type_derefNode(fe, pinned.pin()), pinned.update(code, one(fe)), type);
}

}  // namespace qrx
