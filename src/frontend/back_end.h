// What the front end asks of the program that it parses for. Here every request comes to nothing, so a program
// overrides those that it has a use for.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "frontend/symbols.h"
#include "frontend/tree.h"

namespace qrx {

struct ClassRecord;

// The result type that the host gives a built-in function.
struct BuiltinResult {
    TypeCode base = TypeCode::None;  // None if no declared type agrees with it
    i32 pointerLevels = 0;
};

// A message of the object dialect.
struct DeclaredMessage {
    ExprNode* selector;
    TypeRecord* method;  // a function whose first parameters are the receiver and the selector
};

class BackEnd {
public:
    virtual ~BackEnd() = default;

    // Initialised data. An object may be as large as 2 GB: refusing more than can be held is the program's business.
    virtual i32 dataOffset() const { return 0; }
    virtual void dataBytes(std::string_view /*bytes*/) {}
    virtual void dataZeros(i32 /*count*/) {}
    virtual void dataValue(const Constant& /*value*/) {}  // in the size of the value's type
    virtual void addDataChain(Declaration& /*object*/, i32 /*addend*/) {}

    // The initialiser of a local: first its line, then the assignment to be compiled for its effect.
    virtual void noteLine() {}
    virtual void exprEffect(ExprNode* /*node*/) {}

    // The symbols of the module.
    virtual void listSymbol(Declaration& /*declaration*/) {}
    virtual void queueStringLiteral(Declaration& /*literal*/) {}

    // Debugger information.
    virtual void noteType(TypeRecord& /*type*/) {}            // that of a cast
    virtual void noteMembers(TypeRecord& /*aggregate*/) {}    // its body has been read; it may have a number
    virtual void noteSymbol(Declaration& /*declaration*/) {}  // a built-in variable in use, or what a block declares

    // Built-in functions. The default type is a function record of its own; the front end changes the declaration.
    virtual TypeRecord* builtinDefaultType(const Declaration& builtin) { return builtin.type; }
    virtual BuiltinResult builtinResult(const Declaration& /*builtin*/) { return {}; }

    // The object dialect.
    virtual ClassRecord* currentClass() { return nullptr; }
    virtual std::optional<DeclaredMessage> findMessage(std::string_view /*selector*/, const ClassRecord* /*owner*/) {
        return std::nullopt;
    }
    // The text of a class's interface header, or none after an error.
    virtual std::optional<std::string> dumpInterface(std::string_view /*className*/) { return std::nullopt; }
};

}  // namespace qrx
