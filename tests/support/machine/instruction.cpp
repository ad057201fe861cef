/*
 * Takes one byte-code instruction apart at a given code offset. A table of shapes gives each
 * opcode number its operation, name and operand kinds; instruction_decode looks the shape up and
 * lets takeOperand read the operands one after another. The field end of the Instruction is the
 * shared cursor: it starts behind the opcode byte, moves on with each operand, and finishes as the
 * offset of the next instruction. Operands must therefore be read in their order in the code.
 */
#include "support/machine/instruction.h"

#include "support/machine/fault.h"

namespace qrx::test {

namespace {

using enum Operand;
using Operands = std::array<Operand, Instruction::kMaxOperands>;

// One row of the opcode table. A Shape left at its defaults has an empty name, and that is how
// instruction_decode knows a number that no row describes.
struct Shape {
    // The instruction's first byte, and the row's index in kShapeByOpcode.
    u8 opcode = 0;
    Op op{};
    // Points to a string literal, so an Instruction can keep it after the decoder's own copy of
    // the Shape is gone.
    std::string_view name;
    // Listed in the order of their bytes. Places that a row leaves out become Operand::None, so
    // PushZero, with no list at all, takes just its opcode byte.
    Operands operands{};
};

// The numbers are written out once more, so that a slip in the compiler's is not shared by the machine.
constexpr Shape kShapes[] = {
    {1, Op::PushChar, "PushChar", {I8}},
    {2, Op::PushUChar, "PushUChar", {U8}},
    {3, Op::PushShort, "PushShort", {I16}},
    {4, Op::PushUShort, "PushUShort", {U16}},
    {5, Op::PushWord, "PushWord", {I32}},
    {6, Op::PushString, "PushString", {CountedText}},
    {7, Op::PushZero, "PushZero"},
    {8, Op::PushDouble, "PushDouble", {Double}},
    {9, Op::Jump, "Jump", {Rel}},
    {10, Op::JumpIfTrue, "JumpIfTrue", {Rel}},
    {11, Op::JumpIfFalse, "JumpIfFalse", {Rel}},
    {12, Op::Call, "Call", {Ref, U8}},
    {13, Op::ReturnShort, "ReturnShort"},
    {14, Op::ReturnWord, "ReturnWord"},
    {15, Op::ReturnDouble, "ReturnDouble"},
    {16, Op::ReturnVoid, "ReturnVoid"},
    {17, Op::Add, "Add"},
    {18, Op::Subtract, "Subtract"},
    {19, Op::Multiply, "Multiply"},
    {20, Op::Divide, "Divide"},
    {21, Op::Remainder, "Remainder"},
    {22, Op::And, "And"},
    {23, Op::Or, "Or"},
    {24, Op::Xor, "Xor"},
    {25, Op::Shift, "Shift"},
    {26, Op::ShiftUnsigned, "ShiftUnsigned"},
    {27, Op::Greater, "Greater"},
    {28, Op::GreaterUnsigned, "GreaterUnsigned"},
    {29, Op::GreaterEqual, "GreaterEqual"},
    {30, Op::GreaterEqualUnsigned, "GreaterEqualUnsigned"},
    {31, Op::Less, "Less"},
    {32, Op::LessUnsigned, "LessUnsigned"},
    {33, Op::LessEqual, "LessEqual"},
    {34, Op::LessEqualUnsigned, "LessEqualUnsigned"},
    {35, Op::Equal, "Equal"},
    {36, Op::NotEqual, "NotEqual"},
    {37, Op::Not, "Not"},
    {38, Op::Negate, "Negate"},
    {39, Op::LoadGlobalChar, "LoadGlobalChar", {Ref}},
    {40, Op::LoadGlobalUChar, "LoadGlobalUChar", {Ref}},
    {41, Op::LoadGlobalShort, "LoadGlobalShort", {Ref}},
    {42, Op::LoadGlobalUShort, "LoadGlobalUShort", {Ref}},
    {43, Op::LoadGlobalWord, "LoadGlobalWord", {Ref}},
    {44, Op::LoadGlobalDouble, "LoadGlobalDouble", {Ref}},
    {45, Op::LoadOffsetChar8, "LoadOffsetChar8", {U8}},
    {46, Op::LoadOffsetUChar8, "LoadOffsetUChar8", {U8}},
    {47, Op::LoadOffsetShort8, "LoadOffsetShort8", {U8}},
    {48, Op::LoadOffsetUShort8, "LoadOffsetUShort8", {U8}},
    {49, Op::LoadOffsetWord8, "LoadOffsetWord8", {U8}},
    {50, Op::LoadOffsetDouble8, "LoadOffsetDouble8", {U8}},
    {51, Op::LoadOffsetChar16, "LoadOffsetChar16", {U16}},
    {52, Op::LoadOffsetUChar16, "LoadOffsetUChar16", {U16}},
    {53, Op::LoadOffsetShort16, "LoadOffsetShort16", {U16}},
    {54, Op::LoadOffsetUShort16, "LoadOffsetUShort16", {U16}},
    {55, Op::LoadOffsetWord16, "LoadOffsetWord16", {U16}},
    {56, Op::LoadOffsetDouble16, "LoadOffsetDouble16", {U16}},
    {61, Op::LoadFrameDouble16, "LoadFrameDouble16", {I16}},
    {62, Op::StoreFrameDouble16, "StoreFrameDouble16", {I16}},
    {63, Op::LoadFrameWord16, "LoadFrameWord16", {I16}},
    {64, Op::StoreFrameWord16, "StoreFrameWord16", {I16}},
    {65, Op::LoadFrameShort16, "LoadFrameShort16", {I16}},
    {66, Op::StoreFrameShort16, "StoreFrameShort16", {I16}},
    {67, Op::LoadFrameUShort16, "LoadFrameUShort16", {I16}},
    {68, Op::StoreFrameUShort16, "StoreFrameUShort16", {I16}},
    {69, Op::LoadFrameChar16, "LoadFrameChar16", {I16}},
    {70, Op::StoreFrameChar16, "StoreFrameChar16", {I16}},
    {71, Op::LoadFrameUChar16, "LoadFrameUChar16", {I16}},
    {72, Op::StoreFrameUChar16, "StoreFrameUChar16", {I16}},
    {73, Op::FrameAddress16, "FrameAddress16", {I16}},
    {74, Op::LoadFrameDouble8, "LoadFrameDouble8", {I8}},
    {75, Op::StoreFrameDouble8, "StoreFrameDouble8", {I8}},
    {76, Op::LoadFrameWord8, "LoadFrameWord8", {I8}},
    {77, Op::StoreFrameWord8, "StoreFrameWord8", {I8}},
    {78, Op::LoadFrameShort8, "LoadFrameShort8", {I8}},
    {79, Op::StoreFrameShort8, "StoreFrameShort8", {I8}},
    {80, Op::LoadFrameUShort8, "LoadFrameUShort8", {I8}},
    {81, Op::StoreFrameUShort8, "StoreFrameUShort8", {I8}},
    {82, Op::LoadFrameChar8, "LoadFrameChar8", {I8}},
    {83, Op::StoreFrameChar8, "StoreFrameChar8", {I8}},
    {84, Op::LoadFrameUChar8, "LoadFrameUChar8", {I8}},
    {85, Op::StoreFrameUChar8, "StoreFrameUChar8", {I8}},
    {86, Op::FrameAddress8, "FrameAddress8", {I8}},
    {87, Op::LoadBuiltin, "LoadBuiltin", {U8}},
    {88, Op::StoreBuiltin, "StoreBuiltin", {U8}},
    {89, Op::BuiltinAddress, "BuiltinAddress", {U8}},
    {90, Op::GlobalAddress, "GlobalAddress", {Ref}},
    {91, Op::FunctionAddress, "FunctionAddress", {Ref}},
    {92, Op::CallIndirect, "CallIndirect", {U8}},
    {93, Op::LoadChar, "LoadChar"},
    {95, Op::LoadUChar, "LoadUChar"},
    {97, Op::StoreChar, "StoreChar"},
    {98, Op::StoreFarChar, "StoreFarChar"},
    {99, Op::LoadShort, "LoadShort"},
    {101, Op::LoadUShort, "LoadUShort"},
    {103, Op::StoreShort, "StoreShort"},
    {104, Op::StoreFarShort, "StoreFarShort"},
    {105, Op::LoadWord, "LoadWord"},
    {107, Op::StoreWord, "StoreWord"},
    {108, Op::StoreFarWord, "StoreFarWord"},
    {109, Op::LoadDouble, "LoadDouble"},
    {111, Op::StoreDouble, "StoreDouble"},
    {112, Op::StoreFarDouble, "StoreFarDouble"},
    {114, Op::DropWord, "DropWord"},
    {115, Op::DropDouble, "DropDouble"},
    {117, Op::DuplicateWord, "DuplicateWord"},
    {118, Op::DuplicateDouble, "DuplicateDouble"},
    {119, Op::SourceFile, "SourceFile", {Text}},
    {120, Op::SourceLine, "SourceLine", {I32}},
    {121, Op::Convert, "Convert", {U8}},
    {122, Op::AddDouble, "AddDouble"},
    {123, Op::SubtractDouble, "SubtractDouble"},
    {124, Op::MultiplyDouble, "MultiplyDouble"},
    {125, Op::DivideDouble, "DivideDouble"},
    {126, Op::GreaterDouble, "GreaterDouble"},
    {127, Op::GreaterEqualDouble, "GreaterEqualDouble"},
    {128, Op::LessDouble, "LessDouble"},
    {129, Op::LessEqualDouble, "LessEqualDouble"},
    {130, Op::EqualDouble, "EqualDouble"},
    {131, Op::NotEqualDouble, "NotEqualDouble"},
    {132, Op::NegateDouble, "NegateDouble"},
    {133, Op::StoreBitsWord, "StoreBitsWord"},
    {134, Op::StoreBitsFar, "StoreBitsFar"},
    {135, Op::StoreBitsShort, "StoreBitsShort"},
    {139, Op::CallBuiltin, "CallBuiltin", {U16, U8}},
    {141, Op::DuplicateStruct, "DuplicateStruct", {U16}},
    {142, Op::LoadStruct, "LoadStruct", {U16}},
    {143, Op::StoreStruct, "StoreStruct", {U16}},
    {144, Op::ResultDouble, "ResultDouble"},
    {145, Op::ResultWord, "ResultWord"},
    {146, Op::ResultShort, "ResultShort"},
    {147, Op::BuiltinFunctionAddress, "BuiltinFunctionAddress", {U16}},
    {148, Op::AddByte, "AddByte", {U8}},
    {149, Op::SubtractByte, "SubtractByte", {I8}},
    {150, Op::MultiplyByte, "MultiplyByte", {I8}},
    {151, Op::SwitchSorted, "SwitchSorted", {Ref}},
    {152, Op::SwitchDense, "SwitchDense", {Ref}},
    {153, Op::JumpIfNotEqual, "JumpIfNotEqual", {Rel}},
    {154, Op::JumpIfEqual, "JumpIfEqual", {Rel}},
    {155, Op::JumpIfGreater, "JumpIfGreater", {Rel}},
    {156, Op::JumpIfGreaterEqual, "JumpIfGreaterEqual", {Rel}},
    {157, Op::JumpIfLess, "JumpIfLess", {Rel}},
    {158, Op::JumpIfLessEqual, "JumpIfLessEqual", {Rel}},
    {159, Op::JumpIfGreaterUnsigned, "JumpIfGreaterUnsigned", {Rel}},
    {160, Op::JumpIfGreaterEqualUnsigned, "JumpIfGreaterEqualUnsigned", {Rel}},
    {161, Op::JumpIfLessUnsigned, "JumpIfLessUnsigned", {Rel}},
    {162, Op::JumpIfLessEqualUnsigned, "JumpIfLessEqualUnsigned", {Rel}},
    {165, Op::StepFrameWord, "StepFrameWord", {I8, I8}},
    {166, Op::LoadAndStepFrameWord, "LoadAndStepFrameWord", {I8, I8}},
    {168, Op::CallNativeIndirect, "CallNativeIndirect", {Descriptor, U8}},
    {169, Op::CallNative, "CallNative", {Ref, Descriptor, U8}},
    {170, Op::DivideUnsigned, "DivideUnsigned"},
    {171, Op::RemainderUnsigned, "RemainderUnsigned"},
    {176, Op::ReturnUShort, "ReturnUShort"},
    {177, Op::ReturnChar, "ReturnChar"},
    {178, Op::ReturnUChar, "ReturnUChar"},
    {179, Op::ResultUShort, "ResultUShort"},
    {180, Op::ResultChar, "ResultChar"},
    {181, Op::ResultUChar, "ResultUChar"},
    {184, Op::CallBuiltinHigh, "CallBuiltinHigh", {U16, Descriptor, U8}},
};

// Turns the list into a table that is indexed by the opcode itself, built at compile time. A u8
// cannot index past its 256 places. Numbers without a row, such as 0, 57 or 94, keep an empty
// name. Of two rows with one number the later would silently replace the earlier, so the numbers
// must stay distinct.
constexpr auto kShapeByOpcode = [] {
    std::array<Shape, 256> table{};
    for (const Shape& shape : kShapes) table[shape.opcode] = shape;
    return table;
}();

// The one built-in of group 0 whose call carries a descriptor.
constexpr u16 kCallNeutralFunction = 23;

// Reads one operand at the instruction's end, and moves that on.
Instruction::Field takeOperand(Instruction& instruction, Operand kind, ByteView code) {
    // Kept before end moves, because the field reports where its operand lies. The lister finds
    // references by that offset, and the machine counts switch distances from it.
    const u32 start = instruction.end;
    // The argument serves for its type alone: the cursor moves by the size of the record, and the
    // record is read from where the operand began.
    const auto take = [&]<typename Record>(Record) {
        instruction.end += u32{sizeof(Record)};
        return present(code.read<Record>(start));
    };
    // Small numbers are widened to the field's i32 with their own sign: the byte 0xFF gives -1 as
    // I8 and 255 as U8.
    switch (kind) {
    case None: return {};
    case I8: return {kind, start, take(i8{})};
    case U8: return {kind, start, take(u8{})};
    case I16: return {kind, start, take(il16{})};
    case U16: return {kind, start, take(ul16{})};
    case I32:
    case Ref:
    // These three kinds take four bytes each. The value is held as signed, so users of an address
    // or a descriptor cast it back to u32.
    case Descriptor: return {kind, start, take(il32{})};
    // The distance is taken in a statement of its own, so that end already lies behind it when the
    // target is worked out. For a jump at offset 10 the distance is at 11 and end becomes 13; a
    // distance of 5 leads to 18, and one of -3 back to the jump itself.
    case Rel: {
        const i16 distance = take(il16{});
        return {kind, start, static_cast<i32>(instruction.end) + distance};
    }
    // Eight bytes do not fit into the field's value, which stays 0; the number goes into
    // instruction.real instead, bit for bit.
    case Double: instruction.real = std::bit_cast<double>(take(ul64{}).get()); return {kind, start};
    // The count includes the closing NUL, so "abc" has a count of 4. As the count sets the length,
    // NULs inside the text survive. A count of 0 gives an empty text, which cannot end with a NUL
    // and so faults.
    case CountedText: {
        const u16 count = take(ul16{});
        // Once the count is taken, end is the offset of the first character.
        instruction.text = present(code.slice(instruction.end, count)).chars();
        if (!instruction.text.ends_with('\0')) machine_fault("a string has no NUL");
        // The NUL is cut off here and counted again in the last line of the function, which serves
        // both kinds of text.
        instruction.text.remove_suffix(1);
        break;
    }
    // Has no count in front, so end still equals start, and the first character lies right there.
    case Text: instruction.text = present(code.text(start)); break;
    }
    // The exchange hands out the old end, the first character's offset, while it moves end past
    // the text and its NUL. With a PushString of "abc" at offset 10, the count is at 11, the
    // field's offset is 13 and end becomes 13 + 3 + 1 = 17.
    return {kind, std::exchange(instruction.end, instruction.end + static_cast<u32>(instruction.text.size()) + 1)};
}

}  // namespace

// Call instructions have their count at different places: second in Call and CallNativeIndirect,
// third in CallNative. Searching from the back finds it without a case for each.
u32 Instruction::argumentWords() const {
    // The search stops at the last operand that is not None, so the instruction must have at least
    // one.
    size_t last = operands.size() - 1;
    while (operands[last].kind == None) --last;
    return static_cast<u32>(operand(last));
}

Instruction instruction_decode(ByteView code, u32 offset) {
    // The offset must be that of an instruction's first byte; a byte from the middle of one would
    // be read as an opcode just the same.
    const u8 opcode = present(code.read<u8>(offset));
    // A copy, because the operands may be replaced below for a single instruction.
    Shape shape = kShapeByOpcode[opcode];
    if (shape.name.empty()) machine_fault("unknown opcode %d", opcode);
    // Looks ahead at the function number behind the opcode, since the number decides how long the
    // instruction is. With a descriptor it has 1 + 2 + 4 + 1 = 8 bytes instead of 4. Without this
    // case the next instruction would be sought inside the descriptor.
    if (shape.op == Op::CallBuiltin && present(code.read<ul16>(offset + 1)) == kCallNeutralFunction) {
        shape.operands = {U16, Descriptor, U8};
    }

    Instruction instruction{.op = shape.op, .name = shape.name, .end = offset + 1};
    // Each operand begins where the one before it ended. None takes no bytes, so running through
    // all the places does no harm to short instructions.
    for (size_t index = 0; index < shape.operands.size(); ++index) {
        instruction.operands[index] = takeOperand(instruction, shape.operands[index], code);
    }
    return instruction;
}

}  // namespace qrx::test
