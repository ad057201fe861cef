// Takes byte-code apart.
#pragma once

#include <array>
#include <string_view>

#include "objfmt/bytecode.h"
#include "tools/bytes.h"

namespace qrx::test {

enum class Operand : u8 { None, I8, U8, I16, U16, I32, Ref, Rel, Descriptor, Double, CountedText, Text };

struct Instruction {
    static constexpr size_t kMaxOperands = 3;

    struct Field {
        Operand kind = Operand::None;
        u32 offset = 0;  // in the code; for a text, of its first character
        i32 value = 0;   // for a branch, the offset of its target
    };

    Op op{};
    std::string_view name;
    std::array<Field, kMaxOperands> operands;
    double real = 0;
    std::string_view text;  // without its last NUL
    u32 end = 0;

    i32 operand(size_t index) const { return operands[index].value; }

    // The count that ends every call instruction.
    u32 argumentWords() const;
};

// Faults on an opcode that the compiler never writes.
Instruction instruction_decode(ByteView code, u32 offset);

}  // namespace qrx::test
