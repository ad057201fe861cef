/*
 * Emits a switch in one pass. codegen_switchBegin writes the instruction with an empty operand,
 * the label functions note on the innermost open switch where each case landed, and
 * codegen_switchEnd builds the lookup table, adds it to the module's data and links the operand to
 * it. Begin and end must pair up, since the end takes the last open switch without asking whether
 * there is one.
 */
#include "qrxcc/switch_code.h"

#include <algorithm>

#include "frontend/front_end.h"
#include "tools/numbers.h"
#include "tools/text_format.h"

namespace qrx::cc {

namespace {

constexpr size_t kMaxNesting = 50;

// A dense table may span this many values for each case.
constexpr i64 kSpanPerCase = 5;

u16 offsetHere(const CodeEmitter& code, const OpenSwitch& open) {
    return static_cast<u16>(code.position - open.operandPosition);
}

void sortCases(FrontEnd& fe, std::vector<SwitchCase>& cases) {
    std::sort(cases.begin(), cases.end(), [](SwitchCase a, SwitchCase b) { return a.value < b.value; });
    for (size_t at = 1; at < cases.size(); ++at) {
        if (cases[at].value == cases[at - 1].value) {
            diag_error(fe, text_format("Duplicate case for %d.", cases[at].value));
        }
    }
}

// The subtraction is done in i64, as two cases may lie further apart than an i32 can hold. Cases
// 1, 2 and 12 span 11, which is at most 5 * 3, so they are dense; 1, 2 and 17 span 16 and are not.
bool isDense(std::span<const SwitchCase> cases) {
    return !cases.empty() && i64{cases.back().value} - cases.front().value <= kSpanPerCase * std::ssize(cases);
}

void appendDenseEntries(ByteBuffer& table, std::span<const SwitchCase> cases, ul16 defaultOffset) {
    i64 value = cases.front().value;
    for (const SwitchCase& entry : cases) {
        // Gaps lead to the default: cases 3 and 5 give three entries, with the default's offset
        // for 4. A duplicate adds nothing, because `value` is already past it.
        for (; value <= entry.value; ++value) table.append(value == entry.value ? ul16(entry.offset) : defaultOffset);
    }
}

void appendSortedEntries(FrontEnd& fe, ByteBuffer& table, std::span<const SwitchCase> cases) {
    const std::optional<u16> count = narrow<u16>(cases.size());
    if (!count) diag_error(fe, "Too many cases in a switch.");
    table.append(ul16(count.value_or(0)));
    for (const SwitchCase& entry : cases) table.append(il32(entry.value));
    for (const SwitchCase& entry : cases) table.append(ul16(entry.offset));
}

ByteBuffer tableOf(FrontEnd& fe, std::span<const SwitchCase> cases, ul16 defaultOffset) {
    ByteBuffer table;
    table.append(cases.empty() ? SwitchTable{.defaultOffset = defaultOffset}
                               : SwitchTable{cases.front().value, cases.back().value, defaultOffset});
    if (isDense(cases)) {
        appendDenseEntries(table, cases, defaultOffset);
    } else {
        appendSortedEntries(fe, table, cases);
    }
    return table;
}

}  // namespace

void codegen_switchBegin(CodeEmitter& code, OpenSwitches& switches) {
    if (switches.size() == kMaxNesting) tool_fatalAtLine("Exceeded maximum nesting of switch statements.");
    codegen_emitOp(code, Op::SwitchSorted);
    switches.push_back({.operandPosition = code.position});
    codegen_emitOperand(code, il32());
}

void codegen_caseLabel(Generator& gen, OpenSwitches& switches, i32 value) {
    if (switches.empty()) return diag_error(gen.fe, "case statement is not enclosed by a switch");
    switches.back().cases.push_back({value, offsetHere(gen.code, switches.back())});
}

void codegen_defaultLabel(Generator& gen, OpenSwitches& switches) {
    if (switches.empty()) return diag_error(gen.fe, "default is not contained in a switch.");
    OpenSwitch& open = switches.back();
    if (open.defaultOffset) return diag_error(gen.fe, "duplicate default in case");
    open.defaultOffset = offsetHere(gen.code, open);
}

void codegen_switchEnd(Generator& gen, OpenSwitches& switches, ModuleContent& module) {
    FrontEnd& fe = gen.fe;
    OpenSwitch open = std::move(switches.back());
    switches.pop_back();
    sortCases(fe, open.cases);
    // Without a default label, unmatched values go to the position behind the body.
    const ByteBuffer table = tableOf(fe, open.cases, open.defaultOffset.value_or(offsetHere(gen.code, open)));

    TypeRecord* type = type_new(fe, TypeCode::Pointer, &fe.types.charType, static_cast<i32>(table.size()));
    Declaration& object = *symtab_declareStaticHere(fe, type, DeclKind::Variable);
    codegen_dataBytes(module, table.view());

    // The table was laid out by the same test on the same sorted cases, so the opcode has to
    // change with it. It sits directly before the operand.
    if (isDense(open.cases)) codegen_patch(gen.code, open.operandPosition - u32{sizeof(Op)}, Op::SwitchDense);
    codegen_linkCodeOperand(gen.code, object, open.operandPosition);
}

}  // namespace qrx::cc
