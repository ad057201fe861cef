#include "qrxcc/compiler.h"

#include "qrxcc/builtins.h"
#include "qrxcc/object_dialect.h"

namespace qrx::cc {

namespace {

const BuiltinRow& rowOf(const Declaration& builtin) { return builtin_functionRow(static_cast<u32>(builtin.address)); }

}  // namespace

i32 Compiler::dataOffset() const { return codegen_dataOffset(module); }
void Compiler::dataBytes(std::string_view bytes) { codegen_dataBytes(module, bytesOfText(bytes)); }
void Compiler::dataZeros(i32 count) { codegen_dataZeros(module, static_cast<size_t>(std::max(count, 0))); }
void Compiler::dataValue(const Constant& value) { codegen_dataValue(module, value); }
void Compiler::addDataChain(Declaration& object, i32 addend) { cc::addDataChain(fe, module, object, addend); }

void Compiler::noteLine() { codegen_noteStatement(*this, codegen_sourcePosition(fe)); }
void Compiler::exprEffect(ExprNode* node) { codegen_exprEffect(gen, *node); }

void Compiler::listSymbol(Declaration& declaration) { objWrite_listSymbol(module, declaration); }
void Compiler::queueStringLiteral(Declaration& literal) { objWrite_queueStringLiteral(module, literal); }

void Compiler::noteType(TypeRecord& type) { debugInfo_noteType(debug, type); }
void Compiler::noteMembers(TypeRecord& aggregate) { debugInfo_noteMembers(debug, aggregate); }
void Compiler::noteSymbol(Declaration& declaration) { debugInfo_noteSymbol(debug, declaration); }

TypeRecord* Compiler::builtinDefaultType(const Declaration& builtin) { return builtin_defaultType(fe, rowOf(builtin)); }
BuiltinResult Compiler::builtinResult(const Declaration& builtin) { return builtin_result(rowOf(builtin)); }

std::optional<DeclaredMessage> Compiler::findMessage(std::string_view, const ClassRecord*) { objDialect_findMessage(); }

std::optional<std::string> Compiler::dumpInterface(std::string_view className) {
    objDialect_dumpInterface(fe, className);
    return std::nullopt;
}

void codegen_noteLine(Compiler& compiler, const SourcePosition& position) {
    if (!position.isIncluded) debugInfo_noteLine(compiler.debug, position.line, codegen_codeOffset(compiler.gen.code));
}

void codegen_noteStatement(Compiler& compiler, const SourcePosition& position) {
    codegen_noteLine(compiler, position);
    if (compiler.emitsLines) {
        codegen_emitDebugLine(compiler.gen.code, position.file, position.line, LineInfo::IfChanged);
    }
}

}  // namespace qrx::cc
