// The instruction of a switch statement and its table.
//
// The instruction comes before the statement's body, but its form and its table are known only after the last case.
#pragma once

#include <optional>
#include <vector>

#include "qrxcc/expression_code.h"
#include "qrxcc/module_content.h"

namespace qrx::cc {

// Offsets count from the operand of the switch instruction.
struct SwitchCase {
    i32 value;
    u16 offset;
};

struct OpenSwitch {
    u32 operandPosition;
    std::optional<u16> defaultOffset;
    std::vector<SwitchCase> cases;
};

// The innermost last.
using OpenSwitches = std::vector<OpenSwitch>;

// The value to be switched on has been pushed.
void codegen_switchBegin(CodeEmitter& code, OpenSwitches& switches);

void codegen_caseLabel(Generator& gen, OpenSwitches& switches, i32 value);
void codegen_defaultLabel(Generator& gen, OpenSwitches& switches);

// Appends the table to the initialised data, and completes the instruction.
void codegen_switchEnd(Generator& gen, OpenSwitches& switches, ModuleContent& module);

}  // namespace qrx::cc
