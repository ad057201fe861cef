/*
 * Emits the instructions that push an object's address, load its value or store into it, whether
 * it lies in the frame, among the globals, in a builtin variable or behind a pointer. Chains of
 * member nodes are first folded into a base and a byte offset; pushBase then pushes the base and
 * hands back the part of the offset it has not used. Named scalars can take instructions that
 * reach the variable directly, while other objects go through an address. An assignment expects
 * the value on the stack already and, where it needs an address, pushes that on top.
 */
#include "qrxcc/object_code.h"

#include "frontend/constants.h"
#include "frontend/front_end.h"
#include "qrxcc/cells.h"
#include "tools/numbers.h"

namespace qrx::cc {

namespace {

constexpr i32 kMaxByteFrameOffset = 127;

// An object as a number of bytes into one that is no member.
struct Place {
    ExprNode& base;
    i32 offset;
};

// Walks from the member to the object around it and adds up the offsets. For a.b.c, with b at 8 in
// a and c at 4 in b, the base is a and the offset 12. An object that is no member is its own base
// at offset 0.
Place placeOf(ExprNode& object) {
    ExprNode* base = &object;
    i32 offset = 0;
    for (; base->code == NodeCode::Member; base = base->left) offset += base->offset;
    return {*base, offset};
}

// Looks at the kind of the variable, not at the isStatic flag of its declaration. Both kinds are
// reached through a reference and not through the frame.
bool isStatic(const Declaration& variable) {
    return variable.kind == DeclKind::Variable || variable.kind == DeclKind::StaticLocal;
}

// The value of an array or a function is its address.
bool standsForAddress(const TypeRecord& type) { return type_isArray(type) || type_isFunction(type.code); }

// The front end keeps a frame within the reach of the wide offset.
void emitFrameOp(CodeEmitter& code, OpPair ops, i32 offset) {
    // The range is symmetric, so -128 takes the wide form although a signed byte could hold it.
    if (offset >= -kMaxByteFrameOffset && offset <= kMaxByteFrameOffset) {
        codegen_emitOp(code, ops.narrow, static_cast<i8>(offset));
    } else {
        codegen_emitOp(code, ops.wide, il16(static_cast<i16>(offset)));
    }
}

void emitStructureOp(Generator& gen, Op op, const TypeRecord& type) {
    const std::optional<u16> size = narrow<u16>(type_sizeOf(gen.fe, &type));
    // The instruction has 16 bits for the size. A larger one is reported, and 0 is emitted in its
    // place so that code generation can go on.
    if (!size) diag_reportLevel1(gen.fe, "Structure or union is too large to be copied.");
    codegen_emitOp(gen.code, op, ul16(size.value_or(0)));
}

void emitAddition(CodeEmitter& code, i32 offset) {
    codegen_emitLong(code, offset);
    codegen_emitOp(code, Op::Add);
}

// Pushes an address, and answers how far the place lies beyond it.
i32 pushBase(Generator& gen, const Place& place) {
    if (place.base.code == NodeCode::Deref) {
        // The pointer's value is the address. The offset goes back to the caller, which may be
        // able to fit it into its own instruction.
        codegen_exprValue(gen, *place.base.left);
        return place.offset;
    }
    if (place.base.code != NodeCode::Identifier) {
        // An expression already marked as wrong gets no second message. Nothing is pushed in
        // either case.
        if (!expr_isWrong(&place.base)) diag_error(gen.fe, "can't compute address");
        return 0;
    }
    Declaration& variable = *place.base.declaration;
    if (isStatic(variable)) {
        const bool isNative = variable.storage == Storage::NativeVariable;
        codegen_emitReference(gen.code, isNative ? Op::PushWord : Op::GlobalAddress, variable);
    } else if (variable.kind == DeclKind::BuiltinVariable) {
        codegen_emitOp(gen.code, Op::BuiltinAddress, static_cast<u8>(variable.address));
    } else {
        // The frame instruction can take in the member's offset as well: a variable at -16 with a
        // member at 4 needs a single push of -12, and 0 is left for the caller to add.
        const auto offset = static_cast<i32>(i64{variable.address} + place.offset);
        emitFrameOp(gen.code, {Op::FrameAddress8, Op::FrameAddress16}, offset);
        return 0;
    }
    return place.offset;
}

void loadThroughAddress(Generator& gen, ExprNode& object) {
    const TypeRecord& type = *object.type;
    const Cell& cell = cell_ofType(type.code);
    const i32 offset = pushBase(gen, placeOf(object));
    if (type_isAggregate(type.code)) {
        // LoadStruct has room for a size but not for an offset, so the address must be complete
        // before it.
        if (offset != 0) emitAddition(gen.code, offset);
        emitStructureOp(gen, Op::LoadStruct, type);
    } else if (offset == 0) {
        // The shortest form that holds the offset wins: 0 needs no operand, 200 fits the byte, 300
        // needs the wide form, and 65536 or a negative offset is added to the address first.
        codegen_emitOp(gen.code, cell.load);
    } else if (const std::optional<u8> narrowOffset = narrow<u8>(offset)) {
        codegen_emitOp(gen.code, cell.loadAtOffset.narrow, *narrowOffset);
    } else if (const std::optional<u16> wideOffset = narrow<u16>(offset)) {
        codegen_emitOp(gen.code, cell.loadAtOffset.wide, ul16(*wideOffset));
    } else {
        emitAddition(gen.code, offset);
        codegen_emitOp(gen.code, cell.load);
    }
}

// The cell in which one instruction can move the whole object; null for a structure of an odd size.
const Cell* exactCell(Generator& gen, const TypeRecord& type) {
    return type_isAggregate(type.code) ? cell_ofSize(type_sizeOf(gen.fe, &type)) : &cell_ofType(type.code);
}

void loadVariable(Generator& gen, ExprNode& identifier) {
    Declaration& variable = *identifier.declaration;
    const TypeRecord& type = *identifier.type;
    if (isStatic(variable)) {
        const Cell* cell = exactCell(gen, type);
        // Structures that fill no cell and native variables cannot use the direct global load, so
        // their address is pushed first.
        if (cell == nullptr || variable.storage == Storage::NativeVariable) return loadThroughAddress(gen, identifier);
        codegen_emitReference(gen.code, cell->loadGlobal, variable);
    } else if (type_isAggregate(type.code)) {
        loadThroughAddress(gen, identifier);
    } else if (variable.kind == DeclKind::BuiltinVariable) {
        codegen_emitOp(gen.code, Op::LoadBuiltin, static_cast<u8>(variable.address));
    } else {
        emitFrameOp(gen.code, cell_ofType(type.code).loadFrame, variable.address);
    }
}

void loadFunctionAddress(CodeEmitter& code, Declaration& function) {
    if (function.kind == DeclKind::Function) {
        codegen_emitReference(code, Op::FunctionAddress, function);
    } else {
        codegen_emitOp(code, Op::BuiltinFunctionAddress, ul16(static_cast<u16>(function.address)));
    }
}

bool isFarStore(const ExprNode& object) { return object.code == NodeCode::Deref && object.isFar; }

void storeBitField(Generator& gen, ExprNode& object) {
    const TypeRecord& field = *object.type;
    // The mask keeps the bits beside the field. Since % binds tighter than <<, the shift is by the
    // remainder: three bits at offset 4 give 7 << 4 = 0x70, and the complement is 0xFFFFFF8F, or
    // 0xFF8F for the short form. It is pushed after the value and before the address.
    const u32 otherBits = ~static_cast<u32>(u64{constExpr_bitMask(field.count)} << field.bitOffset % kBitsPerWord);
    const bool inWord = field.code == TypeCode::BitField32;
    if (inWord) {
        codegen_emitOp(gen.code, Op::PushWord, ul32(otherBits));
    } else {
        codegen_emitOp(gen.code, Op::PushUShort, ul16(static_cast<u16>(otherBits)));
    }
    codegen_address(gen, object);
    codegen_emitOp(gen.code, isFarStore(object) ? Op::StoreBitsFar : inWord ? Op::StoreBitsWord : Op::StoreBitsShort);
}

// A far store does not say how much it stores, so it serves only for what fills a cell.
void storeThroughAddress(Generator& gen, ExprNode& object) {
    const TypeRecord& type = *object.type;
    codegen_address(gen, object);
    // The cell stays null for a near store, so this branch serves only far stores that fill a
    // cell. A far structure of another size goes on to StoreStruct, which is told the size.
    if (const Cell* cell = isFarStore(object) ? exactCell(gen, type) : nullptr) {
        codegen_emitOp(gen.code, cell->storeFar);
    } else if (type_isAggregate(type.code)) {
        emitStructureOp(gen, Op::StoreStruct, type);
    } else {
        codegen_emitOp(gen.code, cell_ofType(type.code).store);
    }
}

void storeVariable(Generator& gen, ExprNode& identifier) {
    const Declaration& variable = *identifier.declaration;
    // Unlike a load, a store to a global has no direct form here and goes through the address.
    if (isStatic(variable) || type_isAggregate(identifier.type->code)) {
        storeThroughAddress(gen, identifier);
    } else if (variable.kind == DeclKind::BuiltinVariable) {
        codegen_emitOp(gen.code, Op::StoreBuiltin, static_cast<u8>(variable.address));
    } else {
        emitFrameOp(gen.code, cell_ofType(identifier.type->code).storeFrame, variable.address);
    }
}

}  // namespace

void codegen_load(Generator& gen, ExprNode& object) {
    const bool isName = object.code == NodeCode::Identifier;
    // Tested ahead of the type, because a function's name needs a reference to the function, which
    // pushBase does not make. A dereferenced function pointer falls to the next case, where its
    // address is simply the pointer's value.
    if (isName && symtab_isFunction(object.declaration->kind)) {
        loadFunctionAddress(gen.code, *object.declaration);
    } else if (standsForAddress(*object.type)) {
        codegen_address(gen, object);
    } else if (isName) {
        loadVariable(gen, object);
    } else {
        loadThroughAddress(gen, object);
    }
}

void codegen_address(Generator& gen, ExprNode& object) {
    const i32 offset = pushBase(gen, placeOf(object));
    if (offset == 0) return;
    // AddByte covers 1 to 255. A larger or negative offset is pushed as a long and added.
    if (const std::optional<u8> small = narrow<u8>(offset)) {
        codegen_emitOp(gen.code, Op::AddByte, *small);
    } else {
        emitAddition(gen.code, offset);
    }
}

void codegen_assign(Generator& gen, ExprNode& object) {
    if (expr_isWrong(&object)) return;
    if (object.code == NodeCode::Identifier) {
        storeVariable(gen, object);
    } else if (object.code != NodeCode::Deref && object.code != NodeCode::Member) {
        diag_error(gen.fe, "left side too complex");
    } else if (type_isBitField(object.type->code)) {
        // Must be kept apart from the plain stores, which write a whole cell and would overwrite
        // the neighbouring fields.
        storeBitField(gen, object);
    } else {
        storeThroughAddress(gen, object);
    }
}

void codegen_duplicate(Generator& gen, const TypeRecord& type) {
    if (type_isAggregate(type.code)) {
        emitStructureOp(gen, Op::DuplicateStruct, type);
    } else {
        // Whatever is neither a structure nor a double is duplicated as one word, short types
        // included.
        codegen_emitOp(gen.code, type.code == TypeCode::Double ? Op::DuplicateDouble : Op::DuplicateWord);
    }
}

}  // namespace qrx::cc
