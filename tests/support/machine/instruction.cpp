#include "support/machine/instruction.h"

#include "support/machine/fault.h"
#include "tools/numbers.h"

namespace qrx::test {

namespace {

using enum Operand;
using Operands = std::array<Operand, Instruction::kMaxOperands>;

struct Shape {
    Op op{};
    std::string_view name;
    Operands operands{};
};

constexpr Shape kShapes[] = {
    {Op::PushChar, "PushChar", {I8}},
    {Op::PushUChar, "PushUChar", {U8}},
    {Op::PushShort, "PushShort", {I16}},
    {Op::PushUShort, "PushUShort", {U16}},
    {Op::PushWord, "PushWord", {I32}},
    {Op::PushString, "PushString", {CountedText}},
    {Op::PushZero, "PushZero"},
    {Op::PushDouble, "PushDouble", {Double}},
    {Op::Jump, "Jump", {Rel}},
    {Op::JumpIfTrue, "JumpIfTrue", {Rel}},
    {Op::JumpIfFalse, "JumpIfFalse", {Rel}},
    {Op::Call, "Call", {Ref, U8}},
    {Op::ReturnShort, "ReturnShort"},
    {Op::ReturnWord, "ReturnWord"},
    {Op::ReturnDouble, "ReturnDouble"},
    {Op::ReturnVoid, "ReturnVoid"},
    {Op::Add, "Add"},
    {Op::Subtract, "Subtract"},
    {Op::Multiply, "Multiply"},
    {Op::Divide, "Divide"},
    {Op::Remainder, "Remainder"},
    {Op::And, "And"},
    {Op::Or, "Or"},
    {Op::Xor, "Xor"},
    {Op::Shift, "Shift"},
    {Op::ShiftUnsigned, "ShiftUnsigned"},
    {Op::Greater, "Greater"},
    {Op::GreaterUnsigned, "GreaterUnsigned"},
    {Op::GreaterEqual, "GreaterEqual"},
    {Op::GreaterEqualUnsigned, "GreaterEqualUnsigned"},
    {Op::Less, "Less"},
    {Op::LessUnsigned, "LessUnsigned"},
    {Op::LessEqual, "LessEqual"},
    {Op::LessEqualUnsigned, "LessEqualUnsigned"},
    {Op::Equal, "Equal"},
    {Op::NotEqual, "NotEqual"},
    {Op::Not, "Not"},
    {Op::Negate, "Negate"},
    {Op::LoadGlobalChar, "LoadGlobalChar", {Ref}},
    {Op::LoadGlobalUChar, "LoadGlobalUChar", {Ref}},
    {Op::LoadGlobalShort, "LoadGlobalShort", {Ref}},
    {Op::LoadGlobalUShort, "LoadGlobalUShort", {Ref}},
    {Op::LoadGlobalWord, "LoadGlobalWord", {Ref}},
    {Op::LoadGlobalDouble, "LoadGlobalDouble", {Ref}},
    {Op::LoadOffsetChar8, "LoadOffsetChar8", {U8}},
    {Op::LoadOffsetUChar8, "LoadOffsetUChar8", {U8}},
    {Op::LoadOffsetShort8, "LoadOffsetShort8", {U8}},
    {Op::LoadOffsetUShort8, "LoadOffsetUShort8", {U8}},
    {Op::LoadOffsetWord8, "LoadOffsetWord8", {U8}},
    {Op::LoadOffsetDouble8, "LoadOffsetDouble8", {U8}},
    {Op::LoadOffsetChar16, "LoadOffsetChar16", {U16}},
    {Op::LoadOffsetUChar16, "LoadOffsetUChar16", {U16}},
    {Op::LoadOffsetShort16, "LoadOffsetShort16", {U16}},
    {Op::LoadOffsetUShort16, "LoadOffsetUShort16", {U16}},
    {Op::LoadOffsetWord16, "LoadOffsetWord16", {U16}},
    {Op::LoadOffsetDouble16, "LoadOffsetDouble16", {U16}},
    {Op::LoadFrameDouble16, "LoadFrameDouble16", {I16}},
    {Op::StoreFrameDouble16, "StoreFrameDouble16", {I16}},
    {Op::LoadFrameWord16, "LoadFrameWord16", {I16}},
    {Op::StoreFrameWord16, "StoreFrameWord16", {I16}},
    {Op::LoadFrameShort16, "LoadFrameShort16", {I16}},
    {Op::StoreFrameShort16, "StoreFrameShort16", {I16}},
    {Op::LoadFrameUShort16, "LoadFrameUShort16", {I16}},
    {Op::StoreFrameUShort16, "StoreFrameUShort16", {I16}},
    {Op::LoadFrameChar16, "LoadFrameChar16", {I16}},
    {Op::StoreFrameChar16, "StoreFrameChar16", {I16}},
    {Op::LoadFrameUChar16, "LoadFrameUChar16", {I16}},
    {Op::StoreFrameUChar16, "StoreFrameUChar16", {I16}},
    {Op::FrameAddress16, "FrameAddress16", {I16}},
    {Op::LoadFrameDouble8, "LoadFrameDouble8", {I8}},
    {Op::StoreFrameDouble8, "StoreFrameDouble8", {I8}},
    {Op::LoadFrameWord8, "LoadFrameWord8", {I8}},
    {Op::StoreFrameWord8, "StoreFrameWord8", {I8}},
    {Op::LoadFrameShort8, "LoadFrameShort8", {I8}},
    {Op::StoreFrameShort8, "StoreFrameShort8", {I8}},
    {Op::LoadFrameUShort8, "LoadFrameUShort8", {I8}},
    {Op::StoreFrameUShort8, "StoreFrameUShort8", {I8}},
    {Op::LoadFrameChar8, "LoadFrameChar8", {I8}},
    {Op::StoreFrameChar8, "StoreFrameChar8", {I8}},
    {Op::LoadFrameUChar8, "LoadFrameUChar8", {I8}},
    {Op::StoreFrameUChar8, "StoreFrameUChar8", {I8}},
    {Op::FrameAddress8, "FrameAddress8", {I8}},
    {Op::LoadBuiltin, "LoadBuiltin", {U8}},
    {Op::StoreBuiltin, "StoreBuiltin", {U8}},
    {Op::BuiltinAddress, "BuiltinAddress", {U8}},
    {Op::GlobalAddress, "GlobalAddress", {Ref}},
    {Op::FunctionAddress, "FunctionAddress", {Ref}},
    {Op::CallIndirect, "CallIndirect", {U8}},
    {Op::LoadChar, "LoadChar"},
    {Op::LoadUChar, "LoadUChar"},
    {Op::StoreChar, "StoreChar"},
    {Op::StoreFarChar, "StoreFarChar"},
    {Op::LoadShort, "LoadShort"},
    {Op::LoadUShort, "LoadUShort"},
    {Op::StoreShort, "StoreShort"},
    {Op::StoreFarShort, "StoreFarShort"},
    {Op::LoadWord, "LoadWord"},
    {Op::StoreWord, "StoreWord"},
    {Op::StoreFarWord, "StoreFarWord"},
    {Op::LoadDouble, "LoadDouble"},
    {Op::StoreDouble, "StoreDouble"},
    {Op::StoreFarDouble, "StoreFarDouble"},
    {Op::DropWord, "DropWord"},
    {Op::DropDouble, "DropDouble"},
    {Op::DuplicateWord, "DuplicateWord"},
    {Op::DuplicateDouble, "DuplicateDouble"},
    {Op::SourceFile, "SourceFile", {Text}},
    {Op::SourceLine, "SourceLine", {I32}},
    {Op::Convert, "Convert", {U8}},
    {Op::AddDouble, "AddDouble"},
    {Op::SubtractDouble, "SubtractDouble"},
    {Op::MultiplyDouble, "MultiplyDouble"},
    {Op::DivideDouble, "DivideDouble"},
    {Op::GreaterDouble, "GreaterDouble"},
    {Op::GreaterEqualDouble, "GreaterEqualDouble"},
    {Op::LessDouble, "LessDouble"},
    {Op::LessEqualDouble, "LessEqualDouble"},
    {Op::EqualDouble, "EqualDouble"},
    {Op::NotEqualDouble, "NotEqualDouble"},
    {Op::NegateDouble, "NegateDouble"},
    {Op::StoreBitsWord, "StoreBitsWord"},
    {Op::StoreBitsFar, "StoreBitsFar"},
    {Op::StoreBitsShort, "StoreBitsShort"},
    {Op::CallBuiltin, "CallBuiltin", {U16, U8}},
    {Op::DuplicateStruct, "DuplicateStruct", {U16}},
    {Op::LoadStruct, "LoadStruct", {U16}},
    {Op::StoreStruct, "StoreStruct", {U16}},
    {Op::ResultDouble, "ResultDouble"},
    {Op::ResultWord, "ResultWord"},
    {Op::ResultShort, "ResultShort"},
    {Op::BuiltinFunctionAddress, "BuiltinFunctionAddress", {U16}},
    {Op::AddByte, "AddByte", {U8}},
    {Op::SubtractByte, "SubtractByte", {I8}},
    {Op::MultiplyByte, "MultiplyByte", {I8}},
    {Op::SwitchSorted, "SwitchSorted", {Ref}},
    {Op::SwitchDense, "SwitchDense", {Ref}},
    {Op::JumpIfNotEqual, "JumpIfNotEqual", {Rel}},
    {Op::JumpIfEqual, "JumpIfEqual", {Rel}},
    {Op::JumpIfGreater, "JumpIfGreater", {Rel}},
    {Op::JumpIfGreaterEqual, "JumpIfGreaterEqual", {Rel}},
    {Op::JumpIfLess, "JumpIfLess", {Rel}},
    {Op::JumpIfLessEqual, "JumpIfLessEqual", {Rel}},
    {Op::JumpIfGreaterUnsigned, "JumpIfGreaterUnsigned", {Rel}},
    {Op::JumpIfGreaterEqualUnsigned, "JumpIfGreaterEqualUnsigned", {Rel}},
    {Op::JumpIfLessUnsigned, "JumpIfLessUnsigned", {Rel}},
    {Op::JumpIfLessEqualUnsigned, "JumpIfLessEqualUnsigned", {Rel}},
    {Op::StepFrameWord, "StepFrameWord", {I8, I8}},
    {Op::LoadAndStepFrameWord, "LoadAndStepFrameWord", {I8, I8}},
    {Op::CallNativeIndirect, "CallNativeIndirect", {Descriptor, U8}},
    {Op::CallNative, "CallNative", {Ref, Descriptor, U8}},
    {Op::DivideUnsigned, "DivideUnsigned"},
    {Op::RemainderUnsigned, "RemainderUnsigned"},
    {Op::ReturnUShort, "ReturnUShort"},
    {Op::ReturnChar, "ReturnChar"},
    {Op::ReturnUChar, "ReturnUChar"},
    {Op::ResultUShort, "ResultUShort"},
    {Op::ResultChar, "ResultChar"},
    {Op::ResultUChar, "ResultUChar"},
    {Op::CallBuiltinHigh, "CallBuiltinHigh", {U16, Descriptor, U8}},
};

constexpr auto kShapeByOpcode = [] {
    std::array<Shape, 256> table{};
    for (const Shape& shape : kShapes) table[underlying(shape.op)] = shape;
    return table;
}();

// The one built-in of group 0 whose call carries a descriptor.
constexpr u16 kCallNeutralFunction = 23;

// Reads one operand at the instruction's end, and moves that on.
Instruction::Field takeOperand(Instruction& instruction, Operand kind, ByteView code) {
    const u32 start = instruction.end;
    const auto take = [&]<typename Record>(Record) {
        instruction.end += u32{sizeof(Record)};
        return present(code.read<Record>(start));
    };
    switch (kind) {
    case None: return {};
    case I8: return {kind, start, take(i8{})};
    case U8: return {kind, start, take(u8{})};
    case I16: return {kind, start, take(il16{})};
    case U16: return {kind, start, take(ul16{})};
    case I32:
    case Ref:
    case Descriptor: return {kind, start, take(il32{})};
    case Rel: {
        const i16 distance = take(il16{});
        return {kind, start, static_cast<i32>(instruction.end) + distance};
    }
    case Double: instruction.real = std::bit_cast<double>(take(ul64{}).get()); return {kind, start};
    case CountedText: {
        const u16 count = take(ul16{});
        instruction.text = present(code.slice(instruction.end, count)).chars();
        if (!instruction.text.ends_with('\0')) machine_fault("a string has no NUL");
        instruction.text.remove_suffix(1);
        break;
    }
    case Text: instruction.text = present(code.text(start)); break;
    }
    return {kind, std::exchange(instruction.end, instruction.end + static_cast<u32>(instruction.text.size()) + 1)};
}

}  // namespace

u32 Instruction::argumentWords() const {
    size_t last = operands.size() - 1;
    while (operands[last].kind == None) --last;
    return static_cast<u32>(operand(last));
}

Instruction instruction_decode(ByteView code, u32 offset) {
    const u8 opcode = present(code.read<u8>(offset));
    Shape shape = kShapeByOpcode[opcode];
    if (shape.name.empty()) machine_fault("unknown opcode %d", opcode);
    if (shape.op == Op::CallBuiltin && present(code.read<ul16>(offset + 1)) == kCallNeutralFunction) {
        shape.operands = {U16, Descriptor, U8};
    }

    Instruction instruction{.op = shape.op, .name = shape.name, .end = offset + 1};
    for (size_t index = 0; index < shape.operands.size(); ++index) {
        instruction.operands[index] = takeOperand(instruction, shape.operands[index], code);
    }
    return instruction;
}

}  // namespace qrx::test
