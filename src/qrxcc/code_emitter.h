// Assembles the byte-code of one function at a time: instructions, constants, branches to labels, and the chains that
// link all references to a symbol for the linker.
#pragma once

#include <cstring>
#include <memory>
#include <vector>

#include "frontend/symbols.h"
#include "frontend/tree.h"
#include "objfmt/bytecode.h"
#include "tools/bytes.h"

namespace qrx::cc {

// Numbered from 1 in each function.
enum class Label : u16 { None = 0 };

// A position counts from the start of the function's header; a code offset from the start of the module's code.
struct CodeEmitter {
    static constexpr u32 kCapacity = 60000;

    struct LabelState {
        u16 position = 0;  // 0 until the label is placed
        u16 waiting = 0;   // the displacement of its last forward branch, which holds the place of the one before
    };

    std::unique_ptr<u8[]> bytes = std::make_unique_for_overwrite<u8[]>(kCapacity);
    u32 position = 0;
    u32 functionOffset = 0;
    bool endsInReturn = false;
    std::vector<LabelState> labels;

    std::string_view lastFile;  // what the line operations have said
    i32 lastLine = 0;
};

inline u32 codegen_codeOffset(const CodeEmitter& code) { return code.functionOffset + code.position; }

// The fatal error for a function that is too long, or a branch that leads too far.
[[noreturn]] void codegen_overflow();

// Leaves room for the header.
void codegen_startFunction(CodeEmitter& code);

// Completes the header with the length, and answers the function's bytes. They last until the next one is started.
ByteView codegen_finishFunction(CodeEmitter& code, ByteCodeFunctionHeader header);

inline void codegen_emitBytes(CodeEmitter& code, std::span<const u8> bytes) {
    if (bytes.size() > CodeEmitter::kCapacity - code.position) codegen_overflow();
    const u32 start = std::exchange(code.position, code.position + static_cast<u32>(bytes.size()));
    std::memcpy(&code.bytes[start], bytes.data(), bytes.size());
}

template <DiskRecord Operand>
void codegen_emitOperand(CodeEmitter& code, const Operand& operand) {
    codegen_emitBytes(code, bytesOf(operand));
}

template <DiskRecord... Operands>
void codegen_emitOp(CodeEmitter& code, Op op, const Operands&... operands) {
    code.endsInReturn = op_isReturn(op);
    codegen_emitOperand(code, op);
    (codegen_emitOperand(code, operands), ...);
}

// Overwrites what has been emitted at a position.
template <DiskRecord Record>
void codegen_patch(CodeEmitter& code, u32 position, const Record& record) {
    std::memcpy(&code.bytes[position], &record, sizeof record);
}

// Whether a constant may be an operand of one signed byte.
constexpr bool codegen_isSmall(i32 value) { return value >= -126 && value <= 126; }

// The shortest push that the constant's type allows.
void codegen_emitConstant(CodeEmitter& code, const Constant& constant);
inline void codegen_emitLong(CodeEmitter& code, i32 value) { codegen_emitConstant(code, {TypeCode::Long, value}); }

// Pushes the address of a copy of the text, with a NUL, that lies in the code.
void codegen_emitString(CodeEmitter& code, std::string_view text);

enum class LineInfo : u8 { IfChanged, Forced };

void codegen_emitDebugLine(CodeEmitter& code, std::string_view file, i32 line, LineInfo when);

Label codegen_newLabel(CodeEmitter& code);
void codegen_emitJump(CodeEmitter& code, Op op, Label label);
void codegen_placeLabel(CodeEmitter& code, Label label);

// Appends a reference to the symbol.
void send_addCodeChain(CodeEmitter& code, Declaration& symbol);

// Makes a reference of the four bytes at a position.
void codegen_linkCodeOperand(CodeEmitter& code, Declaration& symbol, u32 position);

// An instruction whose first operand is a reference.
inline void codegen_emitReference(CodeEmitter& code, Op op, Declaration& symbol) {
    codegen_emitOp(code, op);
    send_addCodeChain(code, symbol);
}

}  // namespace qrx::cc
