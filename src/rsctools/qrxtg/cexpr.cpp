#include "rsctools/qrxtg/cexpr.h"

#include <algorithm>

#include "tools/numbers.h"
#include "tools/sort.h"
#include "tools/str_util.h"
#include "tools/text_format.h"

namespace qrx::tg {

namespace {

constexpr u32 kPackedArray = 0xC0000000;
constexpr u32 kPackedBitField = 0x80000000;
constexpr i32 kPackedCountMask = 0xFFFFF;  // all ones: "[]"
constexpr int kPackedCountShift = 8;
constexpr int kPackedBitOffsetShift = 16;

constexpr u32 kSharedHash = 0x80000000;  // in a member's name number
constexpr u32 kUnnamedMember = 0xFFFFFFFF;
constexpr i32 kNoTag = 0xFFFF;
constexpr i32 kNoMemberList = -1;

// The word that stands for a member's type where that needs no entry of its own: a bit field, and an array of or a
// pointer to a basic type.
std::optional<u32> packedType(const TypeRecord& type) {
    const u32 count = static_cast<u32>(type.count & kPackedCountMask) << kPackedCountShift;
    if (type_isBitField(type.code)) {
        return kPackedBitField | u32{type.bitOffset} << kPackedBitOffsetShift | count | underlying(type.code);
    }
    if (type.code != TypeCode::Pointer || type.count >= kPackedCountMask) return std::nullopt;
    const TypeCode target = type.target->code;
    if (type_scalarSize(target) == 0 && target != TypeCode::Double) return std::nullopt;
    return kPackedArray | count | underlying(target);
}

// Numbering.

// Follows pointers and arrays as long as they are new. Answers the members of the new type in which they end, if any.
const MemberRecord* noteChain(CexprTables& tables, const TypeRecord& head) {
    for (const TypeRecord* type = &head; tables.types.add(*type); type = type->target) {
        if (type->tag) tables.names.add(*type->tag);
        if (!type_isPointer(type->code)) return type->members;
    }
    return nullptr;
}

// Depth first. Pointers can chain any number of structures, so the way back is kept in a list and not on the stack.
void noteMemberList(CexprTables& tables, const MemberRecord* first) {
    std::vector<const MemberRecord*> nextMembers;
    const auto enter = [&](const MemberRecord* list) {
        if (list && tables.memberLists.add(*list)) nextMembers.push_back(list);
    };
    for (enter(first); !nextMembers.empty();) {
        const MemberRecord& member = *nextMembers.back();
        nextMembers.pop_back();
        if (member.next) nextMembers.push_back(member.next);
        if (member.name) tables.names.add(*member.name);
        if (!packedType(*member.type)) enter(noteChain(tables, *member.type));
    }
}

// Writing.

std::string_view nameOf(const MemberRecord& member) { return member.name ? member.name->name : std::string_view(); }

void writeNames(const CexprTables& tables, TextSink& sink) {
    for (const SymbolEntry* name : tables.names.records()) {
        text_formatTo(sink, "CexprName %d = {\"%s\"};\n", tables.names.numberOf(*name), name->name);
    }
}

void writeNamedStructures(const CexprTables& tables, TextSink& sink) {
    sink.write("CexprNamedStructures 1 =\n    {{\n");
    for (const TypeRecord* type : tables.types.records()) {
        if (!type->tag) continue;
        text_formatTo(sink, "    {%d,  \t%d,\t%d},\t/*  %s  */\n", tables.types.numberOf(*type),
                      tables.names.numberOf(*type->tag), strUtil_storedHash(type->tag->name), type->tag->name);
    }
    sink.write("    }};");
}

i32 referenceOf(const CexprTables& tables, const TypeRecord& type) {
    if (type_isPointer(type.code)) return tables.types.numberOf(*type.target);
    if (!type_isAggregate(type.code)) return type.bitOffset;
    return type.members ? tables.memberLists.numberOf(*type.members) : kNoMemberList;
}

void writeType(FrontEnd& fe, const CexprTables& tables, TextSink& sink, const TypeRecord& type) {
    if (type.tag) {
        text_formatTo(sink, "/*    %s %s    */\n", type.code == TypeCode::Union ? "union" : "struct", type.tag->name);
    }
    const i32 size = type_isAggregate(type.code) && !type.members ? kWordSize : type_sizeOf(fe, &type);
    text_formatTo(sink, "CexprType %d = {%d,\t%d,\t%d,\t%d,\t%d};\n", tables.types.numberOf(type), type.code, size,
                  referenceOf(tables, type), type.tag ? tables.names.numberOf(*type.tag) : kNoTag, type.count);
}

std::vector<u32> sortedHashes(const MemberRecord& first) {
    std::vector<u32> hashes;
    for (const MemberRecord* member = &first; member; member = member->next) {
        hashes.push_back(strUtil_storedHash(nameOf(*member)));
    }
    sort_quick(hashes, std::less());
    return hashes;
}

void writeMemberList(const CexprTables& tables, TextSink& sink, const MemberRecord& first) {
    const std::vector<u32> hashes = sortedHashes(first);
    text_formatTo(sink, "CexprMemberList %d =\n    {{\n", tables.memberLists.numberOf(first));
    for (const MemberRecord* member = &first; member; member = member->next) {
        const std::optional<u32> packed = packedType(*member->type);
        const u32 type = packed ? *packed : static_cast<u32>(tables.types.numberOf(*member->type));
        const u32 hash = strUtil_storedHash(nameOf(*member));
        u32 name = member->name ? static_cast<u32>(tables.names.numberOf(*member->name)) : kUnnamedMember;
        const auto [from, to] = std::equal_range(hashes.begin(), hashes.end(), hash);
        if (to - from > 1) name |= kSharedHash;
        text_formatTo(sink, "    {%#x, \t%d,\t%d, \t%#x}, \t/*  %s  */\n", type, member->offset, name, hash,
                      nameOf(*member));
    }
    sink.write("    }};\n");
}

}  // namespace

void cexpr_noteType(CexprTables& tables, const TypeRecord& type) { noteMemberList(tables, noteChain(tables, type)); }

void cexpr_noteMembers(CexprTables& tables, const TypeRecord& aggregate) { noteMemberList(tables, aggregate.members); }

void cexpr_writeTables(FrontEnd& fe, const CexprTables& tables, TextSink& sink) {
    constexpr std::string_view kGap = "\n\n";
    writeNames(tables, sink);
    sink.write(kGap);
    writeNamedStructures(tables, sink);
    sink.write(kGap);
    for (const TypeRecord* type : tables.types.records()) writeType(fe, tables, sink, *type);
    sink.write(kGap);
    for (const MemberRecord* first : tables.memberLists.records()) writeMemberList(tables, sink, *first);
}

}  // namespace qrx::tg
