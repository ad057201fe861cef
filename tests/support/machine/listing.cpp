/*
 * Prints a compiled module as text in three views: its code, its symbols and its debugger area.
 * Module gives access to the parts that the file's header and debug directory locate. For the
 * code, CodeLister first gathers function names, references and source lines by code offset, and
 * then walks the functions, decoding each completely before printing it. A module that breaks the
 * expected structure ends the listing with a fault, possibly after some of the text has been
 * printed.
 */
#include "support/machine/listing.h"

#include <map>
#include <vector>

#include "objfmt/debug_records.h"
#include "objfmt/module.h"
#include "support/machine/fault.h"
#include "support/machine/instruction.h"
#include "tools/numbers.h"
#include "tools/tool_msg.h"

namespace qrx::test {

namespace {

// Reads the parts of a module on demand. Names are handed out as views, so the bytes given to the
// constructor must outlive them.
struct Module {
    explicit Module(ByteView bytes) : file(bytes), header(present(bytes.read<ObjectModuleHeader>(0))) {
        // The magic number is tested before any extent in the header is used.
        if (header.magic != kModuleMagic) machine_fault("not a module");
    }

    // Extents in the header count from the start of the file.
    ByteView part(const Extent& extent) const { return present(extent.in(file)); }
    ByteView code() const { return part(header.code); }
    std::span<const ObjectSymbol> symbols() const { return part(header.symbols).records<ObjectSymbol>(); }
    std::string_view nameOf(const ObjectSymbol& s) const { return present(part(header.names).text(s.nameOffset)); }

    // The directory is the first thing in the debugger area.
    DebugDirectory directory() const { return present(part(header.debugArea).read<DebugDirectory>(0)); }
    // Extents in the directory count from the start of the debugger area, not of the file, so they
    // must not be passed to part.
    ByteView section(const Extent& extent) const { return present(extent.in(part(header.debugArea))); }

    std::string_view debugName(u32 offset) const {
        // Two values stand for no name. The second is what a signed -1 becomes when a member's
        // name is cast to u32.
        if (offset == kNoDebugName || offset == ~0U) return "-";
        return present(section(directory().names).text(offset));
    }

    ByteView file;
    ObjectModuleHeader header;
};

// Writes unprintable characters, quotes and backslashes as three octal digits, so that the quoted
// text stays on one line and a digit behind an escape is not mistaken for part of it. A newline
// becomes \012 and a quote \042. The cast to u8 keeps a character such as 0xE9 from turning
// negative; it shows as \351.
std::string escaped(std::string_view text) {
    std::string shown;
    for (const char c : text) {
        shown += strUtil_isPrintable(c) && c != '"' && c != '\\' ? std::string(1, c)
                                                                 : text_format("\\%03o", static_cast<u8>(c));
    }
    return shown;
}

class CodeLister {
public:
    // Everything that is looked up by code offset is gathered here, before print runs.
    explicit CodeLister(const Module& module) : code_(module.code()) {
        for (const ObjectSymbol& symbol : module.symbols()) {
            // The value of a defined function is the offset of its header in the code, which is
            // where print looks its name up.
            if (symbol.kind() == SymbolKind::Function && symbol.isDefined()) {
                functions_[static_cast<u32>(symbol.value)] = module.nameOf(symbol);
            }
            // The places that refer to a symbol form a chain through the code itself: each holds
            // the offset of the next. If the chain starts at 40, and 40 holds 12, and 12 holds
            // kNoOffset, then both 40 and 12 refer to this symbol.
            for (i32 link = symbol.codeChain; link != kNoOffset;) {
                // An offset that is already known means that two chains join or that one runs in a
                // circle. The fault also guarantees that the loop ends.
                if (!references_.emplace(link, module.nameOf(symbol)).second) machine_fault("code chains meet");
                link = present(code_.read<il32>(static_cast<u32>(link)));
            }
        }
        for (const auto& entry : module.section(module.directory().lines).records<DebugLineEntry>()) {
            lines_[entry.codeOffset] = entry.line;
        }
    }

    void print() {
        for (u32 start = 0; start < code_.size();) {
            const auto header = present(code_.read<ByteCodeFunctionHeader>(start));
            // The length includes the header. A smaller one, above all 0, would keep the loop from
            // moving on properly.
            if (header.length < sizeof header) machine_fault("a function is shorter than its header");
            toolMsg_printOut("%s: descriptor %08x, arguments %d, frame %d", functions_[start], header.descriptor,
                             header.argumentWords, header.frameWords);
            printInstructions(start + u32{sizeof header}, start + header.length);
            start += header.length;
        }
    }

private:
    // Works in two passes, because a forward branch is printed before its target and needs the
    // label's number by then.
    void printInstructions(u32 start, u32 end) {
        std::map<u32, Instruction> instructions;
        labels_.clear();
        // The body stores the decoded instruction first, so the loop's step finds its end there.
        for (u32 offset = start; offset < end; offset = instructions[offset].end) {
            const Instruction::Field first = (instructions[offset] = instruction_decode(code_, offset)).operands[0];
            // The number stays 0 until all targets are known. Branches have their target as the
            // first operand, so the others need no look.
            if (first.kind == Operand::Rel) labels_[static_cast<u32>(first.value)] = 0;
        }
        int count = 0;
        // The map runs by rising offset, so labels count in code order and not in the order of the
        // branches: targets 50 and then 20 become L2 and L1.
        for (auto& [offset, number] : labels_) {
            // Catches a target in the middle of an instruction as well as one outside this
            // function.
            if (!instructions.contains(offset)) machine_fault("a branch leads to no instruction");
            number = ++count;
        }
        for (const auto& [offset, instruction] : instructions) {
            if (lines_.contains(offset)) {
                toolMsg_printOut("\n%4d  ", lines_[offset]);
            } else {
                // An instruction without a line entry continues the current line. The function's
                // first one starts a line anyway, indented by the six columns that a line number
                // would take.
                toolMsg_printOut(offset == start ? "\n      " : "; ");
            }
            if (labels_.contains(offset)) toolMsg_printOut("L%d: ", labels_[offset]);
            toolMsg_printOut("%s", instruction.name);
            for (const Instruction::Field& field : instruction.operands) {
                if (field.kind != Operand::None) toolMsg_printOut(" %s", operandText(instruction, field));
            }
        }
        toolMsg_printOut("\n");
    }

    std::string operandText(const Instruction& instruction, const Instruction::Field& field) {
        // Must come first: a place on a code chain holds the link to the next place, not a value
        // worth printing.
        if (references_.contains(field.offset)) return std::string(references_[field.offset]);
        // Two hexadecimal digits show the two type codes apart: 98 prints as 62, target 6 and
        // source 2.
        if (instruction.op == Op::Convert) return text_format("%02x", field.value);
        switch (field.kind) {
        case Operand::Ref: machine_fault("a reference is on no code chain");
        case Operand::Rel: return text_format("L%d", labels_[static_cast<u32>(field.value)]);
        case Operand::Descriptor: return text_format("%08x", field.value);
        case Operand::Double: return text_format("%.15g", instruction.real);
        case Operand::CountedText:
        case Operand::Text: return text_format("\"%s\"", escaped(instruction.text));
        default: return text_format("%d", field.value);
        }
    }

    ByteView code_;
    std::map<u32, std::string_view> functions_;  // all of these by code offset
    // Keyed by where the operand lies, not by the start of its instruction.
    std::map<u32, std::string_view> references_;
    std::map<u32, u32> lines_;
    // Belongs to the function being printed, and is cleared for each.
    std::map<u32, int> labels_;
};

std::string flagsText(u32 flags) {
    constexpr std::string_view kKinds[] = {"native-variable", "function", "data",  "uninitialised",
                                           "frame",           "built-in", "kind6", "native-function"};
    constexpr std::pair<u32, std::string_view> kBits[] = {{kSymbolGlobal, " global"},
                                                          {kSymbolStatic, " static"},
                                                          {kSymbolDefined, " defined"},
                                                          {kSymbolCommand, " command"},
                                                          {kSymbolUsed, " used"}};
    // The kind bits index kKinds directly, so the order of the words there must follow the kinds'
    // numbers.
    std::string text(kKinds[flags & kSymbolKindMask]);
    for (const auto& [bit, word] : kBits) {
        if ((flags & bit) != 0) text += word;
    }
    return text;
}

// Appends to the symbol's line the data offsets that refer to it. A symbol with an empty chain
// gets no addition, since the lead is printed together with a cell: offsets 8 and 4 give ", cells
// 8 4".
void printDataChain(const Module& module, const ObjectSymbol& symbol) {
    const ByteView table = module.part(module.header.dataChains);
    std::string_view lead = ", cells ";
    for (i32 link = symbol.dataChain; link != kNoOffset;) {
        const auto entry = present(table.read<DataChainEntry>(static_cast<u32>(link)));
        // Links must fall strictly, which makes the loop end. The closing kNoOffset goes through
        // the same test, so it has to be less than any real link.
        if (entry.previous >= link) machine_fault("a data chain does not lead backwards");
        toolMsg_printOut("%s%d", std::exchange(lead, " "), entry.dataOffset);
        link = entry.previous;
    }
}

}  // namespace

// The lister keeps views of the module's bytes and not the Module, which is a temporary of this
// statement.
void listing_code(ByteView module) { CodeLister(Module(module)).print(); }

void listing_symbols(ByteView bytes) {
    const Module module(bytes);
    for (const ObjectSymbol& symbol : module.symbols()) {
        toolMsg_printOut("%s: %s, value %d, size %d, align %d", escaped(module.nameOf(symbol)), flagsText(symbol.flags),
                         symbol.value, symbol.size, symbol.alignment);
        // Continues the line begun above; the newline follows after it.
        printDataChain(module, symbol);
        toolMsg_printOut("\n");
    }
}

void listing_debugArea(ByteView bytes) {
    const Module module(bytes);
    const DebugDirectory directory = module.directory();
    toolMsg_printOut("names:");
    for (ByteReader names(module.section(directory.names)); !names.atEnd();) {
        toolMsg_printOut(" %s", present(names.text()));
    }
    toolMsg_printOut("\n");

    int index = 0;
    for (const auto& type : module.section(directory.types).records<DebugTypeRecord>()) {
        toolMsg_printOut("type %d: code %d, tag %s, detail %d, count %d, size %d\n", index++, type.typeCode,
                         module.debugName(type.tagName), type.detail, type.count, type.size);
    }
    // Counting restarts with each kind of record, so the number shown is the position within its
    // section.
    index = 0;
    for (const auto& member : module.section(directory.members).records<DebugMemberRecord>()) {
        toolMsg_printOut("member %d: %s, offset %d, type %d, next %d\n", index++,
                         module.debugName(static_cast<u32>(member.name)), member.offset, member.type, member.next);
    }
    index = 0;
    for (const auto& symbol : module.section(directory.symbols).records<DebugSymbolRecord>()) {
        toolMsg_printOut("symbol %d: %s, flags %02x, value %d, type %d\n", index++, module.debugName(symbol.name),
                         symbol.flags, symbol.value, symbol.type);
    }
    for (const auto& scope : module.section(directory.scopes).records<DebugScopeBlock>()) {
        toolMsg_printOut("scope %s: flags %02x, lines %d-%d, code %d-%d, symbols %d-%d\n", module.debugName(scope.name),
                         scope.flags, scope.firstLine, scope.lastLine, scope.firstCode, scope.lastCode,
                         scope.firstSymbol, scope.endSymbol);
    }
    toolMsg_printOut("lines to %d:", directory.lastLine);
    for (const auto& entry : module.section(directory.lines).records<DebugLineEntry>()) {
        toolMsg_printOut(" %d@%d", entry.line, entry.codeOffset);
    }
    toolMsg_printOut("\n");
}

}  // namespace qrx::test
