// The byte-code of the host's stack machine.
//
// A word is 4 bytes and a double takes two. Parameters lie above the frame pointer and locals below it; arguments are
// pushed last first. An instruction is its opcode and its operands, packed and little-endian.
#pragma once

#include "tools/byte_order.h"

namespace qrx {

constexpr i32 kStackWordSize = 4;
constexpr i32 kFirstParameterOffset = 8;

// An argument descriptor has two bits for each of the first arguments, the first lowest, and the result's at the top.
enum class ArgumentClass : u32 { None = 0, Word = 2, Double = 3 };

constexpr u32 kDescribedArguments = 15;
constexpr u32 kResultPosition = kDescribedArguments;

constexpr u32 descriptor_bits(ArgumentClass argument, u32 position) {
    return static_cast<u32>(argument) << 2 * position;
}

// Lies before a function's instructions. A function's address is that of its header.
struct ByteCodeFunctionHeader {
    ul32 descriptor;
    ul32 frameWords;
    ul32 length;  // with this header
    u8 argumentWords = 0;
};
static_assert(sizeof(ByteCodeFunctionHeader) == 13);

// A switch's table, in the initialised data. Its offsets count from the operand of the switch instruction.
//
// A dense table goes on with a ul16 offset for each value from the lowest to the highest. A sorted one goes on with a
// ul16 count, that many il32 values in ascending order, and their ul16 offsets.
struct SwitchTable {
    il32 lowest;
    il32 highest;
    ul16 defaultOffset;
};
static_assert(sizeof(SwitchTable) == 10);

// The operands stand behind each opcode. `ref` is 4 bytes that the linker makes a symbol's address, `rel` a signed
// 16-bit distance from the end of the instruction, `desc` an argument descriptor and `words` a u8 of argument words.
// clang-format off
enum class ByteCodeOpcode : u8 {
    PushChar = 1,                 // i8
    PushUChar = 2,                // u8
    PushShort = 3,                // i16
    PushUShort = 4,               // u16
    PushWord = 5,                 // i32, or the ref of a native variable
    PushString = 6,               // u16, then that many bytes, the last a NUL
    PushZero = 7,
    PushDouble = 8,               // double

    Jump = 9,                     // rel
    JumpIfTrue = 10,              // rel
    JumpIfFalse = 11,             // rel
    Call = 12,                    // ref words
    ReturnShort = 13,
    ReturnWord = 14,
    ReturnDouble = 15,
    ReturnVoid = 16,

    Add = 17,
    Subtract = 18,
    Multiply = 19,
    Divide = 20,
    Remainder = 21,
    And = 22,
    Or = 23,
    Xor = 24,
    Shift = 25,                   // right by a positive count, left by a negative one
    ShiftUnsigned = 26,
    Greater = 27,
    GreaterUnsigned = 28,
    GreaterEqual = 29,
    GreaterEqualUnsigned = 30,
    Less = 31,
    LessUnsigned = 32,
    LessEqual = 33,
    LessEqualUnsigned = 34,
    Equal = 35,
    NotEqual = 36,
    Not = 37,
    Negate = 38,

    LoadGlobalChar = 39,          // ref
    LoadGlobalUChar = 40,
    LoadGlobalShort = 41,
    LoadGlobalUShort = 42,
    LoadGlobalWord = 43,
    LoadGlobalDouble = 44,

    LoadOffsetChar8 = 45,         // u8, added to the address that is popped
    LoadOffsetUChar8 = 46,
    LoadOffsetShort8 = 47,
    LoadOffsetUShort8 = 48,
    LoadOffsetWord8 = 49,
    LoadOffsetDouble8 = 50,

    LoadOffsetChar16 = 51,        // u16
    LoadOffsetUChar16 = 52,
    LoadOffsetShort16 = 53,
    LoadOffsetUShort16 = 54,
    LoadOffsetWord16 = 55,
    LoadOffsetDouble16 = 56,

    LoadFrameDouble16 = 61,       // i16, an offset in the frame
    StoreFrameDouble16 = 62,
    LoadFrameWord16 = 63,
    StoreFrameWord16 = 64,
    LoadFrameShort16 = 65,
    StoreFrameShort16 = 66,
    LoadFrameUShort16 = 67,
    StoreFrameUShort16 = 68,
    LoadFrameChar16 = 69,
    StoreFrameChar16 = 70,
    LoadFrameUChar16 = 71,
    StoreFrameUChar16 = 72,
    FrameAddress16 = 73,

    LoadFrameDouble8 = 74,        // i8
    StoreFrameDouble8 = 75,
    LoadFrameWord8 = 76,
    StoreFrameWord8 = 77,
    LoadFrameShort8 = 78,
    StoreFrameShort8 = 79,
    LoadFrameUShort8 = 80,
    StoreFrameUShort8 = 81,
    LoadFrameChar8 = 82,
    StoreFrameChar8 = 83,
    LoadFrameUChar8 = 84,
    StoreFrameUChar8 = 85,
    FrameAddress8 = 86,

    LoadBuiltin = 87,             // u8, the number of a built-in variable
    StoreBuiltin = 88,
    BuiltinAddress = 89,
    GlobalAddress = 90,           // ref
    FunctionAddress = 91,         // ref
    CallIndirect = 92,            // words

    LoadChar = 93,                // these pop an address; a store then pops its value
    LoadUChar = 95,
    StoreChar = 97,
    StoreFarChar = 98,
    LoadShort = 99,
    LoadUShort = 101,
    StoreShort = 103,
    StoreFarShort = 104,
    LoadWord = 105,
    StoreWord = 107,
    StoreFarWord = 108,
    LoadDouble = 109,
    StoreDouble = 111,
    StoreFarDouble = 112,

    DropWord = 114,
    DropDouble = 115,
    DuplicateWord = 117,
    DuplicateDouble = 118,
    SourceFile = 119,             // a text and its NUL
    SourceLine = 120,             // i32
    Convert = 121,                // u8: the target's type code in the high half, the source's in the low

    AddDouble = 122,
    SubtractDouble = 123,
    MultiplyDouble = 124,
    DivideDouble = 125,
    GreaterDouble = 126,
    GreaterEqualDouble = 127,
    LessDouble = 128,
    LessEqualDouble = 129,
    EqualDouble = 130,
    NotEqualDouble = 131,
    NegateDouble = 132,

    StoreBitsWord = 133,          // these pop the unit's address, the inverted mask and the value
    StoreBitsFar = 134,
    StoreBitsShort = 135,

    CallBuiltin = 139,            // u16 below 256, desc for built-in 23 only, words
    DuplicateStruct = 141,        // u16, its size
    LoadStruct = 142,             // u16
    StoreStruct = 143,            // u16
    ResultDouble = 144,           // these push the result of the last call
    ResultWord = 145,
    ResultShort = 146,
    BuiltinFunctionAddress = 147, // u16
    AddByte = 148,                // u8
    SubtractByte = 149,           // i8
    MultiplyByte = 150,           // i8
    SwitchSorted = 151,           // ref of its SwitchTable
    SwitchDense = 152,

    JumpIfNotEqual = 153,         // rel
    JumpIfEqual = 154,
    JumpIfGreater = 155,
    JumpIfGreaterEqual = 156,
    JumpIfLess = 157,
    JumpIfLessEqual = 158,
    JumpIfGreaterUnsigned = 159,
    JumpIfGreaterEqualUnsigned = 160,
    JumpIfLessUnsigned = 161,
    JumpIfLessEqualUnsigned = 162,

    StepFrameWord = 165,          // i8 offset, i8 step
    LoadAndStepFrameWord = 166,   // the same, and pushes the value from before
    CallNativeIndirect = 168,     // desc words
    CallNative = 169,             // ref desc words
    DivideUnsigned = 170,
    RemainderUnsigned = 171,
    ReturnUShort = 176,
    ReturnChar = 177,
    ReturnUChar = 178,
    ResultUShort = 179,
    ResultChar = 180,
    ResultUChar = 181,
    CallBuiltinHigh = 184,        // u16 from 256, desc words
};
// clang-format on

using Op = ByteCodeOpcode;

constexpr bool op_isReturn(Op op) {
    return (op >= Op::ReturnShort && op <= Op::ReturnVoid) || (op >= Op::ReturnUShort && op <= Op::ReturnUChar);
}

}  // namespace qrx
