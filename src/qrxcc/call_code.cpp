#include "qrxcc/call_code.h"

#include "frontend/front_end.h"
#include "qrxcc/builtin_rows.h"
#include "qrxcc/cells.h"
#include "tools/numbers.h"

namespace qrx::cc {

namespace {

// The one function of group 0 that is told what its arguments are.
constexpr i32 kCallNeutralFunction = 23;

struct PushedArguments {
    u32 count = 0;
    i32 words = 0;
    u32 classes = 0;  // of those that a descriptor has room for
};

// Each one goes in front of those pushed before.
void pushArgument(Generator& gen, PushedArguments& pushed, ExprNode& argument) {
    constexpr u32 kSecondPlace = descriptor_bits(ArgumentClass{1}, 1);
    constexpr u32 kResultPlace = descriptor_bits(ArgumentClass{1}, kResultPosition);

    const TypeRecord& type = *argument.type;
    ++pushed.count;
    if (type_isAggregate(type.code)) return diag_error(gen.fe, "Invalid argument type: struct or union.");
    codegen_exprValue(gen, argument, range_bitsOfType(type.code));
    pushed.words += codegen_scalarWords(type);
    pushed.classes = pushed.classes * kSecondPlace % kResultPlace | descriptor_bits(codegen_argumentClass(type), 0);
}

PushedArguments pushArguments(Generator& gen, ExprNode* list) {
    PushedArguments pushed;
    for (; list != nullptr && list->code == NodeCode::ArgumentList; list = list->left) {
        pushArgument(gen, pushed, *list->right);
    }
    if (list != nullptr) pushArgument(gen, pushed, *list);
    return pushed;
}

// The operands that the instruction of a call ends in.
class CallOperands {
public:
    CallOperands(FrontEnd& fe, const PushedArguments& pushed, const TypeRecord& result)
        : fe_(fe),
          pushed_(pushed),
          descriptor_(pushed.classes | descriptor_bits(codegen_argumentClass(result), kResultPosition)) {}

    ul32 descriptor() const { return descriptor_; }

    // For native code, which cannot do without a class for every argument.
    ul32 fullDescriptor() const {
        if (pushed_.count > kDescribedArguments) {
            diag_error(fe_, "No more than 15 arguments can be passed to native code.");
        }
        return descriptor_;
    }

    u8 words() const {
        const std::optional<u8> words = narrow<u8>(pushed_.words);
        if (!words) diag_error(fe_, "No more than 255 words of arguments can be passed.");
        return words.value_or(0);
    }

private:
    FrontEnd& fe_;
    PushedArguments pushed_;
    u32 descriptor_;
};

void callPointer(Generator& gen, const ExprNode& call, const CallOperands& operands) {
    codegen_exprValue(gen, *call.left->left);
    if (call.isNative) {
        codegen_emitOp(gen.code, Op::CallNativeIndirect, operands.fullDescriptor());
    } else {
        codegen_emitOp(gen.code, Op::CallIndirect);
    }
}

void callBuiltin(Generator& gen, const Declaration& builtin, const CallOperands& operands) {
    const ul16 number = static_cast<u16>(builtin.address);
    if (number >= kBuiltinGroupSize) {
        codegen_emitOp(gen.code, Op::CallBuiltinHigh, number, operands.fullDescriptor());
    } else if (number != kCallNeutralFunction) {
        codegen_emitOp(gen.code, Op::CallBuiltin, number);
    } else {
        codegen_emitOp(gen.code, Op::CallBuiltin, number, operands.descriptor());
        if (builtin.builtinArgumentWords != kVariableArguments && builtin.builtinArgumentWords != operands.words()) {
            diag_error(gen.fe, "wrong number (or type) of arguments");
        }
    }
}

void callFunction(Generator& gen, Declaration& function, const CallOperands& operands) {
    if (function.storage == Storage::NativeFunction) {
        codegen_emitReference(gen.code, Op::CallNative, function);
        codegen_emitOperand(gen.code, operands.fullDescriptor());
    } else {
        codegen_emitReference(gen.code, Op::Call, function);
    }
}

}  // namespace

void codegen_call(Generator& gen, ExprNode& call, CallResult result) {
    codegen_checkResultType(gen.fe, *call.type);
    const CallOperands operands(gen.fe, pushArguments(gen, call.right), *call.type);
    if (call.left->code == NodeCode::Deref) {
        callPointer(gen, call, operands);
    } else if (Declaration& callee = *call.left->declaration; callee.storage == Storage::Builtin) {
        callBuiltin(gen, callee, operands);
        if (result == CallResult::Wanted && call.type->code == TypeCode::Void) {
            diag_error(gen.fe, "function returns no value");
        }
    } else {
        callFunction(gen, callee, operands);
    }
    codegen_emitOperand(gen.code, operands.words());
    if (result == CallResult::Wanted) codegen_emitOp(gen.code, cell_ofResult(call.type->code).takeResult);
}

void codegen_checkResultType(FrontEnd& fe, const TypeRecord& type) {
    if (type_isAggregate(type.code) && type_sizeOf(fe, &type) > kWordSize) {
        diag_error(fe, "STRUCT/UNION passing is not supported.");
    }
}

}  // namespace qrx::cc
