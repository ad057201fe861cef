// The functions and variables that the host offers to every program, and by which numbers.
//
// The rows themselves are data, in builtin_rows.def.
#pragma once

#include <span>
#include <string_view>

#include "platform/integers.h"

namespace qrx::cc {

constexpr u32 kBuiltinGroupSize = 256;  // a function's number is its group times this, plus its row
constexpr i16 kVariableArguments = -1;

enum class BuiltinBase : u8 {
    None = 0,  // the same as Void
    Char = 1,
    Short = 2,
    Long = 3,
    Structure = 4,
    FunctionPointer = 5,  // to a function that returns a long
    Void = 6,
    Double = 7,
};

// A signature has one of these for each word of the arguments, the first in the lowest bits. The result's is on top.
enum class SignatureCode : u8 { None = 0, Short = 1, Word = 2, Double = 3 };

struct BuiltinRow {
    static constexpr int kCodeBits = 2;
    static constexpr int kMaxSignatureWords = 15;
    static constexpr int kBaseBits = 3;

    u32 number = 0;
    std::string_view name;
    u32 signature = 0;
    i16 argumentWords = 0;  // of a variable: its elements, or 0 when it is no array
    u16 type = 0;           // the base, and above it the number of pointer levels
    std::string_view structure;

    constexpr BuiltinBase base() const { return static_cast<BuiltinBase>(type % (1 << kBaseBits)); }
    constexpr int pointerLevels() const { return type >> kBaseBits; }

    constexpr SignatureCode codeOfWord(int word) const {
        if (word >= kMaxSignatureWords) return SignatureCode::None;
        return static_cast<SignatureCode>((signature >> (kCodeBits * word)) % (1 << kCodeBits));
    }
};

// The rows that have a name, by ascending number. Every other row only keeps its number taken.
std::span<const BuiltinRow> builtin_functionRows();
std::span<const BuiltinRow> builtin_variableRows();

// The host's structure types, which a program must define before it uses a built-in that has one. They have only names.
std::span<const BuiltinRow> builtin_structureRows();

// `number` is that of one of builtin_functionRows().
const BuiltinRow& builtin_functionRow(u32 number);

}  // namespace qrx::cc
