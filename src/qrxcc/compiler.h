// The state of one compilation, and the compiler as the front end sees it.
#pragma once

#include "frontend/front_end.h"
#include "qrxcc/debug_info.h"
#include "qrxcc/expression_code.h"
#include "qrxcc/module_content.h"
#include "qrxcc/named_labels.h"
#include "qrxcc/switch_code.h"

namespace qrx::cc {

// What lasts for one function definition.
struct FunctionState {
    TypeRecord* result = nullptr;
    i32 frameWords = 0;  // the most that its blocks have needed at once
    Label breakLabel = Label::None;
    Label continueLabel = Label::None;
    NamedLabels namedLabels;
    OpenSwitches switches;
};

struct Compiler final : BackEnd {
    i32 dataOffset() const override;
    void dataBytes(std::string_view bytes) override;
    void dataZeros(i32 count) override;
    void dataValue(const Constant& value) override;
    void addDataChain(Declaration& object, i32 addend) override;
    void noteLine() override;
    void exprEffect(ExprNode* node) override;
    void listSymbol(Declaration& declaration) override;
    void queueStringLiteral(Declaration& literal) override;
    void noteType(TypeRecord& type) override;
    void noteMembers(TypeRecord& aggregate) override;
    void noteSymbol(Declaration& declaration) override;
    TypeRecord* builtinDefaultType(const Declaration& builtin) override;
    BuiltinResult builtinResult(const Declaration& builtin) override;
    std::optional<DeclaredMessage> findMessage(std::string_view selector, const ClassRecord* owner) override;
    std::optional<std::string> dumpInterface(std::string_view className) override;

    bool emitsLines = false;  // -gl

    Dialect dialect;
    FrontEnd fe{dialect, *this};
    Generator gen{fe};
    FunctionState function;
    ModuleContent module;
    DebugInfo debug;
};

struct SourcePosition {
    std::string_view file;
    i32 line = 0;
    bool isIncluded = false;
};

inline SourcePosition codegen_sourcePosition(const FrontEnd& fe) {
    return {pp_currentFile(fe.pp), pp_currentLine(fe.pp), pp_inIncludedFile(fe.pp)};
}

// Tells the line table that the code to come belongs to this position.
void codegen_noteLine(Compiler& compiler, const SourcePosition& position);

// The same at the start of a statement, which with -gl is said in the code too.
void codegen_noteStatement(Compiler& compiler, const SourcePosition& position);

}  // namespace qrx::cc
