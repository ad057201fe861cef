#include "qrxcc/debug_info.h"

#include "frontend/front_end.h"
#include "qrxcc/module_content.h"
#include "tools/numbers.h"

namespace qrx::cc {

namespace {

// Noting.

void noteName(DebugInfo& debug, SymbolEntry* name) {
    if (name == nullptr || name->debugName != kNoDebugIndex) return;
    if (debug.names.size() == kNoDebugName) debug.names.appendZeros(1);  // that offset stands for no name
    name->debugName = static_cast<i32>(debug.names.appendText(name->name));
}

// Numbers the members in a row, and answers the first; null when there is none to number.
MemberRecord* numberMembers(DebugInfo& debug, const TypeRecord& aggregate) {
    if (aggregate.members == nullptr || aggregate.members->debugIndex != kNoDebugIndex) return nullptr;
    for (MemberRecord* member = aggregate.members; member != nullptr; member = member->next) {
        member->debugIndex = static_cast<i32>(debug.members.size());
        debug.members.push_back(member);
    }
    return aggregate.members;
}

// Numbers a type and what it points to. Answers the members at the end of that chain, if they are new.
MemberRecord* numberTypeChain(DebugInfo& debug, TypeRecord* type) {
    for (; type->debugIndex == kNoDebugIndex; type = type->target) {
        noteName(debug, type->tag);
        type->debugIndex = static_cast<i32>(debug.types.size());
        debug.types.push_back(type);
        if (!type_isPointer(type->code)) return numberMembers(debug, *type);
    }
    return nullptr;
}

// Depth first. Structures can point at each other in a chain of any length, so this keeps a stack of its own.
void noteMemberTypes(DebugInfo& debug, MemberRecord* member) {
    std::vector<MemberRecord*> interrupted;
    while (member != nullptr || !interrupted.empty()) {
        if (member == nullptr) {
            member = interrupted.back();
            interrupted.pop_back();
        } else {
            noteName(debug, member->name);
            interrupted.push_back(member->next);
            member = numberTypeChain(debug, member->type);
        }
    }
}

// Writing.

class AreaWriter {
public:
    AreaWriter(FrontEnd& fe, ByteBuffer& file) : fe_(fe), file_(file), start_(file.append(DebugDirectory())) {}

    Extent section(ByteView bytes) { return since(file_.appendBytes(bytes)); }

    template <typename Noted>
    Extent section(const std::vector<const Noted*>& noted) {
        const size_t first = file_.size();
        for (const Noted* item : noted) file_.append(recordOf(*item));
        return since(first);
    }

    Extent finish(const DebugDirectory& directory) {
        file_.put(start_, directory);
        return extent_since(file_, start_);
    }

    bool indicesFit() const { return indicesFit_; }

private:
    Extent since(size_t first) const {
        return {static_cast<u32>(first - start_), static_cast<u32>(file_.size() - first)};
    }

    i16 index(i32 number) {
        indicesFit_ = indicesFit_ && narrow<i16>(number);
        return static_cast<i16>(number);
    }

    // A type that has not been completed counts as a word.
    u32 sizeOf(const TypeRecord& type) {
        return static_cast<u32>(type_isComplete(type) ? type_sizeOf(fe_, &type) : kWordSize);
    }

    DebugTypeRecord recordOf(const TypeRecord& type) {
        DebugTypeRecord record{.typeCode = underlying(type.code), .size = sizeOf(type)};
        if (type.tag != nullptr) record.tagName = static_cast<u32>(type.tag->debugName);
        if (type_isPointer(type.code)) {
            record.detail = index(type.target->debugIndex);
            record.count = static_cast<u32>(type.count);
        } else if (type_isAggregate(type.code)) {
            record.detail = type.members != nullptr ? index(type.members->debugIndex) : kNoDebugRecord;
        } else if (type_isBitField(type.code)) {
            record.detail = type.bitOffset;
            record.count = static_cast<u32>(type.count);
        }
        return record;
    }

    DebugMemberRecord recordOf(const MemberRecord& member) {
        DebugMemberRecord record{.offset = member.offset, .type = index(member.type->debugIndex)};
        if (member.next != nullptr) record.next = member.next->debugIndex;
        if (member.name != nullptr) record.name = member.name->debugName;
        return record;
    }

    DebugSymbolRecord recordOf(const Declaration& symbol) {
        return {.name = static_cast<u32>(symbol.symbol->debugName),
                .flags = objWrite_symbolFlags(symbol),
                .value = symbol.address,
                .type = index(symbol.type->debugIndex)};
    }

    FrontEnd& fe_;
    ByteBuffer& file_;
    size_t start_;
    bool indicesFit_ = true;
};

}  // namespace

void debugInfo_init(DebugInfo& debug, std::string_view sourcePath) { debug.names.appendText(sourcePath); }

void debugInfo_noteLine(DebugInfo& debug, i32 line, u32 codeOffset) {
    const DebugLineEntry entry{codeOffset, static_cast<u32>(line)};
    DebugLineEntry& pending = debug.lines.back();
    if (pending.line == entry.line) return;
    if (pending.codeOffset == entry.codeOffset) {
        pending = entry;
    } else {
        debug.lines.push_back(entry);
    }
}

void debugInfo_noteType(DebugInfo& debug, TypeRecord& type) {
    if (debug.describesData) noteMemberTypes(debug, numberTypeChain(debug, &type));
}

void debugInfo_noteMembers(DebugInfo& debug, TypeRecord& aggregate) {
    if (aggregate.debugIndex == kNoDebugIndex) return;
    noteName(debug, aggregate.tag);  // one of the host's structures gets its tag only now
    noteMemberTypes(debug, numberMembers(debug, aggregate));
}

void debugInfo_noteSymbol(DebugInfo& debug, Declaration& declaration) {
    if (!debug.describesData || declaration.storage == Storage::NativeVariable) return;
    if (declaration.debugIndex == kNoDebugIndex) {
        declaration.debugIndex = static_cast<i32>(debug.symbols.size());
        debug.symbols.push_back(&declaration);
        noteName(debug, declaration.symbol);
    }
    debugInfo_noteType(debug, *declaration.type);  // a variable that is declared again has a new record for its type
}

DebugScopeBlock debugInfo_openScope(DebugInfo& debug, const Declaration* function, i32 line, u32 codeOffset) {
    DebugScopeBlock scope{.firstLine = static_cast<u32>(line),
                          .firstCode = codeOffset,
                          .firstSymbol = static_cast<u16>(debug.symbols.size())};
    if (function != nullptr) {
        noteName(debug, function->symbol);
        scope.name = static_cast<u32>(function->symbol->debugName);
        scope.flags = objWrite_symbolFlags(*function);
    }
    return scope;
}

void debugInfo_endScopeSymbols(const DebugInfo& debug, DebugScopeBlock& scope) {
    scope.endSymbol = static_cast<u16>(debug.symbols.size());
}

void debugInfo_closeScope(DebugInfo& debug, DebugScopeBlock scope, i32 line, u32 codeOffset) {
    if (scope.name == kNoDebugName && scope.endSymbol == scope.firstSymbol) return;
    scope.lastLine = static_cast<u32>(line);
    scope.lastCode = codeOffset - 1;
    debug.scopes.push_back(scope);
}

Extent debugInfo_write(FrontEnd& fe, const DebugInfo& debug, ByteBuffer& file) {
    AreaWriter area(fe, file);
    DebugDirectory directory{.lastLine = static_cast<u32>(pp_currentLine(fe.pp))};
    directory.names = area.section(debug.names.view());
    if (debug.describesData) {
        directory.types = area.section(debug.types);
        directory.members = area.section(debug.members);
        directory.symbols = area.section(debug.symbols);
    }
    directory.scopes = area.section(bytesOfAll(debug.scopes));
    directory.lines = area.section(bytesOfAll(debug.lines));
    if (!area.indicesFit() || !narrow<u16>(debug.symbols.size())) {
        diag_error(fe, "Too many types, members or symbols for the debugger information.");
    }
    return area.finish(directory);
}

}  // namespace qrx::cc
