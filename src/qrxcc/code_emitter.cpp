#include "qrxcc/code_emitter.h"

#include "tools/numbers.h"
#include "tools/tool.h"

namespace qrx::cc {

namespace {

constexpr size_t kMaxLabels = 999;

static_assert(narrow<u16>(CodeEmitter::kCapacity), "a position must fit a displacement's two bytes");

CodeEmitter::LabelState& stateOf(CodeEmitter& code, Label label) { return code.labels[underlying(label) - 1U]; }

// Aims the displacement that lies at `field` at a position.
void aim(CodeEmitter& code, u16 field, u16 target) {
    const std::optional<i16> distance = narrow<i16>(target - (field + i32{sizeof(il16)}));
    if (!distance) codegen_overflow();
    codegen_patch(code, field, il16(*distance));
}

void emitText(CodeEmitter& code, std::string_view text) {
    if (!text.empty()) codegen_emitBytes(code, bytesOfText(text));
    codegen_emitOperand(code, '\0');
}

}  // namespace

void codegen_overflow() { tool_fatalAtLine("Code buffer overflow"); }

void codegen_startFunction(CodeEmitter& code) {
    code.position = sizeof(ByteCodeFunctionHeader);
    code.endsInReturn = false;
    code.labels.clear();
}

ByteView codegen_finishFunction(CodeEmitter& code, ByteCodeFunctionHeader header) {
    header.length = std::exchange(code.position, 0);
    codegen_patch(code, 0, header);
    code.functionOffset += header.length;
    return {code.bytes.get(), header.length};
}

void codegen_emitConstant(CodeEmitter& code, const Constant& constant) {
    const i32 value = constant.integer;
    if (constant.type == TypeCode::Double) {
        codegen_emitOp(code, Op::PushDouble, ul64(std::bit_cast<u64>(constant.real)));
    } else if (value == 0) {
        codegen_emitOp(code, Op::PushZero);
    } else if (constant.type == TypeCode::UnsignedChar) {
        codegen_emitOp(code, Op::PushUChar, static_cast<u8>(value));
    } else if (constant.type == TypeCode::Char || codegen_isSmall(value)) {
        codegen_emitOp(code, Op::PushChar, static_cast<i8>(value));
    } else if (constant.type == TypeCode::Short) {
        codegen_emitOp(code, Op::PushShort, il16(static_cast<i16>(value)));
    } else if (constant.type == TypeCode::UnsignedShort) {
        codegen_emitOp(code, Op::PushUShort, ul16(static_cast<u16>(value)));
    } else {
        codegen_emitOp(code, Op::PushWord, il32(value));
    }
}

void codegen_emitString(CodeEmitter& code, std::string_view text) {
    // A text whose length does not fit the count does not fit the function either.
    codegen_emitOp(code, Op::PushString, ul16(static_cast<u16>(text.size() + 1)));
    emitText(code, text);
}

void codegen_emitDebugLine(CodeEmitter& code, std::string_view file, i32 line, LineInfo when) {
    if (std::exchange(code.lastFile, file) != file || when == LineInfo::Forced) {
        codegen_emitOp(code, Op::SourceFile);
        emitText(code, file);
    }
    if (std::exchange(code.lastLine, line) != line || when == LineInfo::Forced) {
        codegen_emitOp(code, Op::SourceLine, il32(line));
    }
}

Label codegen_newLabel(CodeEmitter& code) {
    if (code.labels.size() == kMaxLabels) tool_fatalAtLine("internal error: out of labels");
    code.labels.emplace_back();
    return static_cast<Label>(code.labels.size());
}

void codegen_emitJump(CodeEmitter& code, Op op, Label label) {
    CodeEmitter::LabelState& state = stateOf(code, label);
    codegen_emitOp(code, op, ul16(state.waiting));
    const auto field = static_cast<u16>(code.position - sizeof(il16));
    if (state.position != 0) {
        aim(code, field, state.position);
    } else {
        state.waiting = field;
    }
}

void codegen_placeLabel(CodeEmitter& code, Label label) {
    CodeEmitter::LabelState& state = stateOf(code, label);
    state.position = static_cast<u16>(code.position);
    const ByteView function(code.bytes.get(), code.position);
    while (state.waiting != 0) {
        const u16 field = std::exchange(state.waiting, *function.read<ul16>(state.waiting));
        aim(code, field, state.position);
    }
}

void send_addCodeChain(CodeEmitter& code, Declaration& symbol) {
    const u32 position = code.position;
    codegen_emitOperand(code, il32());
    codegen_linkCodeOperand(code, symbol, position);
}

void codegen_linkCodeOperand(CodeEmitter& code, Declaration& symbol, u32 position) {
    codegen_patch(code, position, il32(symbol.codeChain));
    symbol.codeChain = static_cast<i32>(code.functionOffset + position);
}

}  // namespace qrx::cc
